#include "Replies.h"

#include "AsciiText.h"
#include "LeadingInt.h"

namespace korvane::oskelt {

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
    return complete && StartsWithIgnoringAsciiCase(line, "+OK");
}

int SmtpReply(LineReader& smtp, RunContext& run) {
    run.replyText.clear();
    run.Step("waiting for response from smtp server");
    std::string line;
    for (;;) {
        bool terminated = false;
        smtp.ReadLine(line, kLineBufferSize, terminated, "\r\n");
        const bool cutOff = !terminated && smtp.ended();
        if (run.replyText.size() + (cutOff ? 0 : 2) + line.size() > kSmtpReplyLimit) {
            run.replyText += "\r\n(reply longer than " + std::to_string(kSmtpReplyLimit) + " bytes)";
            smtp.MarkEnded();
            return 0;
        }
        if (cutOff) {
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
