/*
 * Builds each event report as text led by its id in hex, and sends it through the one syslog
 * writer made at construction, with a severity taken from the event's type.
 */
#include "SyslogEventSink.h"

#include <cstdio>

#include "ProgramNames.h"

namespace korvane::oskelt {

SyslogEventSink::SyslogEventSink(std::string socketPath)
    : writer_(names::kOskelt, kSyslogFacilityMail, std::move(socketPath)) {}

std::string SyslogEventSink::ReportText(uint32_t id, const std::vector<std::string>& strings) {
    char prefix[16];
    // "0x", eight hex digits and ": " make 12 characters plus the terminator, so 16 bytes always
    // hold the prefix.
    std::snprintf(prefix, sizeof prefix, "0x%08X: ", static_cast<unsigned>(id));
    return prefix + FormatEventMessage(id, strings);
}

void SyslogEventSink::LogEvent(EventType type, uint32_t id, const std::vector<std::string>& strings) {
    // Only Error maps to the error severity; every other event type goes out as info.
    const SyslogSeverity severity = type == EventType::Error ? SyslogSeverity::Error : SyslogSeverity::Info;
    writer_.Write(severity, ReportText(id, strings));
}

}  // namespace korvane::oskelt
