#pragma once

#include <chrono>
#include <string>

namespace korvane {

// What a session is waiting for. Toward its real server the gateway is an SMTP client, and each of these
// waits has a limit of its own, the ones such a client keeps (RFC 5321, section 4.5.3.2); past it the session
// ends.
enum class SessionWait {
    None,          // nothing: the session waits for no one
    Greeting,      // the server's greeting
    Reply,         // the server's reply to a command
    DataReply,     // the server's reply to DATA
    MessageReply,  // the server's verdict on a message: the reply to its end mark
    ServerTakes,   // the server to take data the gateway holds for it
    ClientTakes,   // the mail program to take what the gateway holds for it
};

// Why a session ended when `wait` lasted `limit`, in a few words that begin in lower case.
std::string WaitRanOut(SessionWait wait, std::chrono::milliseconds limit);

}  // namespace korvane
