#include "CommandLineTokenizer.h"

namespace korvane::oskelt {

namespace {

// The splitting rules, in one place for both questions asked of them: `content` gets each byte that belongs
// to an argument, `ended` the position where an argument ends (its separator, or the text's end) and says
// whether to go on.
template <class Content, class Ended>
void Scan(std::string_view text, Content&& content, Ended&& ended) {
    bool inArgument = false;
    bool quoted = false;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '"') {
            quoted = !quoted;
            inArgument = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inArgument && !ended(at))
                return;
            inArgument = false;
        } else {
            content(c);
            inArgument = true;
        }
    }
    if (inArgument)
        ended(text.size());
}

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view text) {
    std::vector<std::string> arguments;
    std::string current;
    Scan(
        text, [&current](char c) { current.push_back(c); },
        [&](std::size_t) {
            arguments.push_back(std::move(current));
            current.clear();
            return true;
        });
    return arguments;
}

std::size_t EndOfArguments(std::string_view text, std::size_t count) {
    if (count == 0)
        return 0;
    std::size_t seen = 0;
    std::size_t end = text.size();
    Scan(
        text, [](char) {},
        [&](std::size_t at) {
            if (++seen < count)
                return true;
            end = at;
            return false;
        });
    return end;
}

}  // namespace korvane::oskelt
