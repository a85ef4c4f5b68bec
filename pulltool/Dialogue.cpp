#include "Dialogue.h"

#include "EventMessages.h"
#include "LeadingInt.h"
#include "MailConnection.h"
#include "MessageTransfer.h"
#include "Replies.h"

namespace korvane::oskelt {

namespace {

int32_t MessageCount(const std::string& statReply) {
    return statReply.size() < 5 ? 0 : ParseLeadingInt(std::string_view(statReply).substr(4));
}

// The SMTP side with mail to move: greeting, HELO, the transfers and QUIT. Its failures never stop the
// POP3 QUIT that follows.
void MoveMessages(MailConnection& pop, int32_t count, const std::string& localHostName, Resolver& resolver,
                  RunContext& run) {
    const PullOptions& o = run.options;
    MailConnection smtp(resolver);
    run.Step("connecting to smtp server");
    if (smtp.Connect(o.smtpServer, o.smtpService) != 0) {
        run.reporter.Failure("Unable to connect to smtp server\n", event::kSmtpConnect,
                             {o.smtpServer, o.smtpService});
        return;
    }
    if (SmtpReply(smtp.reader(), run) != 220) {
        run.reporter.Failure("Unexpected response " + run.replyText + " from smtp server\n",
                             event::kSmtpSignon, {run.replyText});
        return;
    }
    run.Step("sending HELO to smtp server");
    smtp.Send("HELO " + localHostName + "\r\n");
    if (SmtpReply(smtp.reader(), run) != 250) {
        run.reporter.Failure("Unexpected response " + run.replyText + " from smtp server\n", event::kSmtpHelo,
                             {run.replyText, localHostName});
        return;
    }
    for (int32_t i = 1; i <= count; ++i) {
        if (!TransferMessage(pop, smtp, i, run))
            run.reporter.MarkFailed();
        // A failed message stays in the mailbox and the next one is tried; but once either connection is
        // lost no further message can move, and trying each would only repeat the failure.
        if (pop.ended() || smtp.ended() || i == INT32_MAX)
            break;
    }
    // A connection that is lost, or was given up in the middle of a message, gets no QUIT: no reply can
    // come, and a failure reported for it would only hide the one that happened.
    if (smtp.ended())
        return;
    run.Step("sending QUIT to smtp server");
    smtp.Send("QUIT\r\n");
    if (SmtpReply(smtp.reader(), run) != 221) {
        run.reporter.Failure("Unexpected response " + run.replyText + " from smtp server\n", event::kSmtpQuit,
                             {run.replyText});
    }
    run.Step("disconnecting from smtp server");
    smtp.Shutdown();
}

}  // namespace

void RunDialogue(const std::string& localHostName, Resolver& resolver, RunContext& run) {
    const PullOptions& o = run.options;
    MailConnection pop(resolver);
    if (run.startWatchdog)
        run.startWatchdog();

    run.Step("connecting to pop server");
    if (pop.Connect(o.popServer, o.popService) != 0) {
        run.reporter.Failure(
            "Unable to connect to pop server " + o.popServer + " on socket " + o.popService + "\n",
            event::kPopConnect, {o.popServer, o.popService});
        return;
    }
    if (!PopReply(pop.reader(), run)) {
        run.reporter.Failure("Invalid signon response from pop server\n", event::kPopSignon, {run.replyText});
        return;
    }
    run.Step("sending USER to pop server");
    pop.Send("USER " + o.popUser + "\r\n");
    if (!PopReply(pop.reader(), run)) {
        run.reporter.Failure("USER command failed\n", event::kPopUser, {run.replyText, o.popUser});
        return;
    }
    run.Step("sending PASS to pop server");
    pop.Send("PASS " + o.popPassword + "\r\n");
    if (!PopReply(pop.reader(), run)) {
        run.reporter.Failure("PASS command failed\n", event::kPopPass, {run.replyText});
        return;
    }
    run.Step("sending STAT to pop server");
    pop.Send("STAT\r\n");
    if (!PopReply(pop.reader(), run)) {
        run.reporter.Failure("STAT command failed\n", event::kPopStat, {run.replyText});
        return;
    }
    const int32_t count = MessageCount(run.replyText);
    run.console.Out(std::to_string(count) + " messages waiting\n");

    if (count > 0)
        MoveMessages(pop, count, localHostName, resolver, run);

    run.Step("sending QUIT to pop server");
    pop.Send("QUIT\r\n");
    if (PopReply(pop.reader(), run)) {
        run.Step("disconnecting from POP server");
    } else {
        run.reporter.Failure("QUIT command failed\n", event::kPopQuit, {run.replyText});
    }
}

}  // namespace korvane::oskelt
