/*
 * Reads server replies through a LineReader in pieces of kLineBufferSize bytes and keeps their
 * text in run.replyText for later failure reports. A POP3 reply is a single line; an SMTP reply
 * goes on over lines with "-" after the code.
 */
#include "Replies.h"

#include "AsciiText.h"
#include "LeadingInt.h"

namespace korvane::oskelt {

// Returns false only when an unterminated piece comes with the reader ended.
bool DropRestOfLine(LineReader& reader) {
    for (;;) {
        const LinePiece rest = reader.ReadPiece(kLineBufferSize);
        if (rest.terminated)
            return true;
        if (reader.ended())
            return false;
    }
}

PopAnswer PopReply(LineReader& pop, RunContext& run) {
    run.Step("waiting for response from pop server");
    const LinePiece line = pop.ReadPiece(kLineBufferSize);
    run.replyText.assign(line.bytes);
    bool complete = line.terminated;
    if (!line.terminated && !pop.ended())
        complete = DropRestOfLine(pop);
    run.console.Out("<< " + run.replyText + "\n");
    // A line the connection cut off counts as Failed, even when it begins with "+OK".
    if (!complete || StartsWithIgnoringAsciiCase(run.replyText, "-ERR"))
        return PopAnswer::Failed;
    return StartsWithIgnoringAsciiCase(run.replyText, "+OK") ? PopAnswer::Positive : PopAnswer::OutOfStep;
}

bool BeginsClosingReply(std::string_view bytes) {
    // "4210 x" is not a closing reply, since its fourth byte is a digit. A bare "421" has only
    // three bytes and is not one either.
    return bytes.size() >= 4 && bytes.starts_with("421") && !(bytes[3] >= '0' && bytes[3] <= '9');
}

int SmtpReply(LineReader& smtp, RunContext& run) {
    run.replyText.clear();
    run.Step("waiting for response from smtp server");
    for (;;) {
        const LinePiece line = smtp.ReadPiece(kLineBufferSize);
        const bool cutOff = !line.terminated && smtp.ended();
        // The CR LF about to be added counts toward the limit except on a cut-off. Example: with
        // 16380 bytes kept, a 3-byte line gives 16380+2+3 > 16384, so the connection is given up.
        if (run.replyText.size() + (cutOff ? 0 : 2) + line.bytes.size() > kSmtpReplyLimit) {
            run.replyText += "\r\n(reply longer than " + std::to_string(kSmtpReplyLimit) + " bytes)";
            smtp.MarkEnded();
            return 0;
        }
        if (cutOff) {
            run.replyText += line.bytes;
            return 0;
        }
        run.replyText += "\r\n";
        run.replyText += line.bytes;
        const bool moreLines = line.bytes.size() >= 4 && line.bytes[3] == '-';
        if (!line.terminated && !DropRestOfLine(smtp))
            return 0;
        if (!moreLines)
            break;
    }
    return ParseLeadingInt(run.replyText);
}

}  // namespace korvane::oskelt
