#include "InStep.h"

#include <algorithm>
#include <array>

namespace korvane::oskelt {

namespace {

// What a run out of step says of the mailbox. Until the POP3 QUIT has gone out it never will, so the server
// deletes nothing of the session; once it went out, the server may have deleted what was marked, and no
// text may claim otherwise.
constexpr std::string_view kWithoutQuit = "ending without QUIT, mailbox intact";
constexpr std::string_view kAfterQuit =
    "the QUIT went out, whether the server deleted the messages marked is unknown";

void EndOutOfStep(Server side, std::string_view what, const StepEvent& event, RunContext& run,
                  std::string_view ending = kWithoutQuit) {
    event.Report(std::string("Out of step with the ") + (side == Server::Pop ? "pop" : "smtp") +
                     " server: " + std::string(what) + "; " + std::string(ending) + "\n",
                 run);
    run.outOfStep = true;
}

// Ends the run for what `look`'s server sent unasked, quoted as the reply line it would have been read as.
void Slipped(const UnaskedLook& look, std::string_view waiting, RunContext& run) {
    const std::string line(waiting.substr(0, std::min(waiting.find_first_of("\r\n"), kLineBufferSize - 1)));
    run.replyText = look.side == Server::Smtp ? "\r\n" + line : line;
    EndOutOfStep(look.side,
                 "it sent '" + line + "' unasked " + std::string(look.when) + std::string(look.what),
                 look.event, run);
}

}  // namespace

void StepEvent::Report(std::string_view text, RunContext& run) const {
    std::vector<std::string> strings{run.replyText};
    strings.insert(strings.end(), more.begin(), more.end());
    run.reporter.Failure(text, id, strings);
}

Unasked LookForUnasked(std::initializer_list<UnaskedLook> looks, Reach reach, RunContext& run) {
    bool closing = false;
    const auto slipped = [&](const UnaskedLook& look, std::string_view unasked) {
        if (look.side == Server::Smtp && BeginsClosingReply(unasked)) {
            closing = true;
            return false;
        }
        Slipped(look, unasked, run);
        return true;
    };
    // A server with something received is judged by that; the others may have bytes in the system's buffer.
    std::array<const UnaskedLook*, 2> quiet{};
    std::array<const MailConnection*, 2> quietServers{};
    std::size_t count = 0;
    for (const UnaskedLook& look : looks) {
        if (const std::string_view received = look.server.Received(); !received.empty()) {
            if (slipped(look, received))
                return Unasked::OutOfStep;
        } else if (count < quiet.size()) {
            quiet[count] = &look;
            quietServers[count++] = &look.server;
        }
    }
    if (reach == Reach::System && count > 0 &&
        MailConnection::AnyWaiting(std::span(quietServers.data(), count))) {
        for (std::size_t i = 0; i < count; ++i) {
            if (const std::string waiting = quiet[i]->server.Waiting();
                !waiting.empty() && slipped(*quiet[i], waiting)) {
                return Unasked::OutOfStep;
            }
        }
    }
    return closing ? Unasked::SmtpClosing : Unasked::Nothing;
}

int SmtpAnswer(MailConnection& smtp, RunContext& run) {
    const int code = SmtpReply(smtp.reader(), run);
    // The server is ending the session: whatever it might still take would be lost with it, and what it
    // says after its 421 answers nothing.
    if (code == kSmtpClosing)
        smtp.Abort();
    return code;
}

PopAnswer PopCommand(MailConnection& pop, std::string_view command, std::string_view name,
                     const StepEvent& event, Reach reach, RunContext& run) {
    if (LookForUnasked({{pop, Server::Pop, "before ", name, event}}, reach, run) == Unasked::OutOfStep)
        return PopAnswer::OutOfStep;
    pop.Send(command);
    const PopAnswer answer = PopReply(pop.reader(), run);
    if (answer == PopAnswer::OutOfStep) {
        EndOutOfStep(Server::Pop, "'" + run.replyText + "' is no reply to " + std::string(name), event, run,
                     command == "QUIT\r\n" ? kAfterQuit : kWithoutQuit);
    }
    return answer;
}

std::optional<int> SmtpCommand(MailConnection& smtp, std::string_view command, std::string_view name,
                               const StepEvent& event, Reach reach, RunContext& run) {
    switch (LookForUnasked({{smtp, Server::Smtp, "before ", name, event}}, reach, run)) {
        case Unasked::OutOfStep:
            return std::nullopt;
        case Unasked::SmtpClosing:
            break;
        case Unasked::Nothing:
            smtp.Send(command);
            break;
    }
    return SmtpAnswer(smtp, run);
}

}  // namespace korvane::oskelt
