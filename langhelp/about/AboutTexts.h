#pragma once

#include <filesystem>
#include <string>

namespace korvane {

// The two documents the about box offers: the pull tool's readme and the licence of the gateway product.
std::string PullToolReadme();
std::string GatewayLicence();

// Writes `bytes` to `file`, replacing it, and swallows every failure (a folder without write access keeps
// an older copy, if any). Then returns whether the file is there to be opened.
bool WriteDocument(const std::filesystem::path& file, const std::string& bytes);

}  // namespace korvane
