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

// Gives a user's file new content, as the file is the user's and stays it. A symbolic link is followed to
// the file it names, which is written (and made when missing); the link stays. A file this process may
// not write is refused (EACCES), never renamed over. Otherwise the content is replaced as
// ReplaceFileAtomically does, keeping the file's owner and group; where the folder takes no new file, or
// the new one could not be given the old one's owner, the file is rewritten in place instead: the space
// for the new content is taken before a byte changes, the content goes in with one write, and a write
// that fails puts the old content back. Either way a failure leaves the old content and success the whole
// new one; the file gets `mode` when it belongs to this process. Throws std::system_error.
void RewriteFile(const std::filesystem::path& file, std::string_view bytes, mode_t mode);

}  // namespace korvane
