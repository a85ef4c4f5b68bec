/*
 * Tests and rewrites single SMTP lines for the gateway. It recognises greetings, DATA and AUTH
 * commands and mailer headers. It also turns HELO into EHLO, appends a suffix to a header line,
 * and swaps the reply code at the start of each line of a possibly multi-line reply. The DATA and
 * AUTH tests ignore ASCII case and a trailing CRLF.
 */
#include "LineRewrites.h"

#include "AsciiText.h"

namespace korvane {

namespace {

std::string_view WithoutLineEnd(std::string_view line) {
    if (line.size() >= 2 && line.substr(line.size() - 2) == "\r\n")
        line.remove_suffix(2);
    return line;
}

bool IsCommandWord(std::string_view line, std::string_view lowerWord) {
    const std::string_view text = WithoutLineEnd(line);
    // The word must end the line or be followed by a blank, so "AUTHX" does not count but "auth
    // plain" does.
    return StartsWithIgnoringAsciiCase(text, lowerWord) &&
           (text.size() == lowerWord.size() || text[lowerWord.size()] == ' ');
}

}  // namespace

bool IsGreetingCommand(std::string_view line) {
    return StartsWithIgnoringAsciiCase(line, "helo") || StartsWithIgnoringAsciiCase(line, "ehlo");
}

std::string ReplaceHeloCommand(std::string_view line) {
    std::string out(line);
    // Only the command word is replaced; the domain and the line end stay as sent.
    if (StartsWithIgnoringAsciiCase(line, "helo"))
        out.replace(0, 4, "EHLO");
    return out;
}

bool IsDataCommand(std::string_view line) {
    std::string_view text = WithoutLineEnd(line);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    // Trailing blanks are allowed, so "data  \r\n" counts but "data x" does not.
    return text.size() == 4 && StartsWithIgnoringAsciiCase(text, "data");
}

bool IsAuthCommand(std::string_view line) {
    return IsCommandWord(line, "auth");
}

std::string ViaSuffix(std::string_view viaDomain) {
    std::string suffix = " [via Velmora 2.01, ";
    suffix += viaDomain;
    suffix += ']';
    return suffix;
}

bool IsMailerHeader(std::string_view line) {
    return line.starts_with("X-Mailer: ") || line.starts_with("User-Agent: ");
}

std::string AppendSuffix(std::string_view line, std::string_view suffix) {
    // Any text from the first CRLF on is dropped and one CRLF ends the result, so a line without
    // one gains it.
    std::string out(line.substr(0, line.find("\r\n")));
    out += suffix;
    out += "\r\n";
    return out;
}

std::string RewriteReplyCode(std::string_view reply, std::string_view from, std::string_view to) {
    std::string out(reply);
    for (std::size_t lineStart = 0; lineStart < out.size();) {
        // Only codes at a line start change; in "250-a\r\n250 b\r\n" both lines are rewritten.
        if (std::string_view(out).substr(lineStart, from.size()) == from)
            out.replace(lineStart, from.size(), to);
        const std::size_t lf = out.find('\n', lineStart);
        if (lf == std::string::npos)
            break;
        lineStart = lf + 1;
    }
    return out;
}

}  // namespace korvane
