#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace korvane {

// The log's lines, the master copy that the log page shows. A line is plain bytes and may hold a line
// feed: only a carriage return ends a log line.
class LogBuffer {
public:
    struct Observer {
        std::function<void(std::size_t count)> appended;
        std::function<void(std::size_t count)> droppedFromFront;
        std::function<void()> cleared;
    };

    void setObserver(Observer observer) { observer_ = std::move(observer); }

    void append(std::vector<std::string> lines);
    // Drops the oldest lines until at most `maxLines` remain.
    void limitTo(std::size_t maxLines);
    void clear();

    std::size_t size() const { return lines_.size(); }
    const std::deque<std::string>& lines() const { return lines_; }

private:
    std::deque<std::string> lines_;
    Observer observer_;
};

}  // namespace korvane
