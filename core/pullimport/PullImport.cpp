#include "PullImport.h"

#include <exception>
#include <optional>
#include <system_error>

#include "AccountMatch.h"
#include "CommandFileLines.h"
#include "Lang.h"
#include "ProgramNames.h"

namespace korvane {

void PullImport::cmdOskelt_ImportClick() {
    PullEditorView& view = editor_.view();
    const PullEditorParts& parts = editor_.parts();
    WindowLanguage& language = *parts.language;
    parts.state->FillingFields = true;
    view.setEnabled(EditorControl::cmdOskelt_Neu, false);
    view.setEnabled(EditorControl::cmdOskelt_Save, false);
    view.setEnabled(EditorControl::cmdOskelt_Loeschen, false);
    try {
        FileDialogRequest request;
        request.title = language.text(24);
        // "All files" means every name here, also those without a dot.
        request.filters = {
            {language.text(103), "*.cmd"}, {language.text(104), "*.bat"}, {language.text(95), "*"}};
        if (const auto chosen = parts.dialogs->chooseOpenFile(request)) {
            if (std::filesystem::exists(*chosen)) {
                importFile(*chosen);
            } else {
                parts.dialogs->beep();
            }
        }
    } catch (const std::exception& e) {
        // What the program shows for any failure it did not expect: the reason under its own name.
        errorBox(e.what(), names::kKorvane);
    }
    editor_.Oskelt_FelderLeeren();
    parts.state->FillingFields = false;
}

namespace {

// The rows of one file change while the list's redrawing is held. The row of the last line taken gets the
// list's focus once, when the lines end or reading them fails: the list lays out all its rows again
// whenever its focus moves after a change, so moving it for every line would cost the square of the lines.
class ListChanges {
public:
    explicit ListChanges(PullEditorView& view) : view_(view) { view_.holdListUpdates(true); }
    ~ListChanges() {
        view_.holdListUpdates(false);
        if (last_)
            view_.focusRow(*last_);
    }
    ListChanges(const ListChanges&) = delete;
    ListChanges& operator=(const ListChanges&) = delete;

    void taken(int row) { last_ = row; }
    bool any() const { return last_.has_value(); }

private:
    PullEditorView& view_;
    std::optional<int> last_;
};

}  // namespace

void PullImport::importFile(const std::filesystem::path& file) {
    const PullEditorParts& parts = editor_.parts();
    bool taken = false;
    {
        ListChanges changes(editor_.view());
        // Nothing but the import changes the list until the file is read.
        FirstRowOfAccount firstRows(AllRows(editor_.view()));
        ForEachCommandFileLine(file, [&](std::string_view line) {
            if (const auto account = ParseImportLine(line))
                changes.taken(takeOver(*account, firstRows));
        });
        taken = changes.any();
    }
    if (!taken) {
        errorBox(parts.language->text(111));
        return;
    }
    const std::string question = ReplacePlaceholder(parts.language->text(112), file.filename().string());
    if (parts.dialogs->messageBox(BoxKind::Confirmation, question, {BoxButton::Yes, BoxButton::No},
                                  BoxButton::Yes) != BoxButton::Yes)
        return;
    std::error_code failed;
    std::filesystem::remove(file, failed);
    if (failed)
        errorBox(parts.language->text(113));
}

int PullImport::takeOver(const ImportedAccount& account, FirstRowOfAccount& firstRows) {
    PullEditorView& view = editor_.view();
    const PullEditorParts& parts = editor_.parts();
    PullAccountRow row;
    row.server = account.server;
    row.account = account.account;
    row.options = account.options;
    row.storedPassword = parts.scrambler->Scramble(account.password, kScramble);
    row.picture = kPullAccountActivePicture;

    const std::optional<int> listed = firstRows.find(account.server, account.account);
    const int index = listed.value_or(view.rowCount());
    if (listed) {
        view.setRow(index, row);
    } else {
        view.appendRow(row);
        firstRows.add(row.server, row.account, index);
    }
    parts.showGetMail1();
    return index;
}

void PullImport::errorBox(const std::string& text, const std::string& caption) {
    editor_.parts().dialogs->messageBox(BoxKind::Error, text, {BoxButton::Ok}, BoxButton::Ok, caption);
}

}  // namespace korvane
