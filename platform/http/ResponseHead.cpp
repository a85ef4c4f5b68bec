/*
 * Reads header lines one at a time into ResponseHead's status code, announced length and content
 * type. Trim strips line ends and outer blanks, and HeaderValue matches a header name with letter
 * case ignored.
 */
#include "ResponseHead.h"

#include <cctype>
#include <charconv>
#include <optional>

namespace korvane {

namespace {

std::string_view Trim(std::string_view text) {
    while (!text.empty() &&
           (text.back() == '\r' || text.back() == '\n' || text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    return text;
}

// The value of header line `line` when its name is `name` (letter case ignored).
std::optional<std::string_view> HeaderValue(std::string_view line, std::string_view name) {
    // The colon must follow the name directly, so "Content-Length : 5" is not matched.
    if (line.size() <= name.size() || line[name.size()] != ':')
        return std::nullopt;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(line[i])) !=
            std::tolower(static_cast<unsigned char>(name[i])))
            return std::nullopt;
    }
    return Trim(line.substr(name.size() + 1));
}

}  // namespace

bool ResponseHead::addLine(std::string_view line) {
    const std::string_view text = Trim(line);
    // The blank line that ends a head.
    if (text.empty())
        return true;
    if (text.rfind("HTTP/", 0) == 0) {
        *this = ResponseHead();
        statusLine_ = std::string(text);
        const auto space = text.find(' ');
        if (space != std::string_view::npos) {
            const std::string_view rest = text.substr(space + 1);
            int code = 0;
            const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), code);
            // Exactly three digits: "HTTP/1.1 200 OK" gives 200, while "HTTP/1.1 2000" leaves the
            // status at 0.
            if (error == std::errc{} && end - rest.data() == 3)
                status_ = code;
        }
    } else if (const auto length = HeaderValue(text, "Content-Length")) {
        std::int64_t value = 0;
        const auto [end, error] = std::from_chars(length->data(), length->data() + length->size(), value);
        // Trailing text, a negative value or a non-number gives 0, so "12abc" counts as no length.
        announced_ =
            (error == std::errc{} && end == length->data() + length->size() && value >= 0) ? value : 0;
    } else if (const auto type = HeaderValue(text, "Content-Type")) {
        // A later Content-Type line replaces an earlier one.
        contentType_ = std::string(*type);
    }
    return false;
}

}  // namespace korvane
