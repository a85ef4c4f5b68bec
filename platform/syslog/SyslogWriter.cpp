/*
 * Formats syslog datagrams in the traditional local form and sends each one from a fresh datagram
 * socket to the configured path. FormatSyslogDatagram builds the text. Write builds the address,
 * formats the text with the current time and process id, and sends it once, retrying only when the
 * call is interrupted.
 */
#include "SyslogWriter.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace korvane {

std::string FormatSyslogDatagram(int facility, SyslogSeverity severity, std::time_t when,
                                 std::string_view ident, long pid, std::string_view message) {
    // Month names are fixed by the protocol, whatever the locale says.
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm local{};
    localtime_r(&when, &local);
    char head[64];
    // The priority is the facility times eight plus the severity: the mail facility 2 with Error 3
    // gives "<19>".
    std::snprintf(head, sizeof head, "<%d>%s %2d %02d:%02d:%02d ", facility * 8 + static_cast<int>(severity),
                  kMonths[local.tm_mon % 12], local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    std::string datagram = head;
    datagram.append(ident);
    datagram += '[' + std::to_string(pid) + "]: ";
    datagram.append(message);
    return datagram;
}

SyslogWriter::SyslogWriter(std::string ident, int facility, std::string socketPath)
    : ident_(std::move(ident)), facility_(facility), socketPath_(std::move(socketPath)) {}

bool SyslogWriter::Write(SyslogSeverity severity, std::string_view message) const {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (socketPath_.size() >= sizeof address.sun_path)
        return false;
    // This copies the terminating zero too; the length check above leaves room for it.
    std::memcpy(address.sun_path, socketPath_.c_str(), socketPath_.size() + 1);

    const std::string datagram = FormatSyslogDatagram(facility_, severity, std::time(nullptr), ident_,
                                                      static_cast<long>(::getpid()), message);
    // A socket per report: reports are rare, and nothing is shared between the threads that write them.
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    ssize_t sent;
    // Only an interrupted call is retried. MSG_DONTWAIT makes a full daemon queue fail at once
    // instead of blocking.
    do {
        sent = ::sendto(fd, datagram.data(), datagram.size(), MSG_DONTWAIT | MSG_NOSIGNAL,
                        reinterpret_cast<const sockaddr*>(&address), sizeof address);
    } while (sent < 0 && errno == EINTR);
    ::close(fd);
    // Anything short of the whole datagram counts as failure.
    return sent == static_cast<ssize_t>(datagram.size());
}

}  // namespace korvane
