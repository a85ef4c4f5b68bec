#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace korvane::bench {

// A mail program that sends without PIPELINING, one command and one reply at a time, as the gateway's mail
// programs do (the gateway shows them no extensions).
class BenchClient {
public:
    explicit BenchClient(int port);
    ~BenchClient();
    BenchClient(const BenchClient&) = delete;
    BenchClient& operator=(const BenchClient&) = delete;

    // A whole reply, multi-line replies included; throws when the connection ends or the code is not `want`.
    std::string expect(const char* want);
    void send(const std::string& bytes);

private:
    int fd_ = -1;
    std::string buffer_;
};

// A message with its end mark, as a mail program writes it: `first`, then `block` `repeats` times, then
// `last`, each in one write. A small message is all in `first`; a large one repeats a block of whole lines,
// so the benchmark never holds it whole.
struct BenchMessage {
    std::string first;
    std::string block;
    int repeats = 0;
    std::string last;
    std::size_t size = 0;  // of the message alone, without its end mark
};

struct SessionPlan {
    int port = 0;
    bool authenticate = false;  // straight to the server: AUTH PLAIN as the gateway would do it
    int messages = 0;
    const BenchMessage* message = nullptr;
};

// Runs one session and returns each message's time from MAIL FROM to the reply after its end mark.
std::vector<std::chrono::nanoseconds> RunSession(const SessionPlan& plan);

}  // namespace korvane::bench
