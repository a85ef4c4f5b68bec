/*
 * Keeps the log's lines in a deque and notifies an optional observer after each change, so a
 * callback already sees the new contents through lines(). A callback that is not set is skipped.
 */
#include "LogBuffer.h"

#include <iterator>

namespace korvane {

void LogBuffer::append(std::vector<std::string> lines) {
    lines_.insert(lines_.end(), std::make_move_iterator(lines.begin()), std::make_move_iterator(lines.end()));
    if (observer_.appended)
        observer_.appended(lines.size());
}

void LogBuffer::limitTo(std::size_t maxLines) {
    if (lines_.size() <= maxLines)
        return;
    // Example: 3005 lines with a limit of 3000 drops the first 5 and reports 5.
    const std::size_t excess = lines_.size() - maxLines;
    lines_.erase(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(excess));
    if (observer_.droppedFromFront)
        observer_.droppedFromFront(excess);
}

void LogBuffer::clear() {
    lines_.clear();
    if (observer_.cleared)
        observer_.cleared();
}

}  // namespace korvane
