/*
 * Decides admission from three settings. With the allow-list on, an address passes when any
 * pattern admits it; otherwise OnlyLocalhost limits clients to the loopback address or lets
 * everyone in.
 */
#include "ClientFilter.h"

namespace korvane {

std::array<std::string_view, 4> SplitAddress(std::string_view text) {
    std::array<std::string_view, 4> parts;
    for (std::size_t i = 0; i < 3; ++i) {
        const std::size_t dot = text.find('.');
        // A missing dot leaves the rest unsplit, so "10.1" gives "10", two empty parts and "1".
        if (dot == std::string_view::npos)
            continue;  // this part stays empty and nothing is taken
        parts[i] = text.substr(0, dot);
        text.remove_prefix(dot + 1);
    }
    parts[3] = text;
    return parts;
}

bool PatternAdmits(std::string_view pattern, std::string_view address) {
    const auto want = SplitAddress(pattern);
    const auto have = SplitAddress(address);
    bool allEqual = true;
    for (std::size_t place = 0; place < 4; ++place) {
        if (place > 0 && allEqual && want[place] == "X")
            return true;
        if (want[place] != have[place])
            allEqual = false;
    }
    return allEqual;
}

ClientFilter::ClientFilter(FilterLog& log) : log_(log) {}

bool ClientFilter::CheckIP(const std::string& ip) {
    // An empty address is refused without a log entry. With the list on, an empty list refuses
    // everyone.
    if (ip.empty())
        return false;
    if (!IPConfig) {
        if (!OnlyLocalhost || ip == "127.0.0.1")
            return true;
        logRefusal(ip);
        return false;
    }
    for (const auto& pattern : patterns) {
        if (PatternAdmits(pattern, ip))
            return true;
    }
    logRefusal(ip);
    return false;
}

void ClientFilter::logRefusal(const std::string& ip) {
    log_.appendLine("-----");
    log_.addToLog("  Blocked IP:   " + ip);
    log_.appendLine("-----");
    // Trimmed after every refusal, so repeated refusals leave at most kLogLineLimit lines.
    log_.keepLastLines(kLogLineLimit);
}

}  // namespace korvane
