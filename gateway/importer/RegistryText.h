#pragma once

#include <string>
#include <string_view>

namespace korvane {

// Collects UTF-16 code units, the registry's own text form, and gives them as UTF-8.
class Utf16Units {
public:
    void append(char16_t unit);
    // UTF-8 text; a byte that starts no UTF-8 character counts as code page 1252.
    void appendText(std::string_view utf8);
    std::string utf8() const;

private:
    std::string bytes_;  // little-endian code units
};

bool IsUtf8(std::string_view bytes);

// Text written in the Windows code page 1252, as UTF-8.
std::string Cp1252ToUtf8(std::string_view bytes);

// The text of a registry file as UTF-8: UTF-16 with a byte order mark (version 5 exports), UTF-8 with
// or without one, and otherwise code page 1252, in which older exports were written.
std::string RegistryFileText(std::string_view bytes);

}  // namespace korvane
