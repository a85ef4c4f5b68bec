#pragma once

#include <gtest/gtest.h>

#include <QObject>
#include <QProcess>
#include <QTcpSocket>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ClientAdmission.h"
#include "PasswordPrompter.h"
#include "Patience.h"

namespace korvane::test {

// Runs the test's event loop until `done` holds or the time is up; returns whether it holds.
bool SpinUntil(const std::function<bool()>& done, int timeoutMs = kPatienceMs);

// Runs the event loop until it has delivered everything that was due when called: the calls queued before
// (to any object of this thread) and whatever a socket or timer that is ready by now reports. A check that
// something did not happen, made after it, does not pass merely because the wrong event was still queued.
::testing::AssertionResult DeliverPending(QObject& context);

// A loopback port that nothing listens on at the moment.
int FreePort();

// The end of a program the test runs, as its process reports it: its exit, or its failure to start.
class ProgramEnd {
public:
    // Made before the process is started.
    explicit ProgramEnd(QProcess& process);

    bool ended() const { return ended_; }
    // Runs the event loop until the program has ended.
    ::testing::AssertionResult wait(int timeoutMs = kPatienceMs);

private:
    QProcess& process_;
    bool ended_ = false;
    QObject context_;  // goes first, with the handlers
};

// A mail program on the test's own event loop: it connects to the gateway and records every byte it gets.
class LoopClient {
public:
    explicit LoopClient(int port);

    void send(std::string_view bytes);
    // Until the received bytes contain `text`; a failure says what was awaited and what came.
    ::testing::AssertionResult waitFor(std::string_view text, int timeoutMs = kPatienceMs);
    // Until the gateway has closed the connection.
    ::testing::AssertionResult waitClosed(int timeoutMs = kPatienceMs);
    void close();
    // Ends its stream and goes on reading, as a program that has sent all it had to say does.
    void endStream();
    // Ends the connection with a reset, as a program that gives up does.
    void reset();

    const std::string& received() const { return received_; }
    bool closed() const { return closed_; }

private:
    QTcpSocket socket_;
    std::string received_;
    bool closed_ = false;
    // Goes first, with the handlers, so that the socket's end as it is destroyed reaches nothing here.
    QObject context_;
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
