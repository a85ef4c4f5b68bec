/*
 * Plays the far end of a loopback TCP connection by following a script of steps built beforehand
 * with chained calls. start binds the listener and runs serve on its own thread. serve accepts up
 * to connections_ connections one after another and plays the same script on each. Bytes received
 * are recorded per connection under mutex_, which the query methods also take. An eventfd written
 * by the destructor wakes every wait, so the thread can be joined.
 */
#include "ScriptedPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <stdexcept>

namespace korvane::test {

namespace {

// Sends the whole string and retries after EINTR. With MSG_NOSIGNAL, a closed peer gives an error
// instead of a SIGPIPE that would end the test program.
bool SendAll(int fd, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

// The eventfd is the stop signal: it starts at zero and becomes readable only once the destructor
// writes to it.
ScriptedPeer::ScriptedPeer(std::chrono::milliseconds stepTimeout)
    : stepTimeout_(stepTimeout), stopFd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (stopFd_ < 0)
        throw std::runtime_error("ScriptedPeer: eventfd failed");
}

// Writing to the stop eventfd first wakes any poll in serve, so join does not wait out a step
// time-out. The listener is closed only after the thread that uses it has ended.
ScriptedPeer::~ScriptedPeer() {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(stopFd_, &one, sizeof one);
    if (thread_.joinable())
        thread_.join();
    if (listenFd_ >= 0)
        ::close(listenFd_);
    ::close(stopFd_);
}

ScriptedPeer& ScriptedPeer::send(std::string bytes) {
    steps_.emplace_back(Step::Kind::Send, std::move(bytes));
    return *this;
}

// Pauses go only between pieces: three pieces with a 10 ms gap become send, pause, send, pause,
// send.
ScriptedPeer& ScriptedPeer::sendPieces(std::vector<std::string> pieces, std::chrono::milliseconds gap) {
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            pause(gap);
        send(std::move(pieces[i]));
    }
    return *this;
}

ScriptedPeer& ScriptedPeer::expectLine() {
    return expectLines(1);
}

// Each counted line must end in CRLF, so expectLines(2) waits for two CRLFs after what earlier
// steps consumed.
ScriptedPeer& ScriptedPeer::expectLines(int count) {
    Step step{Step::Kind::ExpectLines};
    step.count = count;
    steps_.push_back(step);
    return *this;
}

ScriptedPeer& ScriptedPeer::readUntil(std::string terminator) {
    steps_.emplace_back(Step::Kind::ReadUntil, std::move(terminator));
    return *this;
}

ScriptedPeer& ScriptedPeer::pause(std::chrono::milliseconds duration) {
    Step step{Step::Kind::Pause};
    step.duration = duration;
    steps_.push_back(step);
    return *this;
}

ScriptedPeer& ScriptedPeer::close() {
    steps_.emplace_back(Step::Kind::Close);
    return *this;
}

ScriptedPeer& ScriptedPeer::call(std::function<void()> action) {
    Step step{Step::Kind::Call};
    step.action = std::move(action);
    steps_.push_back(std::move(step));
    return *this;
}

// Only one responder is kept, and a later call replaces it. It runs after all steps, once for each
// further line.
ScriptedPeer& ScriptedPeer::respond(Responder responder) {
    responder_ = std::move(responder);
    return *this;
}

ScriptedPeer& ScriptedPeer::connections(int count) {
    connections_ = count;
    return *this;
}

// Port 0 lets the system choose a free port, which getsockname reads back into port_. The thread
// starts only after port_ is set.
void ScriptedPeer::start(uint16_t port) {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0)
        throw std::runtime_error("ScriptedPeer: socket failed");
    int one = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(port);
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listenFd_, 16) != 0) {
        throw std::runtime_error("ScriptedPeer: cannot listen on loopback");
    }
    socklen_t len = sizeof addr;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { serve(); });
}

// Watches the stop eventfd first and `fd` second. An fd of -1 watches only the stop, which turns a
// pause into a wait that ending the peer can cut short. An error or the stop both give Stopping,
// and the stop wins even when data is also waiting.
ScriptedPeer::Wait ScriptedPeer::waitReadable(int fd, std::chrono::milliseconds limit) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + limit;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd watched[2] = {{stopFd_, POLLIN, 0}, {fd, POLLIN, 0}};
        const int ready =
            ::poll(watched, fd >= 0 ? 2 : 1, static_cast<int>(std::max<int64_t>(left.count(), 0)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0 || watched[0].revents != 0)
            return Wait::Stopping;
        return ready == 0 ? Wait::TimedOut : Wait::Ready;
    }
}

// Only a time-out sets timedOut_. A stop is not counted as a script failure.
bool ScriptedPeer::waitStep(int fd) {
    const Wait outcome = waitReadable(fd, stepTimeout_);
    if (outcome == Wait::TimedOut) {
        std::lock_guard lock(mutex_);
        timedOut_ = true;
    }
    return outcome == Wait::Ready;
}

