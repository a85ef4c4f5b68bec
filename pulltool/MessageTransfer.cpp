#include "MessageTransfer.h"

#include <string>

#include "EventMessages.h"
#include "HeaderScan.h"
#include "Replies.h"
#include "SmtpLineEncoder.h"

namespace korvane::oskelt {

namespace {

// One line piece read from the POP3 server, its bytes good until the next read. Only a whole line (its
// first piece, terminated) can be the empty line that ends the header or the "." line that ends the
// message.
struct Piece {
    std::string_view bytes;
    bool first = true;
    bool terminated = false;

    bool Read(MailConnection& pop) {
        const LinePiece read = pop.ReadPiece(kLineBufferSize);
        bytes = read.bytes;
        terminated = read.terminated;
        return terminated || !pop.ended();
    }
    bool IsWholeLine(std::string_view text) const { return first && terminated && bytes == text; }
    void Next() { first = terminated; }
};

// After a refused RCPT TO or DATA the SMTP server still holds the open transaction; without a reset the
// next message's MAIL FROM would be refused as nested, and the mailbox would never empty.
void ResetTransaction(MailConnection& smtp, RunContext& run) {
    if (smtp.ended())
        return;
    run.Step("sending RSET to smtp server");
    smtp.Send("RSET\r\n");
    SmtpReply(smtp.reader(), run);
}

}  // namespace

bool PopDele(MailConnection& pop, int32_t number, RunContext& run) {
    run.Step("sending DELE to pop server");
    pop.Send("DELE " + std::to_string(number) + "\r\n");
    return PopReply(pop.reader(), run);
}

namespace {

// Drains what follows `last`, the piece read before, which may have ended in the middle of a line.
bool DrainAfter(MailConnection& pop, RunContext& run, Piece last) {
    for (Piece& piece = last;;) {
        piece.Next();
        run.Step("reading line of message from pop server");
        if (!piece.Read(pop))
            return false;
        if (piece.IsWholeLine("."))
            return true;
    }
}

}  // namespace

bool DrainMessage(MailConnection& pop, RunContext& run) {
    Piece lineEnd;
    lineEnd.terminated = true;
    return DrainAfter(pop, run, lineEnd);
}

bool TransferMessage(MailConnection& pop, MailConnection& smtp, int32_t number, RunContext& run) {
    const std::string numText = std::to_string(number);
    pop.Send("RETR " + numText + "\r\n");
    if (!PopReply(pop.reader(), run)) {
        run.reporter.Failure("POP RETR command failed, reply " + run.replyText + "\n", event::kPopRetr,
                             {run.replyText, numText});
        return false;
    }

    HeaderScan scan(run.options.recipientField);
    SmtpLineEncoder encoder;
    std::string header;  // as it goes to the SMTP server
    bool messageEnded = false;
    Piece piece;
    for (;;) {
        run.Step("reading line of msg header from pop server");
        if (!piece.Read(pop))
            return false;  // nothing has gone to the SMTP server yet
        encoder.Append(header, piece.bytes, piece.first, piece.terminated);
        if (header.size() > kHeaderLimit) {
            const std::string why = "message header longer than " + std::to_string(kHeaderLimit) + " bytes";
            run.reporter.Failure(
                "Message header from pop server longer than " + std::to_string(kHeaderLimit) + " bytes\n",
                event::kPopRetr, {why, numText});
            if (!piece.IsWholeLine("."))
                DrainAfter(pop, run, piece);
            return false;
        }
        if (piece.first)
            scan.Line(piece.bytes);
        if (piece.IsWholeLine(""))
            break;
        if (piece.IsWholeLine(".")) {
            messageEnded = true;  // a message without a body: its header ends with the end line
            break;
        }
        piece.Next();
    }

    const std::string& sender = scan.sender();
    const std::string recipient = scan.Recipient(run.options.fixedRecipient);
    run.console.Out("Message from: " + sender + "\n          to: " + recipient + "\n");

    auto refuse = [&](std::string_view text, uint32_t id, std::vector<std::string> strings, bool reset) {
        run.reporter.Failure(std::string(text) + run.replyText + "\n", id, strings);
        if (reset)
            ResetTransaction(smtp, run);
        if (!messageEnded)
            DrainMessage(pop, run);
        return false;
    };

    run.Step("sending MAIL FROM to smtp server");
    smtp.Send("MAIL FROM: <" + sender + ">\r\n");
    if (SmtpReply(smtp.reader(), run) != 250) {
        return refuse("SMTP MAIL FROM command failed, reply ", event::kSmtpMailFrom, {run.replyText, sender},
                      false);
    }
    run.Step("sending RCPT TO to smtp server");
    smtp.Send("RCPT TO: <" + recipient + ">\r\n");
    if (const int code = SmtpReply(smtp.reader(), run); code != 250 && code != 251) {
        return refuse("SMTP RCPT TO command failed, reply ", event::kSmtpRcptTo, {run.replyText, recipient},
                      true);
    }
    run.Step("sending DATA to smtp server");
    smtp.Send("DATA\r\n");
    if (SmtpReply(smtp.reader(), run) != 354) {
        return refuse("SMTP DATA command failed, reply ", event::kSmtpData, {run.replyText}, true);
    }

    run.Step("sending msg header to smtp server");
    if (messageEnded) {
        smtp.Send(header);
    } else {
        // The header goes out with the body's lines in large writes: whatever is queued leaves when the
        // message is complete, when the queue has grown large, and before every wait for more of the
        // message, so the SMTP server is never kept waiting on bytes that are here.
        smtp.Queue(header);
    }
    // Sending what is queued is a step toward the SMTP server of its own, also where it comes before a
    // receive from the POP3 server: a server that stops reading is the one the watchdog names.
    pop.FlushBeforeReceive([&smtp, &run] {
        if (smtp.queuedBytes() == 0)
            return;
        run.Step("sending line of message to smtp server");
        smtp.Flush();
        run.Step("reading line of message from pop server");
    });
    struct StopFlushing {
        MailConnection& pop;
        ~StopFlushing() { pop.FlushBeforeReceive({}); }
    } stopFlushing{pop};
    piece = Piece{};
    while (!messageEnded) {
        run.Step("reading line of message from pop server");
        if (!piece.Read(pop)) {
            // The message is cut off: the SMTP server must never see its end line. Giving the connection up
            // makes it drop what it has of the message.
            smtp.Abort();
            return false;
        }
        run.Step("sending line of message to smtp server");
        smtp.QueueWith(
            [&](std::string& queue) { encoder.Append(queue, piece.bytes, piece.first, piece.terminated); });
        // Lines leave in large writes; the end line goes out at once, since the reply waits on it.
        messageEnded = piece.IsWholeLine(".");
        if (messageEnded)
            smtp.Flush();
        piece.Next();
    }

    if (SmtpReply(smtp.reader(), run) != 250) {
        run.reporter.Failure("SMTP message rejected, reply " + run.replyText + "\n", event::kSmtpMessageText,
                             {run.replyText});
        return false;
    }
    if (!PopDele(pop, number, run)) {
        run.reporter.Failure("POP DELE commanded failed, reply " + run.replyText + "\n", event::kPopDele,
                             {run.replyText, numText});
        return false;
    }
    run.reporter.Delivered(sender, recipient);
    run.console.Out("OK\n");
    return true;
}

}  // namespace korvane::oskelt
