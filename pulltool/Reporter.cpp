/*
 * Failure always sets the failed flag and writes its text to standard error, and logs an event
 * only under kLogErrors. Delivered writes nothing to the console and logs only under kLogInfo.
 */
#include "Reporter.h"

#include "PullOptions.h"

namespace korvane::oskelt {

void Reporter::Failure(std::string_view errorText, uint32_t eventId,
                       const std::vector<std::string>& strings) {
    anyFailure_ = true;
    console_.Err(errorText);
    if ((eventFlags_ & kLogErrors) != 0)
        events_.LogEvent(EventType::Error, eventId, strings);
}

void Reporter::Delivered(const std::string& sender, const std::string& recipient) {
    if ((eventFlags_ & kLogInfo) != 0)
        events_.LogEvent(EventType::Information, event::kDelivered, {sender, recipient});
}

}  // namespace korvane::oskelt
