/*
 * Finds where each server reply ends, across reads: head_ keeps the current line's first four
 * bytes, then memchr jumps to its LF; a line without '-' fourth ends the reply, recording its code
 * and count.
 */
#include "ReplyScanner.h"

#include <cstring>

namespace korvane {

ReplyScanner::Step ReplyScanner::scan(std::string_view bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        if (head_.size() < 4) {
            const char c = bytes[at++];
            if (c != '\n') {
                head_ += c;
                continue;
            }
        } else {
            const void* lf = std::memchr(bytes.data() + at, '\n', bytes.size() - at);
            if (lf == nullptr)
                return {bytes.size(), false};
            at = static_cast<std::size_t>(static_cast<const char*>(lf) - bytes.data()) + 1;
        }
        // A line ended at `at`.
        const bool continues = head_.size() >= 4 && head_[3] == '-';
        const std::string code = head_.substr(0, 3);
        head_.clear();
        if (!continues) {
            lastCode_ = code;
            ++completed_;
            // Stops at the first ended reply, so each one is seen separately.
            return {at, true};
        }
    }
    return {bytes.size(), false};
}

}  // namespace korvane
