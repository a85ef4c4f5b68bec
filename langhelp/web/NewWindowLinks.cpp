/*
 * Rewrites a page so that anchors which would open a new window point instead at kNewWindowScheme
 * followed by their address. MarkNewWindowLinks copies the page unchanged except for such anchors'
 * href values; comments are copied whole and other tags pass through as text. For each "<a" tag,
 * ReadAttributes finds the first href and target, and OpensNewWindow decides from the target.
 */
#include "NewWindowLinks.h"

#include <optional>

#include "AsciiText.h"

namespace korvane {

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// One attribute of a tag: where its value lies in the page, and with which quote.
struct Attribute {
    std::string name;
    // Offsets into the page; a quoted value's range excludes the quotes, and an attribute with no
    // "=" has an empty range at its name's end.
    std::size_t valueBegin = 0;
    std::size_t valueEnd = 0;
    char quote = 0;  // 0: no quotes, or no value at all
};

// Reads the attributes of the tag whose name ends at `pos`; returns the position after its ">" (or the
// page's end when the tag is never closed).
std::size_t ReadAttributes(std::string_view html, std::size_t pos, std::optional<Attribute>& href,
                           std::optional<Attribute>& target) {
    while (pos < html.size()) {
        // Blanks and "/" between attributes are skipped, so the "/" of "<a href=x />" does not
        // become a name.
        while (pos < html.size() && (IsSpace(html[pos]) || html[pos] == '/'))
            ++pos;
        if (pos >= html.size())
            break;
        if (html[pos] == '>')
            return pos + 1;
        const std::size_t nameBegin = pos;
        // A name ends at a blank, "=", ">" or "/", and is lowered so that HREF and Href match.
        while (pos < html.size() && !IsSpace(html[pos]) && html[pos] != '=' && html[pos] != '>' &&
               html[pos] != '/')
            ++pos;
        Attribute attribute;
        attribute.name = ToAsciiLower(html.substr(nameBegin, pos - nameBegin));
        std::size_t look = pos;
        while (look < html.size() && IsSpace(html[look]))
            ++look;
        // Blanks may surround "="; without "=", the lookahead is dropped and pos stays at the
        // name's end.
        if (look < html.size() && html[look] == '=') {
            pos = look + 1;
            while (pos < html.size() && IsSpace(html[pos]))
                ++pos;
            if (pos < html.size() && (html[pos] == '"' || html[pos] == '\'')) {
                attribute.quote = html[pos];
                // A quoted value runs to the same quote character; an unclosed quote takes the
                // rest of the page.
                const std::size_t close = html.find(attribute.quote, pos + 1);
                attribute.valueBegin = pos + 1;
                attribute.valueEnd = close == std::string_view::npos ? html.size() : close;
                pos = close == std::string_view::npos ? html.size() : close + 1;
            } else {
                attribute.valueBegin = pos;
                while (pos < html.size() && !IsSpace(html[pos]) && html[pos] != '>')
                    ++pos;
                attribute.valueEnd = pos;
            }
        } else {
            attribute.valueBegin = attribute.valueEnd = pos;
        }
        // Only the first href and the first target count; later duplicates are read and ignored.
        if (attribute.name == "href" && !href)
            href = attribute;
        else if (attribute.name == "target" && !target)
            target = attribute;
    }
    return html.size();
}

bool OpensNewWindow(std::string_view html, const std::optional<Attribute>& target) {
    if (!target)
        return false;
    const std::string value =
        ToAsciiLower(html.substr(target->valueBegin, target->valueEnd - target->valueBegin));
    // Any non-empty target other than _self, _top or _parent, in any letter case, counts as a new
    // window, so a frame name like "main" does too.
    return !value.empty() && value != "_self" && value != "_top" && value != "_parent";
}

}  // namespace

std::string MarkNewWindowLinks(std::string_view html) {
    std::string out;
    out.reserve(html.size());
    std::size_t pos = 0;
    while (pos < html.size()) {
        const std::size_t open = html.find('<', pos);
        if (open == std::string_view::npos) {
            out.append(html.substr(pos));
            break;
        }
        out.append(html.substr(pos, open - pos));
        // A comment is copied whole, so anchors inside it are never rewritten; an unclosed one
        // takes the rest of the page.
        if (html.compare(open, 4, "<!--") == 0) {
            const std::size_t close = html.find("-->", open + 4);
            const std::size_t end = close == std::string_view::npos ? html.size() : close + 3;
            out.append(html.substr(open, end - open));
            pos = end;
            continue;
        }
        // Only "<a" followed by a blank, ">" or the page's end is an anchor; "<abbr" and "<A1" are
        // not.
        const bool anchor = open + 2 <= html.size() && (html[open + 1] == 'a' || html[open + 1] == 'A') &&
                            (open + 2 == html.size() || IsSpace(html[open + 2]) || html[open + 2] == '>');
        if (!anchor) {
            // Any other tag goes out one "<" at a time; the rest of its text is copied as ordinary
            // content by the next search.
            out += '<';
            pos = open + 1;
            continue;
        }
        std::optional<Attribute> href;
        std::optional<Attribute> target;
        const std::size_t end = ReadAttributes(html, open + 2, href, target);
        // A quoted empty href still counts, but an unquoted href with no characters, or no href at
        // all, leaves the tag as it was.
        const bool hrefHasValue = href && (href->quote != 0 || href->valueEnd > href->valueBegin);
        if (!hrefHasValue || !OpensNewWindow(html, target)) {
            out.append(html.substr(open, end - open));
        } else if (href->quote != 0) {
            out.append(html.substr(open, href->valueBegin - open));
            out.append(kNewWindowScheme);
            out.append(html.substr(href->valueBegin, end - href->valueBegin));
        } else {
            out.append(html.substr(open, href->valueBegin - open));
            out += '"';
            out.append(kNewWindowScheme);
            out.append(html.substr(href->valueBegin, href->valueEnd - href->valueBegin));
            out += '"';
            out.append(html.substr(href->valueEnd, end - href->valueEnd));
        }
        pos = end;
    }
    return out;
}

}  // namespace korvane
