// POP3 and SMTP replies from a hostile server: the readers take any bytes, keep what they promise (a
// POP3 reply text of at most 255 bytes, an SMTP code that matches the text's start) and always end.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Console.h"
#include "EventSink.h"
#include "LeadingInt.h"
#include "LineReader.h"
#include "Replies.h"
#include "Reporter.h"
#include "RunContext.h"

namespace {

struct NoEvents : korvane::oskelt::EventSink {
    void LogEvent(korvane::oskelt::EventType, uint32_t, const std::vector<std::string>&) override {}
};

struct NoSteps : korvane::oskelt::Activity {
    void SetActivity(std::string_view) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korvane::oskelt;
    if (size < 1)
        return 0;
    const bool smtp = (data[0] & 1) != 0;
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
    size_t offset = 0;
    LineReader reader([&](char* into, size_t capacity) -> long {
        const size_t n = std::min({capacity, input.size() - offset, size_t{97}});
        std::memcpy(into, input.data() + offset, n);
        offset += n;
        return static_cast<long>(n);
    });

    PullOptions options;
    CapturingConsole console;
    NoEvents events;
    NoSteps steps;
    Reporter reporter(console, events, kLogErrors | kLogInfo);
    RunContext run{options, console, reporter, steps, {}, {}};
    for (int replies = 0; !reader.ended() && replies < 100000; ++replies) {
        if (smtp) {
            const int code = SmtpReply(reader, run);
            if (code != 0 && code != ParseLeadingInt(run.replyText))
                std::abort();
        } else {
            const bool positive = PopReply(reader, run);
            if (run.replyText.size() > kLineBufferSize - 1)
                std::abort();
            if (positive && run.replyText.size() < 3)
                std::abort();
        }
    }
    return 0;
}
