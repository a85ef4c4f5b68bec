#pragma once

#include "Dialogs.h"

class QWidget;

namespace korvane {

// Message boxes on screen, with the button texts and titles of the current language.
class QtDialogs final : public Dialogs {
public:
    explicit QtDialogs(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }

    BoxButton messageBox(BoxKind kind, const std::string& text, const std::vector<BoxButton>& buttons,
                         BoxButton defaultButton, const std::string& caption = {}) override;
    void beep() override;
    std::optional<std::string> chooseSaveFile(const FileDialogRequest& request) override;
    std::optional<std::string> chooseOpenFile(const FileDialogRequest& request) override;

private:
    QWidget* parent_;
};

}  // namespace korvane
