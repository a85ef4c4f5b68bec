#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "SettingsView.h"

namespace korvane {

// A row names the same pull account when its POP server and account name equal the given ones, the
// letters A to Z compared without regard to case and every other byte exactly. The settings file keeps
// one section per such pair, so the editor and the import must not make a second row for it unawares.
bool SameAccount(const PullAccountRow& row, std::string_view server, std::string_view account);

// Indexes of every row that names that account, in list order.
std::vector<int> MatchingRows(const std::vector<PullAccountRow>& rows, std::string_view server,
                              std::string_view account);

// The first row of each pull account, found by its POP server and account name as SameAccount matches them,
// in the same time however many rows the list holds. It knows the rows it was made from and those added to
// it since, so it serves only while nothing else changes the list.
class FirstRowOfAccount {
public:
    explicit FirstRowOfAccount(const std::vector<PullAccountRow>& rows);

    std::optional<int> find(std::string_view server, std::string_view account) const;
    // A row added at `index`; an earlier row of the same account stays the first.
    void add(std::string_view server, std::string_view account, int index);

private:
    static std::string Key(std::string_view server, std::string_view account);

    std::unordered_map<std::string, int> first_;
};

}  // namespace korvane
