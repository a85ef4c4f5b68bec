/*
 * Matches pull accounts by server and account name. SameAccount and MatchingRows scan the rows on
 * each call, while FirstRowOfAccount turns each pair into a lowered key in a hash map, so a lookup
 * needs no scan.
 */
#include "AccountMatch.h"

#include "AsciiText.h"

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

FirstRowOfAccount::FirstRowOfAccount(const std::vector<PullAccountRow>& rows) {
    // Rows are added in list order, so the first occurrence of each pair is the one that is kept.
    for (std::size_t i = 0; i < rows.size(); ++i)
        add(rows[i].server, rows[i].account, static_cast<int>(i));
}

std::optional<int> FirstRowOfAccount::find(std::string_view server, std::string_view account) const {
    const auto found = first_.find(Key(server, account));
    if (found == first_.end())
        return std::nullopt;
    return found->second;
}

void FirstRowOfAccount::add(std::string_view server, std::string_view account, int index) {
    // try_emplace leaves an existing key untouched, so a repeated pair keeps the index it was
    // first given.
    first_.try_emplace(Key(server, account), index);
}

// The server's length first, so that no other pair of server and account name gives the same key.
std::string FirstRowOfAccount::Key(std::string_view server, std::string_view account) {
    // For example, ("Ab", "c") gives "2:abc" and ("a", "bC") gives "1:abc", so the two pairs stay
    // apart.
    return std::to_string(server.size()) + ':' + ToAsciiLower(server) + ToAsciiLower(account);
}

}  // namespace korvane
