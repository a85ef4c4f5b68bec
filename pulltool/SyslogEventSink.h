#pragma once

#include <string>

#include "EventSink.h"
#include "SyslogWriter.h"

namespace korvane::oskelt {

// Event reports as syslog datagrams with the identifier "Oskelt" and the mail facility. The id leads the
// text ("0xC0000101: Unable to connect ..."), so a report can be found by its id in any log.
class SyslogEventSink : public EventSink {
public:
    explicit SyslogEventSink(std::string socketPath = "/dev/log");
    void LogEvent(EventType type, uint32_t id, const std::vector<std::string>& strings) override;

    static std::string ReportText(uint32_t id, const std::vector<std::string>& strings);

private:
    SyslogWriter writer_;
};

}  // namespace korvane::oskelt
