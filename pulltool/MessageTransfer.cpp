#include "MessageTransfer.h"

#include <optional>
#include <string>

#include "EventMessages.h"
#include "HeaderScan.h"
#include "InStep.h"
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
// next message's MAIL FROM would be refused as nested, and the mailbox would never empty. Its reply says
// nothing that matters, unless it is the server ending the session; one that waits before it goes out
// means the server is out of step. Both are reported with the event of the refusal.
void ResetTransaction(MailConnection& smtp, const StepEvent& refusal, RunContext& run) {
    if (smtp.lost())
        return;
    run.Step("sending RSET to smtp server");
    if (SmtpCommand(smtp, "RSET\r\n", "RSET", refusal, Reach::Received, run) == kSmtpClosing)
        refusal.Report("SMTP RSET command failed, reply " + run.replyText + "\n", run);
}

StepEvent DeletionStep(const std::string& numText) {
    return {event::kPopDele, {numText}};
}

StepEvent VerdictStep() {
    return {event::kSmtpMessageText, {}};
}

}  // namespace

PopAnswer PopDele(MailConnection& pop, MailConnection& smtp, int32_t number, RunContext& run) {
    run.Step("sending DELE to pop server");
    const std::string numText = std::to_string(number);
    const StepEvent deletion = DeletionStep(numText);
    // A second verdict behind the first puts the acceptance in doubt. A 421 does not: the server took the
    // message and then ended the session, so the message is deleted and the 421 fails the SMTP step that
    // follows. The POP3 server was last read before the SMTP server's verdict, so its look reaches the
    // system's buffer too (one call for both).
    if (LookForUnasked({{smtp, Server::Smtp, "after accepting message ", numText, VerdictStep()},
                        {pop, Server::Pop, "before DELE ", numText, deletion}},
                       Reach::System, run) == Unasked::OutOfStep) {
        return PopAnswer::OutOfStep;
    }
    return PopCommand(pop, "DELE " + numText + "\r\n", "DELE " + numText, deletion, Reach::Received, run);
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
    const StepEvent retrieval{event::kPopRetr, {numText}};
    // The first RETR follows the SMTP sign-on, and one after a refused message follows an end line no look
    // confirmed: bytes may have come since the POP3 server was last read, so the look reaches the system.
    if (const PopAnswer answer =
            PopCommand(pop, "RETR " + numText + "\r\n", "RETR " + numText, retrieval, Reach::System, run);
        answer != PopAnswer::Positive) {
        if (answer == PopAnswer::Failed)
            retrieval.Report("POP RETR command failed, reply " + run.replyText + "\n", run);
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

    // A refusal: the message stays, the rest of it is read off, and the next message follows.
    auto refuse = [&](std::string_view text, const StepEvent& step, bool reset) {
        step.Report(std::string(text) + run.replyText + "\n", run);
        if (reset)
            ResetTransaction(smtp, step, run);
        if (!messageEnded && !run.outOfStep)
            DrainMessage(pop, run);
        return false;
    };

    run.Step("sending MAIL FROM to smtp server");
    // The SMTP server was last read at the verdict on the message before (or at HELO): the POP3 server's
    // DELE and RETR have passed since.
    const StepEvent mailFrom{event::kSmtpMailFrom, {sender}};
    const std::optional<int> mailFromCode =
        SmtpCommand(smtp, "MAIL FROM: <" + sender + ">\r\n", "MAIL FROM", mailFrom, Reach::System, run);
    if (!mailFromCode)
        return false;
    if (*mailFromCode != 250)
        return refuse("SMTP MAIL FROM command failed, reply ", mailFrom, false);
    run.Step("sending RCPT TO to smtp server");
    const StepEvent rcptTo{event::kSmtpRcptTo, {recipient}};
    const std::optional<int> rcptToCode =
        SmtpCommand(smtp, "RCPT TO: <" + recipient + ">\r\n", "RCPT TO", rcptTo, Reach::Received, run);
    if (!rcptToCode)
        return false;
    if (*rcptToCode != 250 && *rcptToCode != 251)
        return refuse("SMTP RCPT TO command failed, reply ", rcptTo, true);
    run.Step("sending DATA to smtp server");
    const StepEvent data{event::kSmtpData, {}};
    const std::optional<int> dataCode = SmtpCommand(smtp, "DATA\r\n", "DATA", data, Reach::Received, run);
    if (!dataCode)
        return false;
    if (*dataCode != 354)
        return refuse("SMTP DATA command failed, reply ", data, true);

    // The end line goes to the SMTP server only while both servers are in step: behind the POP3 server's
    // end line nothing may wait (else that line was inside the message), and the SMTP server must not have
    // given a verdict it was not asked for yet (else that would be taken for the verdict on the message).
    // A 421 from the SMTP server is its verdict: the end line never goes out, so it cannot take the message
    // after all. The SMTP server was last read before the message, so the look reaches the system's buffer.
    const StepEvent verdict = VerdictStep();
    auto lookAtTheEnd = [&] {
        return LookForUnasked({{pop, Server::Pop, "after the end of message ", numText, retrieval},
                               {smtp, Server::Smtp, "before the end of message ", numText, verdict}},
                              Reach::System, run);
    };

    run.Step("sending msg header to smtp server");
    if (messageEnded) {
        const Unasked unasked = lookAtTheEnd();
        if (unasked == Unasked::OutOfStep)
            return false;
        if (unasked == Unasked::Nothing)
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
        messageEnded = piece.IsWholeLine(".");
        if (messageEnded) {
            const Unasked unasked = lookAtTheEnd();
            if (unasked == Unasked::OutOfStep) {
                smtp.Abort();
                return false;
            }
            if (unasked == Unasked::SmtpClosing)
                break;
        }
        smtp.QueueWith(
            [&](std::string& queue) { encoder.Append(queue, piece.bytes, piece.first, piece.terminated); });
        // Lines leave in large writes; the end line goes out at once, since the reply waits on it.
        if (messageEnded)
            smtp.Flush();
        piece.Next();
    }

    if (SmtpAnswer(smtp, run) != 250) {
        run.reporter.Failure("SMTP message rejected, reply " + run.replyText + "\n", event::kSmtpMessageText,
                             {run.replyText});
        return false;
    }
    if (const PopAnswer answer = PopDele(pop, smtp, number, run); answer != PopAnswer::Positive) {
        if (answer == PopAnswer::Failed)
            DeletionStep(numText).Report("POP DELE commanded failed, reply " + run.replyText + "\n", run);
        return false;
    }
    run.reporter.Delivered(sender, recipient);
    run.console.Out("OK\n");
    return true;
}

}  // namespace korvane::oskelt
