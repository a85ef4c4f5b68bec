/*
 * Runs the client side of SMTP authentication as a small state machine. start picks the mechanism
 * and sends the first message, and next answers each 334 prompt until the step is Finished. Every
 * message carries the wire text and a masked text for the log. PLAIN sends everything in one
 * message, LOGIN sends the user and then the password, and CRAM-MD5 answers the server's
 * challenge.
 */
#include "AuthExchange.h"

#include "Base64.h"
#include "CramMd5.h"
#include "DataLogMask.h"

namespace korvane {

namespace {

bool IsBlankOrControl(char c) {
    // Every byte up to and including the space, plus DEL, counts as trimmable.
    return static_cast<unsigned char>(c) <= ' ' || c == 127;
}

AuthMessage Plain(std::string text, bool last) {
    text += "\r\n";
    return {text, text, last};
}

}  // namespace

AuthExchange::AuthExchange(TLoginType login, std::string user) : login_(login), user_(std::move(user)) {}

AuthMessage AuthExchange::start(std::string_view password) {
    switch (login_) {
        case TLoginType::lLogin:
            step_ = Step::LoginUser;
            return Plain("AUTH LOGIN", false);
        case TLoginType::lCramMD5:
            step_ = Step::CramResponse;
            return Plain("AUTH CRAM-MD5", false);
        case TLoginType::lPlain:
        default: {
            step_ = Step::Finished;
            // The account name serves as authorisation and as authentication identity.
            std::string credentials = user_;
            // PLAIN's credentials are identity NUL user NUL password, encoded as a single Base64
            // token.
            credentials += '\0';
            credentials += user_;
            credentials += '\0';
            credentials += password;
            AuthMessage message{"AUTH PLAIN " + EncodeBase64(credentials) + "\r\n",
                                "AUTH PLAIN " + std::string(kLogMask) + "\r\n", true};
            // The clear credentials are wiped once the encoded wire text exists; that encoded text
            // is still returned.
            WipeSecret(credentials);
            return message;
        }
    }
}

std::optional<AuthMessage> AuthExchange::next(std::string_view reply, std::string_view password) {
    if (!reply.starts_with("334")) {
        step_ = Step::Finished;
        return std::nullopt;
    }
    switch (step_) {
        case Step::LoginUser:
            step_ = Step::LoginPassword;
            return Plain(EncodeBase64(user_), false);
        case Step::LoginPassword: {
            step_ = Step::Finished;
            return AuthMessage{EncodeBase64(password) + "\r\n", std::string(kLogMask) + "\r\n", true};
        }
        case Step::CramResponse:
            step_ = Step::Finished;
            return Plain(CramMD5Response(user_, password, ChallengeOf(reply)), true);
        default:
            step_ = Step::Finished;
            return std::nullopt;
    }
}

std::string ChallengeOf(std::string_view reply) {
    std::string_view line = reply.substr(0, reply.find("\r\n"));
    while (!line.empty() && IsBlankOrControl(line.front()))
        line.remove_prefix(1);
    while (!line.empty() && IsBlankOrControl(line.back()))
        line.remove_suffix(1);
    // Drops the reply code and its separator, so "334 abc" leaves "abc"; a line shorter than four
    // characters becomes empty.
    line.remove_prefix(std::min<std::size_t>(4, line.size()));
    return DecodeBase64(line);
}

}  // namespace korvane
