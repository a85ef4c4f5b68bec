#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace korvane {

// The head of an HTTP answer, read one header line at a time as the server sends it. A new status line
// starts the head afresh, since interim answers (100 Continue) come before the real one.
class ResponseHead {
public:
    // Takes one header line with or without its line end. Returns true for the empty line that ends a head.
    bool addLine(std::string_view line);

    const std::string& statusLine() const { return statusLine_; }  // "HTTP/1.1 404 Not Found"
    int status() const { return status_; }                         // 0 when the status line had none
    bool success() const { return status_ >= 200 && status_ < 300; }
    // The body length the server announced; 0 when it announced none or an unreadable one.
    std::int64_t announcedLength() const { return announced_; }
    const std::string& contentType() const { return contentType_; }

private:
    std::string statusLine_;
    int status_ = 0;
    std::int64_t announced_ = 0;
    std::string contentType_;
};

}  // namespace korvane
