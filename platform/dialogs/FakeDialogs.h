/*
 * Lets tests script and inspect the dialog layer without a display. A test fills answers and
 * fileAnswer before the code under test runs, then reads shown, fileRequests and beeps.
 */
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "Dialogs.h"

namespace korvane {

// For tests: records every box and answers from a queue (the default button when the queue is empty).
class FakeDialogs final : public Dialogs {
public:
    struct Shown {
        BoxKind kind;
        std::string title;
        std::string text;
        std::vector<BoxButton> buttons;
        BoxButton defaultButton;
    };

    BoxButton messageBox(BoxKind kind, const std::string& text, const std::vector<BoxButton>& buttons,
                         BoxButton defaultButton, const std::string& caption = {}) override {
        // The stored title follows the same rule as the real boxes: the caption, or the kind's
        // title when the caption is empty.
        shown.push_back(
            {kind, caption.empty() ? texts().title(kind) : caption, text, buttons, defaultButton});
        if (answers.empty())
            return defaultButton;
        const BoxButton answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void beep() override { ++beeps; }
    // Both file dialogs record the request and give the same answer, so a test cannot tell them
    // apart by result.
    std::optional<std::string> chooseSaveFile(const FileDialogRequest& request) override {
        fileRequests.push_back(request);
        return fileAnswer;
    }
    std::optional<std::string> chooseOpenFile(const FileDialogRequest& request) override {
        fileRequests.push_back(request);
        return fileAnswer;
    }

    std::vector<FileDialogRequest> fileRequests;
    std::optional<std::string> fileAnswer;  // nothing: the user cancels

    std::deque<BoxButton> answers;
    std::vector<Shown> shown;
    int beeps = 0;
};

}  // namespace korvane
