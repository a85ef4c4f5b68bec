#pragma once

#include <string>

#include "PackFlag.h"

namespace korvane {

// The language box of the settings page as the pack listing fills it: one row per language, each with a
// caption and a flag.
class LanguageBoxView {
public:
    virtual ~LanguageBoxView() = default;
    virtual void clearRows() = 0;
    // Row of the built-in texts, with the program's own flag.
    virtual void addBuiltInRow(const std::string& caption) = 0;
    virtual void addPackRow(const std::string& caption, const FlagPicture& flag) = 0;
    virtual void selectRow(int row) = 0;
};

}  // namespace korvane
