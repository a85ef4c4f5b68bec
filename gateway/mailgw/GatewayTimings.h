#pragma once

#include <chrono>

#include "SessionWait.h"

namespace korvane {

// How long a gateway's sessions wait for peers that may never answer.
struct GatewayTimings {
    // Looking up the real server's name, and then each of its addresses.
    std::chrono::milliseconds connect{std::chrono::seconds(30)};
    // Toward its real server a session keeps the limits of an SMTP client (RFC 5321, section 4.5.3.2): for
    // the greeting, each command's reply, the reply to DATA, each block of data to be taken (also by a mail
    // program the session is closing) and the verdict on a message.
    std::chrono::milliseconds greeting{std::chrono::minutes(5)};
    std::chrono::milliseconds reply{std::chrono::minutes(5)};
    std::chrono::milliseconds dataReply{std::chrono::minutes(2)};
    std::chrono::milliseconds dataBlock{std::chrono::minutes(3)};
    std::chrono::milliseconds messageReply{std::chrono::minutes(10)};

    constexpr std::chrono::milliseconds limit(SessionWait wait) const {
        switch (wait) {
            case SessionWait::Greeting:
                return greeting;
            case SessionWait::Reply:
                return reply;
            case SessionWait::DataReply:
                return dataReply;
            case SessionWait::MessageReply:
                return messageReply;
            case SessionWait::ServerTakes:
            case SessionWait::ClientTakes:
                return dataBlock;
            case SessionWait::None:
                break;
        }
        return {};
    }
};

}  // namespace korvane