// Connections are played one at a time: the next accept waits until the previous script has
// finished and its socket is closed. done_ is set on every way out, so waitDone also returns after
// a failed accept, a time-out or a stop.
void ScriptedPeer::serve() {
    for (int index = 0; index < connections_; ++index) {
        if (!waitStep(listenFd_))
            break;
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            break;
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        {
            std::lock_guard lock(mutex_);
            ++accepted_;
            // A new entry for each connection keeps receivedOn indexes in accept order. consumed_
            // restarts at zero because it counts into this connection's buffer.
            received_.emplace_back();
            consumed_ = 0;
        }
        playConnection(fd, index);
        ::close(fd);
    }
    std::lock_guard lock(mutex_);
    done_ = true;
    doneCv_.notify_all();
}

void ScriptedPeer::appendReceived(int index, const char* data, size_t size) {
    std::lock_guard lock(mutex_);
    received_[static_cast<size_t>(index)].append(data, size);
    receivedCv_.notify_all();
}

// Reads what is available within the step time-out; false when the other side closed or nothing came.
bool ScriptedPeer::readMore(int fd, int index) {
    // A stop or a time-out is reported the same way as the other side closing.
    if (!waitStep(fd))
        return false;
    char buffer[65536];
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0)
        return false;
    appendReceived(index, buffer, static_cast<size_t>(n));
    return true;
}

// Returns false when a send failed, an awaited text never came or the peer was stopped. Returns
// true after a close step or a normal end. serve ignores the result and closes the socket either
// way.
bool ScriptedPeer::playConnection(int fd, int index) {
    // The buffer is copied under the lock, so the search below runs without holding it.
    auto current = [&] {
        std::lock_guard lock(mutex_);
        return received_[static_cast<size_t>(index)];
    };
    // Waits until `terminator` occurs after what earlier steps consumed; consumes through it.
    auto waitFor = [&](const std::string& terminator) {
        for (;;) {
            const std::string got = current();
            // The search starts at consumed_, so text an earlier step already matched is never
            // matched again.
            const size_t at = got.find(terminator, consumed_);
            if (at != std::string::npos) {
                consumed_ = at + terminator.size();
                return true;
            }
            if (!readMore(fd, index))
                return false;
        }
    };

    for (const Step& step : steps_) {
        switch (step.kind) {
            case Step::Kind::Send:
                if (!SendAll(fd, step.bytes))
                    return false;
                break;
            case Step::Kind::ExpectLines:
                for (int i = 0; i < step.count; ++i) {
                    if (!waitFor("\r\n"))
                        return false;
                }
                break;
            case Step::Kind::ReadUntil:
                if (!waitFor(step.bytes))
                    return false;
                break;
            case Step::Kind::Pause:
                // Nothing to read here: a wait on the stop alone, so ending the peer cuts the pause.
                if (waitReadable(-1, step.duration) == Wait::Stopping)
                    return false;
                break;
            // Close ends the connection at once: later steps, the responder and the final
            // recording are all skipped.
            case Step::Kind::Close:
                return true;
            case Step::Kind::Call:
                step.action();
                break;
        }
    }
    // Each complete CRLF line goes to the responder without its terminator, and its answer is sent
    // as given. No answer, or the other side closing first, ends the connection with true.
    if (responder_) {
        for (;;) {
            const std::string got = current();
            const size_t at = got.find("\r\n", consumed_);
            if (at == std::string::npos) {
                if (!readMore(fd, index))
                    return true;
                continue;
            }
            const std::string line = got.substr(consumed_, at - consumed_);
            consumed_ = at + 2;
            const std::optional<std::string> answer = responder_(line);
            if (!answer)
                return true;
            if (!SendAll(fd, *answer))
                return false;
        }
    }
    // Keep recording until the other side closes, so every byte it sent is seen.
    while (readMore(fd, index)) {
    }
    return true;
}

bool ScriptedPeer::waitDone(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    // The predicate covers spurious wakeups, and also a done_ that was set before this call.
    return doneCv_.wait_for(lock, limit, [this] { return done_; });
}

// Each connection's bytes are searched separately, so text split across two connections is not
// found.
bool ScriptedPeer::waitReceived(const std::string& text, std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return receivedCv_.wait_for(lock, limit, [&] {
        for (const auto& r : received_) {
            if (r.find(text) != std::string::npos)
                return true;
        }
        return false;
    });
}

std::string ScriptedPeer::received() const {
    std::lock_guard lock(mutex_);
    std::string all;
    for (const auto& r : received_)
        all += r;
    return all;
}

std::string ScriptedPeer::receivedOn(int connection) const {
    std::lock_guard lock(mutex_);
    // An index that was never accepted gives an empty string.
    if (connection < 0 || static_cast<size_t>(connection) >= received_.size())
        return {};
    return received_[static_cast<size_t>(connection)];
}

// All connections are joined first and then split at CRLF. A tail without CRLF becomes the last
// line: "a\r\nb" gives a and b, while "a\r\n" gives only a.
std::vector<std::string> ScriptedPeer::receivedLines() const {
    const std::string all = received();
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        const size_t at = all.find("\r\n", start);
        if (at == std::string::npos)
            break;
        lines.push_back(all.substr(start, at - start));
        start = at + 2;
    }
    if (start < all.size())
        lines.push_back(all.substr(start));
    return lines;
}

int ScriptedPeer::acceptedConnections() const {
    std::lock_guard lock(mutex_);
    return accepted_;
}

bool ScriptedPeer::timedOut() const {
    std::lock_guard lock(mutex_);
    return timedOut_;
}

}  // namespace korvane::test
