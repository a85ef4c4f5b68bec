// POP3 and SMTP replies from a hostile server, read as the tool reads them (255-byte pieces out of a
// receive buffer fed in small receives) and checked against a plain reading of the same bytes: the whole
// input cut at each CR LF at once. Whatever arrives, the readers must agree with it, keep the reply text
// bounded and always end.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "Console.h"
#include "EventSink.h"
#include "LineReader.h"
#include "Replies.h"
#include "Reporter.h"
#include "RunContext.h"

namespace {

using korvane::oskelt::kLineBufferSize;
using korvane::oskelt::kSmtpReplyLimit;

struct NoEvents : korvane::oskelt::EventSink {
    void LogEvent(korvane::oskelt::EventType, uint32_t, const std::vector<std::string>&) override {}
};

struct NoSteps : korvane::oskelt::Activity {
    void SetActivity(const char*) override {}
};

void Check(bool holds) {
    if (!holds)
        std::abort();
}

// The received bytes as lines: a line ends at CR LF; what follows the last CR LF is a line without end.
class PlainLines {
public:
    explicit PlainLines(std::string_view input) : input_(input) {}
    struct Line {
        std::string_view text;
        bool terminated;
    };
    Line Next() {
        const std::size_t end = input_.find("\r\n", at_);
        if (end == std::string_view::npos) {
            const std::string_view rest = input_.substr(std::min(at_, input_.size()));
            at_ = input_.size();
            return {rest, false};
        }
        const std::string_view text = input_.substr(at_, end - at_);
        at_ = end + 2;
        return {text, true};
    }

private:
    std::string_view input_;
    std::size_t at_ = 0;
};

// What a reply line leaves in the text: its first 255 bytes.
std::string_view Kept(std::string_view line) {
    return line.substr(0, kLineBufferSize - 1);
}

// Whether the text begins with `word`, its letters in any case.
bool StartsWith(std::string_view text, std::string_view word) {
    if (text.size() < word.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
        if (c != word[i])
            return false;
    }
    return true;
}

// What a POP3 reply says, read off the plain line.
korvane::oskelt::PopAnswer AnswerOf(const PlainLines::Line& line) {
    using korvane::oskelt::PopAnswer;
    if (!line.terminated || StartsWith(line.text, "-err"))
        return PopAnswer::Failed;
    return StartsWith(line.text, "+ok") ? PopAnswer::Positive : PopAnswer::OutOfStep;
}

// The reply code: the C library's reading of the number at the start, held within 32 bits.
int CodeOf(const std::string& text) {
    errno = 0;
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korvane::oskelt;
    if (size < 1)
        return 0;
    const bool smtp = (data[0] & 1) != 0;
    const std::size_t chunk = 1 + (data[0] >> 1);
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::size_t offset = 0;
    LineReader reader([&](char* into, size_t capacity) -> long {
        const size_t n = std::min({capacity, input.size() - offset, chunk});
        std::memcpy(into, input.data() + offset, n);
        offset += n;
        return static_cast<long>(n);
    });
    PlainLines plain(input);

    PullOptions options;
    CapturingConsole console;
    NoEvents events;
    NoSteps steps;
    Reporter reporter(console, events, kLogErrors | kLogInfo);
    RunContext run{options, console, reporter, steps, {}, {}};
    std::string echoed;
    for (int replies = 0; !reader.ended() && replies < 100000; ++replies) {
        if (!smtp) {
            const PlainLines::Line line = plain.Next();
            const PopAnswer answer = PopReply(reader, run);
            Check(run.replyText == Kept(line.text));
            Check(answer == AnswerOf(line));
            echoed += "<< " + run.replyText + "\n";
            Check(console.out() == echoed);
            continue;
        }
        // The reply as its lines say: on while a line's fourth byte is "-", until the limit.
        std::string expected;
        bool whole = true;
        bool tooLong = false;
        for (;;) {
            const PlainLines::Line line = plain.Next();
            if (!line.terminated) {
                whole = false;
                break;
            }
            if (expected.size() + 2 + Kept(line.text).size() > kSmtpReplyLimit) {
                tooLong = true;
                break;
            }
            expected += "\r\n";
            expected += Kept(line.text);
            if (line.text.size() < 4 || line.text[3] != '-')
                break;
        }
        // What is taken for a server's closing words before it is read is a 421 reply when it is read.
        const bool closing = BeginsClosingReply(reader.Unread());
        const int code = SmtpReply(reader, run);
        Check(!closing || code == kSmtpClosing || (code == 0 && reader.ended()));
        Check(run.replyText.size() <= kSmtpReplyLimit + 64);
        if (tooLong) {
            Check(code == 0 && reader.ended());
            Check(run.replyText.compare(0, expected.size(), expected) == 0);
        } else if (whole) {
            Check(run.replyText == expected);
            Check(code == CodeOf(expected));
        } else {
            // The data ended inside the reply: no code, and nothing more to read.
            Check(code == 0 && reader.ended());
        }
    }
    return 0;
}
