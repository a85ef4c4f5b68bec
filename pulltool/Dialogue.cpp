#include "Dialogue.h"

#include <optional>

#include "EventMessages.h"
#include "InStep.h"
#include "LeadingInt.h"
#include "MailConnection.h"
#include "MessageTransfer.h"
#include "Replies.h"

namespace korvane::oskelt {

namespace {

int32_t MessageCount(const std::string& statReply) {
    return statReply.size() < 5 ? 0 : ParseLeadingInt(std::string_view(statReply).substr(4));
}

// A command of the sign-on: true when the server took it. A refusal is reported with `failure` and the
// event of the step; the session then ends, as one that is out of step does, without QUIT.
bool SignOnStep(MailConnection& pop, const std::string& command, std::string_view name, const StepEvent& step,
                const char* failure, RunContext& run) {
    const PopAnswer answer = PopCommand(pop, command, name, step, Reach::Received, run);
    if (answer == PopAnswer::Failed)
        step.Report(failure, run);
    return answer == PopAnswer::Positive;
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
    const StepEvent heloStep{event::kSmtpHelo, {localHostName}};
    const std::optional<int> helo =
        SmtpCommand(smtp, "HELO " + localHostName + "\r\n", "HELO", heloStep, Reach::Received, run);
    if (!helo)
        return;
    if (*helo != 250) {
        heloStep.Report("Unexpected response " + run.replyText + " from smtp server\n", run);
        return;
    }
    for (int32_t i = 1; i <= count; ++i) {
        if (!TransferMessage(pop, smtp, i, run))
            run.reporter.MarkFailed();
        // A failed message stays in the mailbox and the next one is tried; but once either connection is
        // lost, or the SMTP server has ended the session with its 421, no further message can move, and
        // trying each would only repeat the failure.
        if (pop.lost() || smtp.lost() || run.outOfStep || i == INT32_MAX)
            break;
    }
    // A connection that is lost, ended by the server or given up in the middle of a message gets no QUIT:
    // no reply can come, and a failure reported for it would only hide the one that happened.
    if (smtp.lost() || run.outOfStep)
        return;
    run.Step("sending QUIT to smtp server");
    const StepEvent quitStep{event::kSmtpQuit, {}};
    const std::optional<int> quit = SmtpCommand(smtp, "QUIT\r\n", "QUIT", quitStep, Reach::System, run);
    if (!quit)
        return;
    if (*quit != 221)
        quitStep.Report("Unexpected response " + run.replyText + " from smtp server\n", run);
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
    if (PopReply(pop.reader(), run) != PopAnswer::Positive) {
        run.reporter.Failure("Invalid signon response from pop server\n", event::kPopSignon, {run.replyText});
        return;
    }
    run.Step("sending USER to pop server");
    if (!SignOnStep(pop, "USER " + o.popUser + "\r\n", "USER", {event::kPopUser, {o.popUser}},
                    "USER command failed\n", run))
        return;
    run.Step("sending PASS to pop server");
    if (!SignOnStep(pop, "PASS " + o.popPassword + "\r\n", "PASS", {event::kPopPass, {}},
                    "PASS command failed\n", run))
        return;
    run.Step("sending STAT to pop server");
    if (!SignOnStep(pop, "STAT\r\n", "STAT", {event::kPopStat, {}}, "STAT command failed\n", run))
        return;
    const int32_t count = MessageCount(run.replyText);
    run.console.Out(std::to_string(count) + " messages waiting\n");

    if (count > 0)
        MoveMessages(pop, count, localHostName, resolver, run);
    // Out of step, the session ends without QUIT: nothing of it is deleted.
    if (run.outOfStep)
        return;

    run.Step("sending QUIT to pop server");
    const StepEvent quitStep{event::kPopQuit, {}};
    switch (PopCommand(pop, "QUIT\r\n", "QUIT", quitStep, Reach::System, run)) {
        case PopAnswer::Positive:
            run.Step("disconnecting from POP server");
            break;
        case PopAnswer::Failed:
            quitStep.Report("QUIT command failed\n", run);
            break;
        case PopAnswer::OutOfStep:
            break;
    }
}

}  // namespace korvane::oskelt
