/*
 * Converts between the gateway's INI section and VelmoraSectionData in both directions. Reading
 * finds account groups by their numbered "Server" keys and reads each group's fields with
 * defaults, then the numbered "IP" patterns and the switches. Writing sets the switches and
 * deletes every account group that a read would find. It then writes the accounts renumbered from
 * 1, writes the patterns, and drops pattern keys past the new list's end. Both directions test
 * whether a key is present through ValueExists, which compares the read value against a sentinel
 * default.
 */
#include "VelmoraSection.h"

#include <algorithm>
#include <array>
#include <climits>
#include <optional>
#include <set>

#include "ProfileValues.h"

namespace korvane {

namespace {

constexpr std::string_view kMissing = "~#~";
constexpr std::string_view kServer = "Server";
// The suffixes of one account group; DeleteAccountGroup removes exactly these for a number, so a
// key with any other suffix outlives its group.
constexpr std::array<std::string_view, 10> kAccountKeys = {
    "Name",      "Server", "Username", "Password",      "Port",
    "LocalPort", "Active", "UseEHLO",  "EnterPassword", "Login"};

std::string Read(const IniDocument& file, std::string_view key) {
    return file.ReadString(kVelmoraSection, key, "");
}

bool ReadFlag(const IniDocument& file, std::string_view key) {
    return Read(file, key) == "1";
}

// An account key: the account's number followed by the suffix ("1Server").
std::string Key(long long number, std::string_view suffix) {
    return std::to_string(number) + std::string(suffix);
}

// A pattern key: the prefix followed by the number ("IP1").
std::string PatternKey(std::string_view prefix, long long number) {
    return std::string(prefix) + std::to_string(number);
}

// The number of an account key as the section writes it: decimal digits without a leading zero.
std::optional<int> CanonicalNumber(std::string_view text) {
    // Rejects empty text, a leading zero and more than ten digits; ten digits still fit in long
    // long, so the INT_MAX test after the loop catches 9999999999. For example "07" is rejected
    // and "12" gives 12.
    if (text.empty() || text.size() > 10 || text.front() == '0')
        return std::nullopt;
    long long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > INT_MAX)
        return std::nullopt;
    return static_cast<int>(value);
}

std::set<int> StoredAccountNumbers(const IniDocument& file) {
    std::set<int> numbers;
    for (const std::string& key : file.KeyNames(kVelmoraSection)) {
        // A key no longer than "Server" has no number in front of it, so "Server" alone is
        // skipped.
        if (key.size() <= kServer.size())
            continue;
        const std::string_view name(key);
        // The suffix matches in any ASCII letter case, but the account is kept only when the key
        // rebuilt with "Server" is present through ValueExists.
        if (!EqualsIgnoringAsciiCase(name.substr(name.size() - kServer.size()), kServer))
            continue;
        const auto number = CanonicalNumber(name.substr(0, name.size() - kServer.size()));
        // The std::set orders the numbers and drops duplicates, so keys met as "10Server" then
        // "2Server" still give accounts in the order 2, 10.
        if (number && ValueExists(file, Key(*number, kServer)))
            numbers.insert(*number);
    }
    return numbers;
}

GatewayAccount ReadAccount(const IniDocument& file, int n, const PasswordScrambler& scrambler) {
    GatewayAccount a;
    a.Name = Read(file, Key(n, "Name"));
    a.Server = Read(file, Key(n, "Server"));
    a.Username = Read(file, Key(n, "Username"));
    // Stored scrambled; kUnscramble turns it back to the clear text kept in memory.
    a.Password = scrambler.Scramble(Read(file, Key(n, "Password")), kUnscramble);
    a.Port = file.ReadInteger(kVelmoraSection, Key(n, "Port"), 25);
    // Far beyond any port; the listener refuses it with a reason.
    const int defaultLocalPort = n <= INT_MAX - 25 ? n + 25 : INT_MAX;
    // With no stored local port the default is the account number plus 25, so account 3 listens on
    // 28; the line above caps the sum at INT_MAX instead of overflowing.
    a.LocalPort = file.ReadInteger(kVelmoraSection, Key(n, "LocalPort"), defaultLocalPort);
    a.Login = LoginFromName(Read(file, Key(n, "Login")));
    a.Active = ReadFlag(file, Key(n, "Active"));
    a.UseEHLO = ReadFlag(file, Key(n, "UseEHLO"));
    a.EnterPassword = ReadFlag(file, Key(n, "EnterPassword"));
    return a;
}

void Write(IniDocument& file, std::string_view key, std::string_view value) {
    file.SetValue(kVelmoraSection, key, value);
}

void DeleteAccountGroup(IniDocument& file, long long number) {
    for (const std::string_view suffix : kAccountKeys)
        file.DeleteKey(kVelmoraSection, Key(number, suffix));
}

void RemoveStoredAccounts(IniDocument& file) {
    // Every group the load reads goes too, also one whose "Server" key is spelt in other letter case;
    // left behind, it would come back as a further account at every start.
    const std::set<int> loaded = StoredAccountNumbers(file);
    // A pass over keys ending in "Server" in exactly this case, reading the prefix with
    // ParseProfileInteger; a prefix it rejects becomes 0. The set above is taken before anything
    // is deleted.
    for (const std::string& key : file.KeyNames(kVelmoraSection)) {
        if (key.size() < kServer.size() ||
            key.compare(key.size() - kServer.size(), kServer.size(), kServer) != 0)
            continue;
        const long long m =
            ParseProfileInteger(std::string_view(key).substr(0, key.size() - kServer.size())).value_or(0);
        // The group is deleted only when the rebuilt key number + "Server" is present, so a prefix
        // that does not read back to its own number leaves that group alone.
        if (ValueExists(file, Key(m, kServer)))
            DeleteAccountGroup(file, m);
    }
    // Then every number the load would return, which covers the suffixes in other letter case that
    // the pass above skips.
    for (const int n : loaded)
        DeleteAccountGroup(file, n);
}

}  // namespace

