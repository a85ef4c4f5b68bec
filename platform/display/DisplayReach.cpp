/*
 * Decides whether a display server answers by turning the DISPLAY, WAYLAND_DISPLAY and
 * XDG_RUNTIME_DIR values into socket addresses and trying to connect to them. X11AddressOf turns
 * an X display name into an abstract socket and socket file, a lone socket file, or a TCP host and
 * port, and WaylandSocketOf places a Wayland name in the runtime folder. DisplayReachable tries
 * Wayland first and X11 second. Every attempt goes through ConnectsBy, a non-blocking connect
 * polled against one deadline that is computed once, so all attempts together stay within the
 * caller's limit.
 */
#include "DisplayReach.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace korvane {

namespace {

using Clock = std::chrono::steady_clock;

// An unset variable gives an empty string, which the callers read as "no display of that kind".
std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

bool AllDigits(const std::string& text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Connects without blocking longer than until `deadline`; true when the peer accepted.
bool ConnectsBy(int fd, const sockaddr* address, socklen_t length, Clock::time_point deadline) {
    if (::connect(fd, address, length) == 0)
        return true;
    // EINPROGRESS means the non-blocking connect goes on in the background, so its outcome is
    // awaited by polling for writability; any other error fails at once.
    if (errno != EINPROGRESS && errno != EINTR)
        return false;
    for (;;) {
        // A deadline already passed gives a negative count, which is clamped to 0 so that poll
        // returns at once; a negative poll timeout would wait with no end.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd writable{fd, POLLOUT, 0};
        const int ready = ::poll(&writable, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
        if (ready < 0 && errno == EINTR)
            continue;
        // 0 means the deadline passed, and a negative result is a poll error other than an
        // interruption.
        if (ready <= 0)
            return false;
        int error = 0;
        socklen_t size = sizeof error;
        // Writability only says the connect finished; SO_ERROR holds its result, such as a refusal
        // from a stale socket whose server is gone.
        return ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
    }
}

bool UnixSocketAnswers(const std::string& name, bool abstract, Clock::time_point deadline) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // An abstract name begins with a zero byte, which the zeroed sun_path already holds, so the
    // name is copied in one byte further on.
    const std::size_t offset = abstract ? 1 : 0;
    // For a file path this leaves room for the terminating zero, and for an abstract name room for
    // the leading zero byte.
    if (name.empty() || name.size() + offset >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path + offset, name.data(), name.size());
    // An abstract name counts exactly its bytes, since trailing zeros would become part of the
    // name; a path counts its terminating zero. For abstract "/tmp/.X11-unix/X0" that is the path
    // offset plus 1 plus 17.
    const auto length =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + name.size() + (abstract ? 0 : 1));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool answers = ConnectsBy(fd, reinterpret_cast<const sockaddr*>(&address), length, deadline);
    ::close(fd);
    return answers;
}

bool TcpPortAnswers(const std::string& host, int port, Clock::time_point deadline) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0)
        return false;
    bool answers = false;
    // Each resolved address is tried in turn until one answers, all of them against the same
    // deadline.
    for (const addrinfo* entry = found; entry != nullptr && !answers; entry = entry->ai_next) {
        const int fd = ::socket(entry->ai_family, entry->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0)
            continue;
        answers = ConnectsBy(fd, entry->ai_addr, entry->ai_addrlen, deadline);
        ::close(fd);
    }
    ::freeaddrinfo(found);
    return answers;
}

bool X11Answers(const std::string& display, Clock::time_point deadline) {
    const auto address = X11AddressOf(display);
    if (!address)
        return false;
    // When the abstract socket does not answer, the socket file is tried; a local address never
    // falls back to TCP.
    if (!address->abstractSocket.empty() && UnixSocketAnswers(address->abstractSocket, true, deadline))
        return true;
    if (!address->socketFile.empty())
        return UnixSocketAnswers(address->socketFile, false, deadline);
    return TcpPortAnswers(address->host, address->port, deadline);
}

}  // namespace

DisplaySettings DisplaySettingsFromEnvironment() {
    return {Variable("DISPLAY"), Variable("WAYLAND_DISPLAY"), Variable("XDG_RUNTIME_DIR")};
}

std::optional<X11Address> X11AddressOf(const std::string& display) {
    // The last colon is taken, so colons inside an IPv6 host stay in the host part. For
    // "localhost:10.0" the host is "localhost", the number "10" and the port 6010.
    const std::size_t colon = display.rfind(':');
    if (colon == std::string::npos)
        return std::nullopt;
    std::string host = display.substr(0, colon);
    const std::string rest = display.substr(colon + 1);
    const std::size_t dot = rest.find('.');
    const std::string number = rest.substr(0, dot);
    // At most five digits keeps std::stoi and the port sum within int. A screen part, when
    // present, must be digits, so ":0." is refused.
    if (!AllDigits(number) || number.size() > 5 ||
        (dot != std::string::npos && !AllDigits(rest.substr(dot + 1))))
        return std::nullopt;
    X11Address address;
    // A full socket path, as some systems hand out.
    if (!host.empty() && host.front() == '/') {
        address.socketFile = host;
        return address;
    }
    std::string protocol;
    if (const std::size_t slash = host.find('/'); slash != std::string::npos) {
        protocol = host.substr(0, slash);
        host = host.substr(slash + 1);
    }
    if (protocol != "" && protocol != "unix" && protocol != "tcp" && protocol != "inet" &&
        protocol != "inet6")
        return std::nullopt;
    // ":0" and "unix:0" both count as local and give "/tmp/.X11-unix/X0", used both as the
    // abstract name and as the socket file.
    const bool local = protocol == "unix" || (protocol.empty() && (host.empty() || host == "unix"));
    if (local) {
        // "unix/" with a named host other than "unix" is refused.
        if (protocol == "unix" && !host.empty() && host != "unix")
            return std::nullopt;
        address.socketFile = "/tmp/.X11-unix/X" + number;
        address.abstractSocket = address.socketFile;
        return address;
    }
    // An address in brackets is IPv6.
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    // "tcp/:1" gives localhost on port 6001.
    address.host = host.empty() ? "localhost" : host;
    address.port = 6000 + std::stoi(number);
    return address;
}

std::string WaylandSocketOf(const std::string& wayland, const std::string& runtimeFolder) {
    if (wayland.empty())
        return {};
    // An absolute name is used as it is; a relative name needs an absolute runtime folder, and
    // otherwise there is no Wayland socket to try.
    if (wayland.front() == '/')
        return wayland;
    if (runtimeFolder.empty() || runtimeFolder.front() != '/')
        return {};
    return runtimeFolder + "/" + wayland;
}

bool DisplayReachable(const DisplaySettings& settings, std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    const std::string wayland = WaylandSocketOf(settings.wayland, settings.runtimeFolder);
    // A Wayland socket that does not answer falls through to X11.
    if (!wayland.empty() && UnixSocketAnswers(wayland, false, deadline))
        return true;
    return !settings.x11.empty() && X11Answers(settings.x11, deadline);
}

}  // namespace korvane
