#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MailConnection.h"
#include "Replies.h"
#include "RunContext.h"

namespace korvane::oskelt {

// A server answers each command with one reply and sends nothing that was not asked for. A server whose
// stream no longer keeps to that (bytes wait from it when the next command is to go out, or a POP3 line
// where a reply is due begins with neither "+OK" nor "-ERR") has slipped against the commands, and no
// reply read after that can be trusted to answer what it seems to: the end line of a message may be a line
// inside it, a "+OK" the text of a mail, a "250" an answer given before the message was complete.
//
// Such a run ends at once: the fault is reported with the event of the step, the SMTP server never sees
// the end of a message that is under way, and run.outOfStep ends the dialogue without QUIT, so the POP3
// server deletes nothing of this session. A message may come twice on the next run; none is lost, and none
// is made up of a message's text.
//
// One unasked reply is no slip: an SMTP server may say "421" at any moment before it closes, ending the
// session. That fails the SMTP step under way, with the 421 as its reply, and nothing more goes to that
// server; the POP3 side still ends with QUIT, so what the SMTP server accepted before stays deleted.

enum class Server { Pop, Smtp };

// The event of a step, with the insertion strings that follow the reply.
struct StepEvent {
    uint32_t id;
    std::vector<std::string> more;

    // Reports a failure of the step: `text` on standard error, the event with the last reply first.
    void Report(std::string_view text, RunContext& run) const;
};

// One server to look at for unasked bytes, and how a report names the moment: `when` and `what` joined
// ("before " and "RETR 2", "after the end of message " and "2").
struct UnaskedLook {
    MailConnection& server;
    Server side;
    std::string_view when;
    std::string_view what;
    const StepEvent& event;
};

// How far a look reaches. What has been received costs nothing to look at, and right after a reply was
// read it is all there is to see. Where the other server's round trip has passed since a server was last
// read (RETR, MAIL FROM, the end of a message, DELE, the QUITs), bytes may have come in the meantime and
// wait in the system's buffer: those looks reach it, with one call for both servers.
enum class Reach { Received, System };

// What the looks found.
enum class Unasked {
    Nothing,      // no server sent anything unasked
    SmtpClosing,  // only a 421 from the SMTP server: left unread, to be the reply of its next step
    OutOfStep,    // the run has ended out of step, with the first line of what waits as the reply
};

Unasked LookForUnasked(std::initializer_list<UnaskedLook> looks, Reach reach, RunContext& run);

// Reads an SMTP reply and returns its code. A 421 gives the connection up, so nothing more is sent.
int SmtpAnswer(MailConnection& smtp, RunContext& run);

// Sends a POP3 command and reads its reply, unless the server had sent something unasked; a reply that
// is no reply ends the run out of step too. `name` is how a report calls the command ("DELE 2").
PopAnswer PopCommand(MailConnection& pop, std::string_view command, std::string_view name,
                     const StepEvent& event, Reach reach, RunContext& run);

// Sends an SMTP command and reads its reply's code; nothing when the server had sent something unasked.
// When the server had begun to close, its 421 is the reply and the command is not sent.
std::optional<int> SmtpCommand(MailConnection& smtp, std::string_view command, std::string_view name,
                               const StepEvent& event, Reach reach, RunContext& run);

}  // namespace korvane::oskelt
