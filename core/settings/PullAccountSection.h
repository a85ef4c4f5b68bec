#pragma once

#include <string>
#include <string_view>

namespace korvane {

// Every pull account has its own section, "AC: " + account + "@" + server. The prefix is compared with
// letter case, unlike the section names themselves.
inline constexpr std::string_view kPullAccountSectionPrefix = "AC: ";

bool IsPullAccountSection(std::string_view sectionName);
std::string PullAccountSectionName(std::string_view account, std::string_view server);

struct PullAccountName {
    std::string account;
    std::string server;
};

// The server is the text after the last "@", so an account may hold "@" itself. Without any "@" the
// server is the whole section name and the account is empty.
PullAccountName SplitPullAccountSection(std::string_view sectionName);

}  // namespace korvane
