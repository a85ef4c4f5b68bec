#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace korvane {

// Severities and facilities of the syslog protocol that our programs use.
enum class SyslogSeverity { Error = 3, Warning = 4, Info = 6 };
inline constexpr int kSyslogFacilityMail = 2;

// One datagram in the form the local log daemons read from their socket:
// "<PRI>Mmm dd hh:mm:ss ident[pid]: message", the time in local time, the day padded with a blank.
std::string FormatSyslogDatagram(int facility, SyslogSeverity severity, std::time_t when,
                                 std::string_view ident, long pid, std::string_view message);

// Writes event reports to the local log daemon's datagram socket. Each report is one datagram, sent
// without waiting: when no daemon listens (or its queue is full) the report is dropped and the program
// goes on, since a missing log must never stop mail from moving. Safe to use from several threads.
class SyslogWriter {
public:
    explicit SyslogWriter(std::string ident, int facility = kSyslogFacilityMail,
                          std::string socketPath = "/dev/log");

    // False when the report could not be handed to the daemon.
    bool Write(SyslogSeverity severity, std::string_view message) const;

private:
    std::string ident_;
    int facility_;
    std::string socketPath_;
};

}  // namespace korvane
