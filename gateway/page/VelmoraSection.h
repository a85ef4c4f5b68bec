#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "GatewayAccount.h"
#include "IniDocument.h"
#include "ScramblePassword.h"
#include "SharedTypes.h"

namespace korvane {

inline constexpr std::string_view kVelmoraSection = "Velmora";

// What the gateway's settings section holds: the accounts in list order (passwords in clear text), the
// client filter's switches and patterns, and the data-logging and log-header switches.
struct VelmoraSectionData {
    std::vector<GatewayAccount> accounts;
    bool OnlyLocalhost = true;
    bool UseProtocol = false;
    bool LogTime = false;
    bool LogDate = false;
    bool IPConfig = false;
    std::vector<std::string> patterns;
};

// The section's Booleans are "1" or "0"; only exactly "1" reads as true.
std::string BoolTo01(bool value);
// The stored name of a login method, and back: only the exact names of LOGIN and CRAM-MD5 give those
// methods, every other text gives PLAIN.
std::string LoginName(TLoginType login);
TLoginType LoginFromName(std::string_view name);

// A key counts as present unless it reads as the sentinel "~#~", so a key stored with that very value
// counts as missing.
bool ValueExists(const IniDocument& file, std::string_view key);

// Reads the section. Accounts are the groups of keys n + "Server", n + "Name", ... for every n (decimal,
// no leading zero) whose n + "Server" key is present, in the order of n: a gap in the numbering loses no
// account, and the next save numbers them 1..N again. A missing "OnlyLocalhost" means true, so a fresh
// installation serves only this machine; other missing switches mean false. The patterns are "IP" + n
// from 1 up to the first missing one.
VelmoraSectionData ReadVelmoraSection(const IniDocument& file, const PasswordScrambler& scrambler);

// Rewrites the section from `data`: the four switches, then every stored account group is removed and
// the accounts are written as 1..N with their passwords scrambled, then "IPConfig", the patterns as
// "IP1".., and every pattern key beyond the list's end goes together with its older "Type" twin. Keys
// that belong to none of these stay as they are.
void WriteVelmoraSection(IniDocument& file, const VelmoraSectionData& data,
                         const PasswordScrambler& scrambler);

}  // namespace korvane
