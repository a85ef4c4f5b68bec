#pragma once

#include <string_view>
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

}  // namespace korvane
