#pragma once

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string_view>

namespace korvane {

// A command file that cannot be opened or read; the text names the file and the reason.
class CommandFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The command interpreter takes no line longer than 8191 characters, so a longer one (its CR aside) calls
// no program.
inline constexpr std::size_t kMaxCommandLineBytes = 8191 + 1;

// Hands every line of `file` to `take` in file order, without its line end (LF; a CR before it stays for
// the caller's stripping). Lines longer than kMaxCommandLineBytes are passed over, so a large file of
// another kind costs no more memory than one such line. Throws CommandFileError when the file cannot be
// opened or a read fails; the lines handed over before stay handed over.
void ForEachCommandFileLine(const std::filesystem::path& file,
                            const std::function<void(std::string_view)>& take);

}  // namespace korvane
