/*
 * Fills the message-box texts and the main window's captions from the current language pack
 * through a bound WindowTextTarget. bind must come before ApplyLanguage or UpdateStatusCaption.
 * ApplyLanguage sets the busy cursor, runs pending messages, refills dialog texts 1 to 8 and
 * optionally walks the row table. finish then restores the cursor, repaints and runs pending
 * messages again, on failure as well. Every text is read through currentText.
 */
#include "WindowTexts.h"

#include <stdexcept>
#include <string>

#include "WindowTextTable.h"

namespace korvane {

namespace {

constexpr const char* kGatewayPage = "TabVelmora";
constexpr const char* kTimerButton = "ToolButton10";
constexpr int kGatewayPageText = 16;
constexpr int kTimerOnText = 66;
constexpr int kTimerOffText = 67;
constexpr int kTimerOnImage = 1;
constexpr int kTimerOffImage = 31;

}  // namespace

WindowTexts::WindowTexts(Lang& lang, DialogTexts& dialogTexts, MessagePump& pump)
    : lang_(lang), dialogTexts_(dialogTexts), pump_(pump) {}

void WindowTexts::bind(WindowTextTarget& window, const MainFormState& state) {
    window_ = &window;
    state_ = &state;
}

WindowTextTarget& WindowTexts::window() {
    // finish and UpdateStatusCaption reach the window through this check or after it has passed.
    if (window_ == nullptr)
        throw std::logic_error("window texts used before the main window was bound");
    return *window_;
}

std::string WindowTexts::currentText(int id) {
    // A language chosen while the lookup let messages run has already written its texts everywhere;
    // this one must not put the old language back over them.
    for (;;) {
        // Retries until the pack name is the same before and after the lookup, so a text read
        // while another language took over is read again in the new one.
        const std::string pack = lang_.LangDll;
        std::string text = lang_.GetLangString(pack, id);
        if (lang_.LangDll == pack)
            return text;
    }
}

void WindowTexts::ApplyLanguage(bool dialogsOnly) {
    // Checking the binding before the cursor is set keeps finish, which uses window_ unchecked,
    // from ever running unbound.
    WindowTextTarget& target = window();
    target.setBusyCursor(true);
    // Everything after setBusyCursor(true) is inside the try, so each busy request is matched by
    // exactly one release.
    try {
        pump_.run();
        dialogTexts_.clear();
        for (int id = 1; id <= 8; ++id)
            dialogTexts_.set(id, currentText(id));
        if (!dialogsOnly)
            applyWindowRows();
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

void WindowTexts::applyWindowRows() {
    WindowTextTarget& target = window();
    for (const WindowTextRow& row : WindowTextRows()) {
        const std::string control(row.control);
        const std::string text = currentText(row.textId);
        if (row.kind == ControlKind::ListColumn) {
            target.setColumnCaption(control, row.column, text);
        } else {
            target.setControlText(row.kind, control, text);
        }
        // Follow-ups run after the row's own text is written; the gateway page row, for example,
        // has its plain caption replaced by the caption with its state.
        switch (row.after) {
            case AfterRow::Nothing:
                break;
            case AfterRow::GatewayPageCaption:
                UpdateStatusCaption(1);
                break;
            case AfterRow::TimerButton:
                UpdateStatusCaption(2);
                break;
            case AfterRow::FitColumnWidth:
                target.fitColumnToCaption(control, row.column, kColumnPadding);
                break;
        }
    }
    // The page-change handler runs once, after every row has been written.
    target.pageControlChange();
}

void WindowTexts::finish() {
    window_->setBusyCursor(false);
    window_->repaint();
    pump_.run();
}

void WindowTexts::UpdateStatusCaption(int kind) {
    if (kind == 1) {
        WindowTextTarget& target = window();
        int stateText = 0;
        // state_ is read unchecked, so bind is required. sService returns before writing and
        // leaves the caption as it was; sOffline gives "caption (text 25)".
        switch (state_->GatewayStatus) {
            case TStatus::sOnline:
                stateText = 26;
                break;
            case TStatus::sOffline:
                stateText = 25;
                break;
            case TStatus::sInaktiv:
                stateText = 27;
                break;
            case TStatus::sService:
                return;
        }
        const std::string page = currentText(kGatewayPageText);
        target.setControlText(ControlKind::Page, kGatewayPage, page + " (" + currentText(stateText) + ")");
    } else if (kind == 2) {
        WindowTextTarget& target = window();
        // The caption follows the button's current state: down picks kTimerOnText and
        // kTimerOnImage, up picks the Off pair.
        const bool down = target.isButtonDown(kTimerButton);
        target.setControlText(ControlKind::ToolButton, kTimerButton,
                              currentText(down ? kTimerOnText : kTimerOffText));
        target.setButtonImageIndex(kTimerButton, down ? kTimerOnImage : kTimerOffImage);
    }
}

}  // namespace korvane
