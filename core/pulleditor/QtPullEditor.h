#pragma once

#include <QObject>
#include <array>

#include "PullAccountEditor.h"
#include "PullEditor.h"
#include "PullEditorView.h"

class QTreeWidget;
class QWidget;

namespace korvane {

// The pull-account editor on the main window: finds the page's controls by their names, passes the
// user's changes, clicks, selections and keys to the editor's handlers and carries out what the
// handlers change. Changes the editor makes raise nothing here, since the editor runs their handlers
// itself. The window constructs it once its form is set up and destroys it before its controls go.
class QtPullEditor final : public QObject, public PullEditorView, public PullAccountEditor {
public:
    // Throws std::logic_error when the window lacks one of the controls.
    QtPullEditor(QWidget& window, PullEditorParts parts);

    PullEditor& editor() { return editor_; }

    // PullAccountEditor
    void oskeltFelderLeeren() override { editor_.Oskelt_FelderLeeren(); }

    // PullEditorView
    std::string text(EditorControl control) const override;
    void setText(EditorControl control, const std::string& text) override;
    bool checked(EditorControl control) const override;
    void setChecked(EditorControl control, bool checked) override;
    bool enabled(EditorControl control) const override;
    void setEnabled(EditorControl control, bool enabled) override;
    void setFocus(EditorControl control) override;
    int rowCount() const override;
    PullAccountRow row(int index) const override;
    void setRow(int index, const PullAccountRow& row) override;
    void appendRow(const PullAccountRow& row) override;
    void deleteRow(int index) override;
    int selectedRow() const override;
    void selectRow(int index) override;
    void focusRow(int index) override;
    void holdListUpdates(bool hold) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static constexpr std::size_t kControlCount = static_cast<std::size_t>(EditorControl::Oskelt_ListView) + 1;

    QWidget* widget(EditorControl control) const { return widgets_[static_cast<std::size_t>(control)]; }
    void connectControls();
    // Runs a handler for something the user did; nothing while the editor itself changes the controls.
    template <typename Handler>
    void fromUser(Handler handler);

    std::array<QWidget*, kControlCount> widgets_{};
    QTreeWidget* list_ = nullptr;
    bool applying_ = false;  // the editor is changing a control
    PullEditor editor_;
};

}  // namespace korvane
