/*
 * Builds, recognises and splits pull-account section names. Recognition compares the prefix byte
 * for byte, so letter case matters there.
 */
#include "PullAccountSection.h"

#include <algorithm>

namespace korvane {

bool IsPullAccountSection(std::string_view sectionName) {
    return sectionName.substr(0, kPullAccountSectionPrefix.size()) == kPullAccountSectionPrefix;
}

std::string PullAccountSectionName(std::string_view account, std::string_view server) {
    return std::string(kPullAccountSectionPrefix) + std::string(account) + "@" + std::string(server);
}

PullAccountName SplitPullAccountSection(std::string_view sectionName) {
    const std::size_t at = sectionName.rfind('@');
    if (at == std::string_view::npos)
        return {std::string(), std::string(sectionName)};
    // The split does not check the prefix. The min keeps a short name such as "x@y" from starting
    // the account past the "@", which gives account "" and server "y".
    const std::size_t accountStart = std::min(kPullAccountSectionPrefix.size(), at);
    return {std::string(sectionName.substr(accountStart, at - accountStart)),
            std::string(sectionName.substr(at + 1))};
}

}  // namespace korvane
