/*
 * Drives one SMTP session over loopback TCP the way a mail program without pipelining does.
 * BenchClient owns the socket and a receive buffer: send writes one whole command, and expect
 * reads until one complete reply is buffered, then cuts that reply off and checks its code.
 * RunSession strictly alternates one send with one expect, so replies never overlap, and bytes
 * that arrive after a reply stay buffered for the next expect.
 */
#include "BenchClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace korvane::bench {

// Connects only to 127.0.0.1. A failed socket or a failed connect throws, so a constructed client
// always holds a connected socket.
BenchClient::BenchClient(int port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd_ < 0 || ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        throw std::runtime_error("cannot connect to port " + std::to_string(port));
    }
    // Each command goes out whole at once; without this the client's own small writes would wait for ACKs.
    int one = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

BenchClient::~BenchClient() {
    if (fd_ >= 0)
        ::close(fd_);
}

// Loops until every byte is out, because send may write only part of the buffer. EINTR retries.
// MSG_NOSIGNAL turns a closed peer into an error return instead of SIGPIPE, and that error then
// throws.
void BenchClient::send(const std::string& bytes) {
    for (size_t sent = 0; sent < bytes.size();) {
        const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw std::runtime_error("send failed");
        sent += static_cast<size_t>(n);
    }
}

std::string BenchClient::expect(const char* want) {
    for (;;) {
        // A reply ends with a line whose code is followed by a blank (or nothing).
        size_t lineStart = 0;
        for (size_t end; (end = buffer_.find("\r\n", lineStart)) != std::string::npos; lineStart = end + 2) {
            // A line whose fourth byte is '-' continues the reply, as in 250-SIZE. A line shorter
            // than four bytes counts as the final line.
            if (end - lineStart >= 4 && buffer_[lineStart + 3] == '-')
                continue;
            // The reply runs from the buffer's start through the final line. Only the final line's
            // start is compared with `want`, so "2" accepts any 2xx code.
            std::string reply = buffer_.substr(0, end + 2);
            buffer_.erase(0, end + 2);
            if (reply.compare(lineStart, std::strlen(want), want) != 0)
                throw std::runtime_error("unexpected reply: " + reply);
            return reply;
        }
        // No whole reply is buffered yet, so read more; an end of stream or an error is a failure.
        char chunk[16384];
        const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw std::runtime_error("connection ended while waiting for " + std::string(want));
        buffer_.append(chunk, static_cast<size_t>(n));
    }
}

std::vector<std::chrono::nanoseconds> RunSession(const SessionPlan& plan) {
    using Clock = std::chrono::steady_clock;
    BenchClient client(plan.port);
    client.expect("220");
    client.send("EHLO bench.example\r\n");
    client.expect("250");
    if (plan.authenticate) {
        client.send("AUTH PLAIN dXNlcgB1c2VyAHBhc3M=\r\n");
        client.expect("2");
    }
    std::vector<std::chrono::nanoseconds> latencies;
    latencies.reserve(static_cast<size_t>(plan.messages));
    for (int i = 0; i < plan.messages; ++i) {
        const auto start = Clock::now();
        client.send("MAIL FROM:<sender@example.org>\r\n");
        client.expect("250");
        client.send("RCPT TO:<rcpt@example.net>\r\n");
        client.expect("250");
        client.send("DATA\r\n");
        client.expect("354");
        client.send(plan.message->first);
        for (int block = 0; block < plan.message->repeats; ++block)
            client.send(plan.message->block);
        if (!plan.message->last.empty())
            client.send(plan.message->last);
        client.expect("250");
        latencies.push_back(Clock::now() - start);
    }
    client.send("QUIT\r\n");
    client.expect("221");
    return latencies;
}

}  // namespace korvane::bench
