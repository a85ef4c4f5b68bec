#pragma once

#include <functional>
#include <optional>
#include <string>

namespace korvane {

// What the prompt shows about the account whose password it asks for.
struct PasswordRequest {
    std::string account;
    std::string server;
    std::string user;
};

// Asks the user for a password without blocking the event loop, so other sessions go on meanwhile.
class PasswordPrompter {
public:
    // Runs once: with the typed text (possibly empty) after OK, with nullopt after any other end.
    using Answer = std::function<void(std::optional<std::string> password)>;

    virtual ~PasswordPrompter() = default;
    virtual void ask(const PasswordRequest& request, Answer answer) = 0;
};

}  // namespace korvane
