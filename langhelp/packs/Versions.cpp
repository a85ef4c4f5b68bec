#include "Versions.h"

#include <array>
#include <charconv>
#include <cstdint>

namespace korvane {

namespace {

// A whole number as the platform's integer conversion reads it: leading blanks, an optional sign, decimal
// digits to the end, and a value that fits 32 bits; anything else is 0.
std::int32_t WholeNumberOrZero(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || text.empty())
        return 0;
    return value;
}

std::array<std::int32_t, 4> VersionNumbers(std::string_view text) {
    std::array<std::int32_t, 4> numbers{};
    for (int i = 0; i < 3; ++i) {
        const auto dot = text.find('.');
        if (dot == std::string_view::npos)
            continue;
        numbers[i] = WholeNumberOrZero(text.substr(0, dot));
        text.remove_prefix(dot + 1);
    }
    numbers[3] = WholeNumberOrZero(text);
    return numbers;
}

}  // namespace

bool IsVersionOlder(std::string_view a, std::string_view b) {
    return VersionNumbers(a) < VersionNumbers(b);
}

}  // namespace korvane
