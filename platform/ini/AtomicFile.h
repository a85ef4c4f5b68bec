#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace korvane {

// The whole content of a regular file. Nothing when the file does not exist; throws std::system_error
// when it exists but cannot be read (no permission, a folder, a device or pipe).
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file);

// Replaces the file's content in one step: a new file in the same folder, written and flushed to disk,
// then renamed over the old one. A reader sees the old bytes or the new ones, never a mixture, and a
// failure at any point leaves the old file as it was. The file gets `mode` whatever it had before.
// Throws std::system_error.
void ReplaceFileAtomically(const std::filesystem::path& file, std::string_view bytes, mode_t mode);

}  // namespace korvane
