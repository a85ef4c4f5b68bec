#pragma once

#include <QTcpSocket>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ClientAdmission.h"
#include "PasswordPrompter.h"

namespace korvane::test {

// Runs the test's event loop until `done` holds or the time is up; returns whether it holds.
bool SpinUntil(const std::function<bool()>& done, int timeoutMs = 20000);
// Runs the event loop for a while, for checking that something does not happen.
void SpinFor(int ms);

// A loopback port that nothing listens on at the moment.
int FreePort();

// A mail program on the test's own event loop: it connects to the gateway and records every byte it gets.
class LoopClient {
public:
    explicit LoopClient(int port);

    void send(std::string_view bytes);
    bool waitFor(std::string_view text, int timeoutMs = 20000);  // until the received bytes contain it
    bool waitClosed(int timeoutMs = 20000);                      // until the gateway has closed
    void close();
    // Ends the connection with a reset, as a program that gives up does.
    void reset();

    const std::string& received() const { return received_; }
    bool closed() const { return closed_; }

private:
    QTcpSocket socket_;
    std::string received_;
    bool closed_ = false;
};

// The client filter's answer, with the addresses it was asked about.
class FakeAdmission final : public ClientAdmission {
public:
    explicit FakeAdmission(bool admit = true) : admit(admit) {}
    bool CheckIP(const std::string& ip) override {
        asked.push_back(ip);
        if (whileChecking)
            whileChecking();  // the filter's log writer lets pending events run
        return admit;
    }
    bool admit;
    std::vector<std::string> asked;
    std::function<void()> whileChecking;
};

// A prompt whose answers the test gives when it likes.
class FakePrompter final : public PasswordPrompter {
public:
    void ask(const PasswordRequest& request, Answer answer) override {
        requests.push_back(request);
        pending.push_back(std::move(answer));
    }
    void answer(std::optional<std::string> password) {
        Answer next = std::move(pending.front());
        pending.erase(pending.begin());
        next(std::move(password));
    }
    std::vector<PasswordRequest> requests;
    std::vector<Answer> pending;
};

}  // namespace korvane::test
