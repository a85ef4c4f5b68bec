#include "InStep.h"

#include <algorithm>
#include <array>

namespace korvane::oskelt {

namespace {

void EndOutOfStep(Server side, std::string_view what, const StepEvent& event, RunContext& run) {
    event.Report(std::string("Out of step with the ") + (side == Server::Pop ? "pop" : "smtp") +
                     " server: " + std::string(what) + "; ending without QUIT, mailbox intact\n",
                 run);
    run.outOfStep = true;
}

// Ends the run for what `look`'s server sent unasked, quoted as the reply line it would have been read as.
bool Slipped(const UnaskedLook& look, std::string_view waiting, RunContext& run) {
    const std::string line(waiting.substr(0, std::min(waiting.find_first_of("\r\n"), kLineBufferSize - 1)));
    run.replyText = look.side == Server::Smtp ? "\r\n" + line : line;
    EndOutOfStep(look.side,
                 "it sent '" + line + "' unasked " + std::string(look.when) + std::string(look.what),
                 look.event, run);
    return false;
}

}  // namespace

void StepEvent::Report(std::string_view text, RunContext& run) const {
    std::vector<std::string> strings{run.replyText};
    strings.insert(strings.end(), more.begin(), more.end());
    run.reporter.Failure(text, id, strings);
}

bool NothingUnasked(std::initializer_list<UnaskedLook> looks, Reach reach, RunContext& run) {
    for (const UnaskedLook& look : looks) {
        if (const std::string_view received = look.server.Received(); !received.empty())
            return Slipped(look, received, run);
    }
    if (reach == Reach::Received)
        return true;
    std::array<const MailConnection*, 2> servers{};
    std::size_t count = 0;
    for (const UnaskedLook& look : looks) {
        if (count < servers.size())
            servers[count++] = &look.server;
    }
    if (!MailConnection::AnyWaiting(std::span(servers.data(), count)))
        return true;
    for (const UnaskedLook& look : looks) {
        if (const std::string waiting = look.server.Waiting(); !waiting.empty())
            return Slipped(look, waiting, run);
    }
    return true;
}

PopAnswer PopCommand(MailConnection& pop, std::string_view command, std::string_view name,
                     const StepEvent& event, Reach reach, RunContext& run) {
    if (!NothingUnasked({{pop, Server::Pop, "before ", name, event}}, reach, run))
        return PopAnswer::OutOfStep;
    pop.Send(command);
    const PopAnswer answer = PopReply(pop.reader(), run);
    if (answer == PopAnswer::OutOfStep)
        EndOutOfStep(Server::Pop, "'" + run.replyText + "' is no reply to " + std::string(name), event, run);
    return answer;
}

std::optional<int> SmtpCommand(MailConnection& smtp, std::string_view command, std::string_view name,
                               const StepEvent& event, Reach reach, RunContext& run) {
    if (!NothingUnasked({{smtp, Server::Smtp, "before ", name, event}}, reach, run))
        return std::nullopt;
    smtp.Send(command);
    return SmtpReply(smtp.reader(), run);
}

}  // namespace korvane::oskelt
