#include "Replies.h"

#include "LeadingInt.h"

namespace korvane::oskelt {

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (c != prefix[i])
            return false;
    }
    return true;
}

}  // namespace

bool DropRestOfLine(LineReader& reader) {
    std::string rest;
    bool terminated = false;
    while (!terminated) {
        reader.ReadLine(rest, kLineBufferSize, terminated, "\r\n");
        if (!terminated && reader.ended())
            return false;
    }
    return true;
}

bool PopReply(LineReader& pop, RunContext& run) {
    run.Step("waiting for response from pop server");
    std::string line;
    bool terminated = false;
    pop.ReadLine(line, kLineBufferSize, terminated, "\r\n");
    bool complete = terminated;
    if (!terminated && !pop.ended())
        complete = DropRestOfLine(pop);
    run.replyText = line;
    run.console.Out("<< " + line + "\n");
    return complete && StartsWithNoCase(line, "+OK");
}

int SmtpReply(LineReader& smtp, RunContext& run) {
    run.replyText.clear();
    run.Step("waiting for response from smtp server");
    std::string line;
    for (;;) {
        bool terminated = false;
        smtp.ReadLine(line, kLineBufferSize, terminated, "\r\n");
        if (!terminated && smtp.ended()) {
            run.replyText += line;
            return 0;
        }
        run.replyText += "\r\n";
        run.replyText += line;
        if (!terminated && !DropRestOfLine(smtp))
            return 0;
        if (line.size() < 4 || line[3] != '-')
            break;
    }
    return ParseLeadingInt(run.replyText);
}

}  // namespace korvane::oskelt
