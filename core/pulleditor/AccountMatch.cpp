#include "AccountMatch.h"

#include "ProfileValues.h"

namespace korvane {

bool SameAccount(const PullAccountRow& row, std::string_view server, std::string_view account) {
    return EqualsIgnoringAsciiCase(row.server, server) && EqualsIgnoringAsciiCase(row.account, account);
}

std::vector<int> MatchingRows(const std::vector<PullAccountRow>& rows, std::string_view server,
                              std::string_view account) {
    std::vector<int> matches;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (SameAccount(rows[i], server, account))
            matches.push_back(static_cast<int>(i));
    }
    return matches;
}

}  // namespace korvane
