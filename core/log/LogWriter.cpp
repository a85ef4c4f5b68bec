#include "LogWriter.h"

namespace korvane {

namespace {

std::string Format(std::time_t when, const char* format) {
    std::tm local{};
    localtime_r(&when, &local);
    char buffer[32];
    const std::size_t n = std::strftime(buffer, sizeof buffer, format, &local);
    return std::string(buffer, n);
}

// The line as the log keeps it: at most kLogLineBytes of it, cut where no UTF-8 character is split, and what
// was left out.
std::string LogLine(std::string_view line) {
    if (line.size() <= kLogLineBytes)
        return std::string(line);
    std::size_t kept = kLogLineBytes;
    for (int back = 0; back < 3 && (static_cast<unsigned char>(line[kept]) & 0xC0) == 0x80; ++back)
        --kept;
    std::string bounded(line.substr(0, kept));
    bounded += " ... [cut, " + std::to_string(line.size()) + " bytes in all]";
    return bounded;
}

}  // namespace

std::string LogDateText(std::time_t when) {
    return Format(when, "%m/%d/%Y");
}
std::string LogTimeText(std::time_t when) {
    return Format(when, "%H:%M:%S");
}

// With the data log on there are thousands of entries a second, nearly all within the same second as the
// entry before them.
const LogWriter::Stamp& LogWriter::stamp(std::time_t when) {
    if (!stamp_ || stamp_->when != when)
        stamp_ = Stamp{when, LogDateText(when), LogTimeText(when)};
    return *stamp_;
}

void LogWriter::AddToLog(const std::string& text) {
    std::string entry;
    if (state_.LogDate || state_.LogTime) {
        const Stamp& now = stamp(now_());
        if (state_.LogDate && state_.LogTime) {
            entry = now.date + " " + now.time + "\r" + std::string(19, '=') + "\r";
        } else if (state_.LogDate) {
            entry = now.date + "\r" + std::string(10, '=') + "\r";
        } else {
            entry = now.time + "\r" + std::string(8, '=') + "\r";
        }
    }
    entry += text;
    entry += '\r';

    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t cr = entry.find('\r'); cr != std::string::npos; cr = entry.find('\r', start)) {
        pump_.run();
        lines.push_back(LogLine(std::string_view(entry).substr(start, cr - start)));
        start = cr + 1;
    }
    append(std::move(lines));
    // Unattended runs log for weeks; the limit keeps memory bounded.
    applyLimit();
}

void LogWriter::SMTPGatewayData(bool client, std::string_view data) {
    if (!state_.UseProtocol)
        return;
    std::string text = client ? "Client:  " : "Server:  ";
    text += data;
    const std::size_t lineEnd = text.find("\r\n");
    if (lineEnd != std::string::npos)
        text.erase(lineEnd, 2);
    AddToLog(text);
}

void LogWriter::appendDirect(const std::vector<std::string>& lines) {
    append(lines);
}

void LogWriter::append(std::vector<std::string> lines) {
    if (echo_)
        echo_(lines);
    buffer_.append(std::move(lines));
}

}  // namespace korvane
