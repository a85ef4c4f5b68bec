#pragma once

#include <string>

namespace korvane {

// The kinds of control that carry a text of the main window.
enum class ControlKind {
    MainWindow,
    Menu,
    MenuItem,
    Page,
    ToolButton,
    GroupBox,
    Label,
    CheckBox,
    ListColumn
};

// The main window as the applying of texts sees it: controls found by their names. Kept apart from the
// toolkit so that which text goes where is decided, and tested, without a display.
class WindowTextTarget {
public:
    virtual ~WindowTextTarget() = default;

    // The caption of control `name` of `kind` (not ListColumn). A carriage return is a line break.
    virtual void setControlText(ControlKind kind, const std::string& name, const std::string& text) = 0;
    // The caption of column `column` (counted from 0) of list `list`.
    virtual void setColumnCaption(const std::string& list, int column, const std::string& text) = 0;
    // Column `column` of `list` becomes as wide as its caption in the list's own font plus `padding` pixels.
    virtual void fitColumnToCaption(const std::string& list, int column, int padding) = 0;

    // Whether the two-state button `name` is down, and the picture it shows.
    virtual bool isButtonDown(const std::string& name) = 0;
    virtual void setButtonImageIndex(const std::string& name, int index) = 0;

    // The main window's page-change handler, which refreshes what depends on the page shown.
    virtual void pageControlChange() = 0;
    // The hourglass over the whole screen while texts change; calls nest.
    virtual void setBusyCursor(bool busy) = 0;
    // Redraws the main window so that the new texts show.
    virtual void repaint() = 0;
};

}  // namespace korvane
