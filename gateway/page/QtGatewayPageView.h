#pragma once

#include <array>

#include "GatewayPageView.h"

class QGroupBox;
class QListWidget;
class QTabWidget;
class QTreeWidget;
class QWidget;

namespace korvane {

// The gateway page's controls on the main window, found by their names. Changes made through it raise no
// signals of the controls; the page's handlers run what such a change would run themselves.
class QtGatewayPageView final : public GatewayPageView {
public:
    // The data role of a row's or pattern's picture in the main window's image list.
    static constexpr int kPictureRole = 0x0101;  // Qt::UserRole + 1

    // Throws std::logic_error when the window lacks one of the controls or has it of another kind.
    explicit QtGatewayPageView(QWidget& window);

    QWidget* widget(PageControl control) const { return widgets_[static_cast<std::size_t>(control)]; }

    std::string text(PageControl control) const override;
    void setText(PageControl control, const std::string& text) override;
    bool checked(PageControl control) const override;
    void setChecked(PageControl control, bool checked) override;
    bool enabled(PageControl control) const override;
    void setEnabled(PageControl control, bool enabled) override;
    void setFocus(PageControl control) override;
    int loginItem() const override;
    void setLoginItem(int index) override;

    int rowCount() const override;
    GatewayRow row(int index) const override;
    void setRow(int index, const GatewayRow& row) override;
    void appendRow(const GatewayRow& row) override;
    void deleteRow(int index) override;
    int selectedRow() const override;
    void selectRow(int index) override;

    int patternCount() const override;
    std::string pattern(int index) const override;
    void appendPattern(const std::string& pattern) override;
    void deletePattern(int index) override;
    int selectedPattern() const override;
    void selectPattern(int index) override;

    void setGroupBox5CaptionActive(bool active) override;
    void setPagePicture(int picture) override;
    void setPageCaption(const std::string& caption) override;

    QTreeWidget& accountList() const { return *accounts_; }
    QListWidget& patternList() const { return *patterns_; }

private:
    static constexpr std::size_t kControlCount = static_cast<std::size_t>(PageControl::CheckBoxLogDate) + 1;

    std::array<QWidget*, kControlCount> widgets_{};
    QTreeWidget* accounts_ = nullptr;
    QListWidget* patterns_ = nullptr;
    QGroupBox* groupBox5_ = nullptr;
    QWidget* page_ = nullptr;
    QTabWidget* pages_ = nullptr;
};

}  // namespace korvane
