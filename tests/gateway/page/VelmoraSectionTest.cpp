// The gateway's settings section as data: what a stored section reads as, and what a save leaves in it.
#include <gtest/gtest.h>

#include "IniDocument.h"
#include "PageHarness.h"
#include "VelmoraSection.h"

namespace korvane {
namespace {

using test::kPageTestMachine;
using test::Section;

// One scrambler built from the test machine's value both unscrambles on every read and scrambles
// the passwords the tests write, so a value scrambled here comes back as plain text through
// ReadVelmoraSection.
const PasswordScrambler kScrambler{kPageTestMachine};

// Parses the given text and reads the section from the parsed document with the shared scrambler,
// so each case starts from text alone and needs no file on disk.
VelmoraSectionData Read(const std::string& text) {
    return ReadVelmoraSection(IniDocument::Parse(text), kScrambler);
}

// Keeps only each account's Server, in the order the read returned the accounts, so a whole list
// of accounts can be compared in one expectation.
std::vector<std::string> Servers(const VelmoraSectionData& data) {
    std::vector<std::string> servers;
    for (const auto& a : data.accounts)
        servers.push_back(a.Server);
    return servers;
}

TEST(VelmoraSection, AccountValuesAndTheirDefaults) {
    // Account 1 sets every key and gets each value back as written. Accounts 2 and 3 show the
    // fallbacks used when a value is missing or unusable.
    const auto data = Read(Section(
        {"1Name=01022006101112", "1Server=smtp.example.org", "1Username=alice",
         "1Password=" + kScrambler.Scramble("pw; with=odd.chars", kScramble), "1Port=587", "1LocalPort=2525",
         "1Login=lCramMD5", "1Active=1", "1UseEHLO=1", "1EnterPassword=1", "2Server=b.example", "2Port=abc",
         "2Login=LLOGIN", "2Active=true", "2UseEHLO= 1", "3Server=c", "3Login=lLogin", "3Active=0"}));
    ASSERT_EQ(data.accounts.size(), 3u);
    const GatewayAccount& a = data.accounts[0];
    EXPECT_EQ(a.Name, "01022006101112");
    EXPECT_EQ(a.Username, "alice");
    // The password holds ';' and '=', and it still comes back byte for byte because it is stored
    // scrambled and unscrambled on read.
    EXPECT_EQ(a.Password, "pw; with=odd.chars");
    EXPECT_EQ(a.Port, 587);
    EXPECT_EQ(a.LocalPort, 2525);
    EXPECT_EQ(a.Login, TLoginType::lCramMD5);
    EXPECT_TRUE(a.Active && a.UseEHLO && a.EnterPassword);

    const GatewayAccount& b = data.accounts[1];
    EXPECT_EQ(b.Name, "");
    // "abc" does not parse as a number, so the port falls back to 25.
    EXPECT_EQ(b.Port, 25) << "a port that is no number";
    // A missing local port defaults to 25 plus the account's number: account 2 gets 27 and account
    // 3 gets 28.
    EXPECT_EQ(b.LocalPort, 27) << "account 2 without a local port";
    EXPECT_EQ(b.Login, TLoginType::lPlain) << "the method's name in other letter case";
    EXPECT_FALSE(b.Active) << "only exactly 1 is true";
    // "2UseEHLO= 1" has a leading space, so it is not exactly 1 and reads as false.
    EXPECT_FALSE(b.UseEHLO);
    EXPECT_EQ(data.accounts[2].Login, TLoginType::lLogin);
    EXPECT_EQ(data.accounts[2].LocalPort, 28);
}

TEST(VelmoraSection, WhichAccountGroupsLoad) {
    // Each case gives section lines and the servers the read should return. Accounts come from the
    // number in front of the key and are sorted by that number, so 10 follows 2. Gaps are skipped.
    // A prefix with a leading zero, a zero, a minus sign or too many digits makes no account.
    const struct {
        const char* name;
        std::vector<std::string> lines;
        std::vector<std::string> servers;
    } cases[] = {
        {"a gap loses no account", {"1Server=a", "2Server=b", "4Server=d"}, {"a", "b", "d"}},
        {"numbering order, not file order", {"2Server=b", "10Server=j", "1Server=a"}, {"a", "b", "j"}},
        {"an empty server still makes an account", {"1Server="}, {""}},
        {"the sentinel value counts as missing", {"1Server=~#~", "2Server=b"}, {"b"}},
        {"a leading zero is no account number", {"07Server=x", "1Server=a"}, {"a"}},
        {"key names in any case", {"1SERVER=a", "2server=b"}, {"a", "b"}},
        {"no number at all", {"Server=x", "xServer=y", "0Server=z", "-1Server=w"}, {}},
        {"beyond the number range", {"99999999999Server=x"}, {}},
    };
    for (const auto& c : cases) {
        // One test body runs every case, so the trace names the failing case in the message.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Servers(Read(Section(c.lines))), c.servers);
    }
}

// The default follows the number stored in the file, not the account's place in the list. Account
// 4 is second in the list, yet its default is 25 + 4 = 29, not 27.
TEST(VelmoraSection, LocalPortDefaultFollowsTheStoredNumber) {
    const auto data = Read(Section({"1Server=a", "4Server=d"}));
    ASSERT_EQ(data.accounts.size(), 2u);
    EXPECT_EQ(data.accounts[0].LocalPort, 26);
    EXPECT_EQ(data.accounts[1].LocalPort, 29);
}

TEST(VelmoraSection, Switches) {
    const struct {
        const char* name;
        std::string text;
        // Only OnlyLocalhost defaults to true when its key or the whole file is missing. An
        // explicit 0 overrides that default. Values like "true" and "yes" count as false for every
        // switch.
        bool onlyLocalhost, useProtocol, logTime, logDate, ipConfig;
    } cases[] = {
        {"no file: only this machine may connect", "", true, false, false, false, false},
        {"missing key: only this machine", Section({"UseProtocol=1"}), true, true, false, false, false},
        {"a stored 0 is the user's choice", Section({"OnlyLocalhost=0", "LogTime=1", "LogDate=1"}), false,
         false, true, true, false},
        {"only exactly 1", Section({"OnlyLocalhost=true", "IPConfig=1", "UseProtocol=yes"}), false, false,
         false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto data = Read(c.text);
        EXPECT_EQ(data.OnlyLocalhost, c.onlyLocalhost);
        EXPECT_EQ(data.UseProtocol, c.useProtocol);
        EXPECT_EQ(data.LogTime, c.logTime);
        EXPECT_EQ(data.LogDate, c.logDate);
        EXPECT_EQ(data.IPConfig, c.ipConfig);
    }
}

TEST(VelmoraSection, PatternsStopAtTheFirstMissingNumber) {
    // Patterns are read from IP1 upward and stop at the first missing number, so IP4 is never read
    // once IP3 is absent. Account groups behave differently and skip gaps. The values are kept as
    // written, "X" included.
    EXPECT_EQ(Read(Section({"IP1=10.0.0.1", "IP2=192.168.X", "IP4=1.2.3.4"})).patterns,
              (std::vector<std::string>{"10.0.0.1", "192.168.X"}));
}

// Every field differs from its read default (port 587, local port 2500, Active and EnterPassword
// set). Name and Username are built from the server, so each written line can be traced back to
// its account. UseEHLO is left at its default and is saved as 0.
GatewayAccount Account(const std::string& server, const std::string& password = "") {
    GatewayAccount a;
    a.Name = "id-" + server;
    a.Server = server;
    a.Username = "u-" + server;
    a.Password = password;
    a.Port = 587;
    a.LocalPort = 2500;
    a.Login = TLoginType::lLogin;
    a.Active = true;
    a.EnterPassword = true;
    return a;
}

// Parses the earlier file text, applies the save to it and serializes the result. This lets a test
// check a save into an empty file or a merge into existing lines.
std::string Write(const std::string& before, const VelmoraSectionData& data) {
    IniDocument file = IniDocument::Parse(before);
    WriteVelmoraSection(file, data, kScrambler);
    return file.Serialize();
}

TEST(VelmoraSection, SaveWritesEveryAccountWithItsPasswordScrambled) {
    VelmoraSectionData data;
    data.accounts = {Account("a.example", "geheim"), Account("b.example")};
    data.OnlyLocalhost = false;
    data.LogDate = true;
    data.IPConfig = true;
    data.patterns = {"10.0.X"};
    const std::string saved = Write("", data);
    const std::string scrambled = kScrambler.Scramble("geheim", kScramble);
    // The expected text fixes the write order: the switches, then each account's keys in one fixed
    // order, then IPConfig and the patterns. Every line ends in CR LF, and an empty password is
    // written as an empty value.
    EXPECT_EQ(saved,
              "[Velmora]\r\nOnlyLocalhost=0\r\nUseProtocol=0\r\nLogTime=0\r\nLogDate=1\r\n"
              "1Name=id-a.example\r\n1Server=a.example\r\n1Username=u-a.example\r\n1Password=" +
                  scrambled +
                  "\r\n1Port=587\r\n1LocalPort=2500\r\n1Active=1\r\n1UseEHLO=0\r\n1EnterPassword=1\r\n"
                  "1Login=lLogin\r\n"
                  "2Name=id-b.example\r\n2Server=b.example\r\n2Username=u-b.example\r\n2Password=\r\n"
                  "2Port=587\r\n2LocalPort=2500\r\n2Active=1\r\n2UseEHLO=0\r\n2EnterPassword=1\r\n"
                  "2Login=lLogin\r\n"
                  "IPConfig=1\r\nIP1=10.0.X\r\n");
    // The plain password appears nowhere in the saved text. Reading that text back restores the
    // password, which shows the save scrambles in a way the read undoes.
    EXPECT_EQ(saved.find("geheim"), std::string::npos);
    EXPECT_EQ(Read(saved).accounts[0].Password, "geheim");
}

TEST(VelmoraSection, SaveRemovesWhatTheListNoLongerHas) {
    VelmoraSectionData data;
    data.accounts = {Account("a"), Account("b")};
    data.patterns = {"1.1.1.1", "2.2.2.2"};
    // The old text has group 4, which the data lacks, and IP3 to IP5 beyond its two patterns. It
    // also has keys the section code must leave alone: a "07" prefix, a key that only begins with
    // a known name, Type7 with no IP7, and 4Server under [Other].
    const std::string before =
        Section({"1Server=a", "1Name=x", "2Server=b", "4Server=d", "4Name=n4", "4Password=p", "07Server=kept",
                 "07Name=kept", "1server_note=kept", "IP1=a", "IP2=b", "IP3=c", "IP4=d", "IP5=e", "Type3=t",
                 "Type5=t", "Type7=kept", "[Other]", "4Server=kept"});
    const IniDocument after = IniDocument::Parse(Write(before, data));
    // The Type keys go with the patterns of the same number that the save drops.
    for (const char* gone : {"4Server", "4Name", "4Password", "IP3", "IP4", "IP5", "Type3", "Type5"})
        EXPECT_FALSE(after.Value(kVelmoraSection, gone)) << gone;
    for (const char* kept : {"07Server", "07Name", "1server_note", "Type7"})
        EXPECT_TRUE(after.Value(kVelmoraSection, kept)) << kept;
    EXPECT_EQ(after.Value("Other", "4Server"), "kept");
    // IP2 still exists but now holds the new list's second pattern.
    EXPECT_EQ(after.Value(kVelmoraSection, "IP2"), "2.2.2.2");
    // Reading the saved text back finds exactly the two accounts of the data, so group 4 does not
    // come back.
    EXPECT_EQ(Servers(Read(after.Serialize())), (std::vector<std::string>{"a", "b"}));
}

// The section among many others in a file kept by hand: a comment and a blank line in it, keys in other
// letter case, the section once more further down. A save changes the section's own keys only; every other
// line keeps its bytes and its place.
TEST(VelmoraSection, SaveKeepsEveryOtherLineInItsPlace) {
    // The lines before the section end in a bare LF or a bare CR. The expected text shows each of
    // them ending in CR LF after the save.
    std::string before = "; kept by hand\n[Language]\rDllName=x.dll\r";
    // Three sections in front of the one being saved put it in the middle of the file.
    for (int i = 0; i < 3; ++i)
        before += "[AC: u" + std::to_string(i) + "@pop]\r\nEnabled=1\r\n";
    // Keys that remain are updated where they stand and in their own spelling, like onlylocalhost
    // and IP1. The account keys are dropped and written afresh at the end of the section. Group 2,
    // IP2 and Type2, which the data does not hold, are removed. The comment line stays where it
    // is.
    before +=
        "[Velmora]\r\n"
        "onlylocalhost=1\r\n"
        "1Server=old\r\n"
        "; my server\r\n"
        "1name=kept spelling\r\n"
        "2SERVER=two\r\n"
        "2Port=25\r\n"
        "IP1=10.0.0.1\r\n"
        "Type1=t\r\n"
        "IP2=10.0.0.2\r\n"
        "Type2=t\r\n";
    // What follows the section, down to a last line without its end.
    const std::string below =
        "\r\n"
        "[Timer]\r\n"
        "Interval=60\r\n"
        "[VELMORA]\r\n"
        "1Server=second block\r\n"
        "[Form]\r\n"
        "PageIndex=1";
    // The text after the section includes a second [VELMORA] block, which the save leaves as it
    // is. The file's last line, which has no line end, gains a CR LF in the output.
    before += below;
    VelmoraSectionData data;
    data.accounts = {Account("a")};
    data.patterns = {"127.0.0.1"};
    EXPECT_EQ(Write(before, data),
              "; kept by hand\r\n"
              "[Language]\r\n"
              "DllName=x.dll\r\n"
              "[AC: u0@pop]\r\n"
              "Enabled=1\r\n"
              "[AC: u1@pop]\r\n"
              "Enabled=1\r\n"
              "[AC: u2@pop]\r\n"
              "Enabled=1\r\n"
              "[Velmora]\r\n"
              "onlylocalhost=1\r\n"
              "; my server\r\n"
              "IP1=127.0.0.1\r\n"
              "Type1=t\r\n"
              "UseProtocol=0\r\n"
              "LogTime=0\r\n"
              "LogDate=0\r\n"
              "1Name=id-a\r\n"
              "1Server=a\r\n"
              "1Username=u-a\r\n"
              "1Password=\r\n"
              "1Port=587\r\n"
              "1LocalPort=2500\r\n"
              "1Active=1\r\n"
              "1UseEHLO=0\r\n"
              "1EnterPassword=1\r\n"
              "1Login=lLogin\r\n"
              "IPConfig=0\r\n" +
                  below + "\r\n");
}

// Numbering gaps, and a group whose server key is spelt in capitals, which the save must remove as well or
// it would come back as one more account at every start.
TEST(VelmoraSection, LoadThenSaveKeepsEveryAccount) {
    // Only groups 1, 3 and 5 exist, so the save has to renumber them while keeping every value.
    const std::string before =
        Section({"OnlyLocalhost=0", "1Server=a", "1Username=x", "1Active=1", "3SERVER=c", "3Username=z",
                 "3LocalPort=40", "5Server=e", "IP1=1.2.3.4"});
    const auto loaded = Read(before);
    const auto reloaded = Read(Write(before, loaded));
    EXPECT_EQ(Servers(reloaded), (std::vector<std::string>{"a", "c", "e"}));
    // Account c is saved under a new number but keeps its stored local port of 40.
    EXPECT_EQ(reloaded.accounts[1].LocalPort, 40);
    // Account e was number 5 and was read with the default 25 + 5 = 30. Saved as account 3, its
    // own default would be 28, so 30 must be written down explicitly.
    EXPECT_EQ(reloaded.accounts[2].LocalPort, 30) << "the default of its old number, now written down";
    EXPECT_FALSE(reloaded.OnlyLocalhost);
    // The patterns and OnlyLocalhost=0 survive the load and save unchanged.
    EXPECT_EQ(reloaded.patterns, loaded.patterns);
}

}  // namespace
}  // namespace korvane