std::string BoolTo01(bool value) {
    return value ? "1" : "0";
}

// An enum value outside the named cases also falls through to "lPlain".
std::string LoginName(TLoginType login) {
    switch (login) {
        case TLoginType::lLogin:
            return "lLogin";
        case TLoginType::lCramMD5:
            return "lCramMD5";
        case TLoginType::lPlain:
            break;
    }
    return "lPlain";
}

TLoginType LoginFromName(std::string_view name) {
    if (name == "lLogin")
        return TLoginType::lLogin;
    if (name == "lCramMD5")
        return TLoginType::lCramMD5;
    return TLoginType::lPlain;
}

bool ValueExists(const IniDocument& file, std::string_view key) {
    return file.ReadString(kVelmoraSection, key, kMissing) != kMissing;
}

// Accounts come out in ascending number order from the set. The patterns stop at the first gap, so
// with IP1, IP2 and IP4 stored only two patterns are read.
VelmoraSectionData ReadVelmoraSection(const IniDocument& file, const PasswordScrambler& scrambler) {
    VelmoraSectionData data;
    for (const int n : StoredAccountNumbers(file))
        data.accounts.push_back(ReadAccount(file, n, scrambler));
    for (long long n = 1; ValueExists(file, PatternKey("IP", n)); ++n)
        data.patterns.push_back(Read(file, PatternKey("IP", n)));
    data.IPConfig = ReadFlag(file, "IPConfig");
    data.OnlyLocalhost = !ValueExists(file, "OnlyLocalhost") || ReadFlag(file, "OnlyLocalhost");
    data.UseProtocol = ReadFlag(file, "UseProtocol");
    data.LogTime = ReadFlag(file, "LogTime");
    data.LogDate = ReadFlag(file, "LogDate");
    return data;
}

void WriteVelmoraSection(IniDocument& file, const VelmoraSectionData& data,
                         const PasswordScrambler& scrambler) {
    Write(file, "OnlyLocalhost", BoolTo01(data.OnlyLocalhost));
    Write(file, "UseProtocol", BoolTo01(data.UseProtocol));
    Write(file, "LogTime", BoolTo01(data.LogTime));
    Write(file, "LogDate", BoolTo01(data.LogDate));
    RemoveStoredAccounts(file);
    // List position i is written as number i + 1, so three accounts stored as 2, 5 and 9 come back
    // as 1, 2 and 3.
    for (std::size_t i = 0; i < data.accounts.size(); ++i) {
        const GatewayAccount& a = data.accounts[i];
        const long long n = static_cast<long long>(i) + 1;
        Write(file, Key(n, "Name"), a.Name);
        Write(file, Key(n, "Server"), a.Server);
        Write(file, Key(n, "Username"), a.Username);
        // kScramble is the opposite direction to the kUnscramble used when reading.
        Write(file, Key(n, "Password"), scrambler.Scramble(a.Password, kScramble));
        Write(file, Key(n, "Port"), std::to_string(a.Port));
        Write(file, Key(n, "LocalPort"), std::to_string(a.LocalPort));
        Write(file, Key(n, "Active"), BoolTo01(a.Active));
        Write(file, Key(n, "UseEHLO"), BoolTo01(a.UseEHLO));
        Write(file, Key(n, "EnterPassword"), BoolTo01(a.EnterPassword));
        Write(file, Key(n, "Login"), LoginName(a.Login));
    }
    Write(file, "IPConfig", BoolTo01(data.IPConfig));
    for (std::size_t i = 0; i < data.patterns.size(); ++i)
        Write(file, PatternKey("IP", static_cast<long long>(i) + 1), data.patterns[i]);
    // Starts one past the new list and climbs while "IP" + k exists. With five patterns stored and
    // two saved, IP3 to IP5 and Type3 to Type5 are deleted; a gap stops the walk, just as it stops
    // the read.
    for (long long k = static_cast<long long>(data.patterns.size()) + 1;
         ValueExists(file, PatternKey("IP", k)); ++k) {
        file.DeleteKey(kVelmoraSection, PatternKey("IP", k));
        file.DeleteKey(kVelmoraSection, PatternKey("Type", k));
    }
}

}  // namespace korvane
