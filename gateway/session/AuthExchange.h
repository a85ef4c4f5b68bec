#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "SharedTypes.h"

namespace korvane {

// One message of the AUTH exchange toward the real server.
struct AuthMessage {
    std::string wire;    // what the server gets
    std::string logged;  // what the data log shows: credentials masked
    bool last = false;   // no message follows; the server's next reply answers the whole exchange
};

// The AUTH PLAIN, LOGIN or CRAM-MD5 exchange for one user. The password is passed where it is needed, so the
// exchange keeps no secret of its own.
class AuthExchange {
public:
    AuthExchange(TLoginType login, std::string user);

    // The first message, sent once the server has answered HELO/EHLO.
    AuthMessage start(std::string_view password);
    // The message that answers the server's reply to the previous one. Nothing more is sent unless the reply
    // is a 334 prompt: any other reply ends the exchange and is the answer the mail program gets.
    std::optional<AuthMessage> next(std::string_view reply, std::string_view password);

    bool finished() const { return step_ == Step::Finished; }

private:
    enum class Step { NotStarted, LoginUser, LoginPassword, CramResponse, Finished };

    TLoginType login_;
    std::string user_;
    Step step_ = Step::NotStarted;
};

// The challenge of a "334" reply: the text of its first line with blanks and control characters trimmed at
// both ends, less the reply code and its blank, decoded from Base64.
std::string ChallengeOf(std::string_view reply);

}  // namespace korvane
