#include "ClientFilter.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace korvane {
namespace {

// A log window of plain lines whose log writer puts a time header before each entry.
class FakeLog final : public FilterLog {
public:
    void appendLine(const std::string& line) override { lines.push_back(line); }
    void addToLog(const std::string& text) override {
        lines.push_back("12:34:56");
        lines.push_back("========");
        lines.push_back(text);
    }
    void keepLastLines(std::size_t count) override {
        while (lines.size() > count)
            lines.pop_front();
    }
    std::deque<std::string> lines;
};

TEST(ClientFilter, PatternTable) {
    const struct {
        const char* pattern;
        const char* address;
        bool admits;
    } cases[] = {
        {"192.168.X.0", "192.168.5.7", true},  // "X" admits whatever follows it
        {"192.168.X", "192.168.1.1", false},   // three parts: its third is empty, its fourth "X"
        {"192.X.0.0", "192.9.9.9", true},
        {"192.X", "192.1.2.3", false},
        {"10.0.0.X", "10.0.0.255", true},
        {"10.0.0.X", "10.0.1.5", false},
        {"X.1.2.3", "9.1.2.3", false},  // in the first place "X" is text
        {"X.1.2.3", "X.1.2.3", true},
        {"10.0.0.1", "10.0.0.1", true},
        {"10.0.0.1", "10.0.0.01", false},  // parts compare as text
        {"10.0.x.1", "10.0.5.1", false},   // only the capital letter is a wildcard
        {"10.0.0.1.5", "10.0.0.1", false},
        {"10.0.0.1", "10.0.0.1.5", false},
        {"", "10.0.0.1", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PatternAdmits(c.pattern, c.address), c.admits) << c.pattern << " " << c.address;
}

// The modes: list off with or without the localhost rule, list on with or without patterns.
TEST(ClientFilter, ModeTable) {
    const struct {
        bool ipConfig;
        bool onlyLocalhost;
        std::vector<std::string> patterns;
        const char* ip;
        bool admits;
        bool logged;
    } cases[] = {
        {false, true, {}, "", false, false},  // an empty address is refused without a log entry
        {true, false, {"X.X.X.X"}, "", false, false},
        {false, true, {}, "127.0.0.1", true, false},
        {false, true, {}, "127.0.1.1", false, true},  // the machine's own host address is not "127.0.0.1"
        {false, true, {}, "10.1.1.1", false, true},
        {false, false, {}, "10.1.1.1", true, false},
        {true, false, {}, "127.0.0.1", false, true},  // an empty list refuses everyone
        {true, true, {"10.1.X.X"}, "10.1.1.1", true, false},
        {true, true, {"10.1.X.X"}, "127.0.0.1", false, true},  // the localhost rule is not consulted
        {true, false, {"10.2.2.2", "10.1.1.1"}, "10.1.1.1", true, false},
    };
    for (const auto& c : cases) {
        FakeLog log;
        ClientFilter filter(log);
        filter.IPConfig = c.ipConfig;
        filter.OnlyLocalhost = c.onlyLocalhost;
        filter.patterns = c.patterns;
        EXPECT_EQ(filter.CheckIP(c.ip), c.admits) << c.ip;
        EXPECT_EQ(!log.lines.empty(), c.logged) << c.ip;
    }
}

// Unless the user chose otherwise, only this machine may connect.
TEST(ClientFilter, DefaultAdmitsOnlyThisMachine) {
    FakeLog log;
    ClientFilter filter(log);
    EXPECT_TRUE(filter.CheckIP("127.0.0.1"));
    EXPECT_FALSE(filter.CheckIP("192.168.1.20"));
}

// The refusal block: a separator, the blocked address as a log entry with its header, a separator; the log
// keeps its last 3000 lines.
TEST(ClientFilter, RefusalBlockInTheLog) {
    FakeLog log;
    for (int i = 0; i < 2999; ++i)
        log.lines.push_back("old " + std::to_string(i));
    ClientFilter filter(log);
    EXPECT_FALSE(filter.CheckIP("10.9.8.7"));
    ASSERT_EQ(log.lines.size(), 3000u);
    const std::vector<std::string> tail(log.lines.end() - 5, log.lines.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"-----", "12:34:56", "========", "  Blocked IP:   10.9.8.7",
                                              "-----"}));
    EXPECT_EQ(log.lines.front(), "old 4");
}

}  // namespace
}  // namespace korvane
