#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace korvane {

// Follows a server's byte stream and finds where each reply ends: after a line whose code is not followed by
// "-". The reply code and the count of replies let the session tell what the server answered, however its
// bytes were cut into reads.
class ReplyScanner {
public:
    struct Step {
        std::size_t consumed;  // bytes up to and including the end of a reply, or all of them
        bool replyEnded;
    };

    // Reads bytes until the next reply ends in them.
    Step scan(std::string_view bytes);

    // The first three bytes of the last line of the last whole reply (fewer for a shorter line).
    const std::string& lastCode() const { return lastCode_; }
    unsigned long completedReplies() const { return completed_; }

private:
    std::string head_;  // the first four bytes of the current line
    std::string lastCode_;
    unsigned long completed_ = 0;
};

}  // namespace korvane
