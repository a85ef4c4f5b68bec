#pragma once

#include <QPixmap>

#include "LanguageBoxView.h"

class QComboBox;

namespace korvane {

// A flag as the language box shows it: the top left 16 x 16 pixels (a larger flag is cut, as the box's
// picture list did), its transparent colour see-through.
QPixmap FlagPixmap(const FlagPicture& flag);

// The flag of the built-in language (German), drawn by the program itself.
FlagPicture OwnFlag();

// The language box `ComboBoxExLng`: rows with their flags, at most 8 of them in sight when it drops
// down, whatever the look. Selecting a row from here is not the user's pick, so the box's select handler
// (bound to the user's choice only) does not run.
class QtLanguageBox final : public LanguageBoxView {
public:
    static constexpr int kDropDownRows = 8;

    explicit QtLanguageBox(QComboBox& box);

    void clearRows() override;
    void addBuiltInRow(const std::string& caption) override;
    void addPackRow(const std::string& caption, const FlagPicture& flag) override;
    void selectRow(int row) override;

private:
    QComboBox& box_;
};

}  // namespace korvane
