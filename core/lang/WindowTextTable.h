#pragma once

#include <span>
#include <string_view>

#include "WindowTextTarget.h"

namespace korvane {

// What follows a row once its text is set.
enum class AfterRow {
    Nothing,
    GatewayPageCaption,  // the gateway page caption gets its state (status caption kind 1)
    TimerButton,         // the timer button gets its caption and picture (status caption kind 2)
    FitColumnWidth,      // the list column becomes as wide as its new caption
};

// One text of the main window: control `control` of `kind` shows text `textId`.
struct WindowTextRow {
    std::string_view control;
    ControlKind kind;
    int column;  // for ListColumn: the column, from 0; otherwise -1
    int textId;
    AfterRow after;
};

// The texts of the main window in the order they are written.
std::span<const WindowTextRow> WindowTextRows();

}  // namespace korvane
