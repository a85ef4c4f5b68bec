/*
 * Stands in for the pull-account page so the editor can be driven without widgets, and packs it
 * with the editor and recording parts into a bench. FakeEditorView keeps each control's state in a
 * map and the list rows in a vector. It logs selections, focus and update holds for tests to read
 * back, and never calls back into the editor. TextIds answers text lookups with "T" plus the id
 * unless a test gave a text. EditorBench builds the editor over these parts; its type, toggle and
 * clickRow helpers first change the fake and then raise the editor's handler.
 */
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "CpuIdSource.h"
#include "FakeDialogs.h"
#include "MainFormState.h"
#include "PullEditor.h"
#include "PullEditorView.h"
#include "ScramblePassword.h"
#include "WindowLanguage.h"

namespace korvane::test {

// The pull-account page without widgets: every control's text, check and enabled state, the rows, the
// selection and where the focus went. Like the view's contract asks, nothing here raises a handler.
class FakeEditorView final : public PullEditorView {
public:
    // A control that was never set reads with these defaults: empty text, unchecked, enabled.
    struct Control {
        std::string text;
        bool checked = false;
        bool enabled = true;
    };

    // Reads go through get, which inserts a default Control for an unknown key, so an untouched
    // control reports enabled; a test that expects a control disabled thus proves the editor
    // disabled it.
    std::string text(EditorControl c) const override { return get(c).text; }
    void setText(EditorControl c, const std::string& text) override { controls[c].text = text; }
    bool checked(EditorControl c) const override { return get(c).checked; }
    void setChecked(EditorControl c, bool checked) override { controls[c].checked = checked; }
    bool enabled(EditorControl c) const override { return get(c).enabled; }
    void setEnabled(EditorControl c, bool enabled) override { controls[c].enabled = enabled; }
    void setFocus(EditorControl c) override { focus = c; }

    int rowCount() const override { return static_cast<int>(rows.size()); }
    // at() throws std::out_of_range for an index outside the rows, so a wrong index from the
    // editor fails the test instead of reading past the vector.
    PullAccountRow row(int index) const override { return rows.at(static_cast<std::size_t>(index)); }
    void setRow(int index, const PullAccountRow& row) override {
        rows.at(static_cast<std::size_t>(index)) = row;
    }
    void appendRow(const PullAccountRow& row) override { rows.push_back(row); }
    // Keeps the selection on the same row after the erase: with row 2 selected, deleting index 0
    // gives 1; deleting the selected row itself gives -1; a selection before the index stays.
    void deleteRow(int index) override {
        rows.erase(rows.begin() + index);
        if (selected == index)
            selected = -1;
        else if (selected > index)
            --selected;
    }
    int selectedRow() const override { return selected; }
    // Every call is logged, including those the editor makes itself, so a test can count repeated
    // or unwanted selections.
    void selectRow(int index) override {
        selected = index;
        selections.push_back(index);
    }
    void focusRow(int index) override { focusedRow = index; }
    // Counts nested holds: each hold adds one and each release takes one, so balanced calls leave
    // 0.
    void holdListUpdates(bool hold) override { held += hold ? 1 : -1; }

    // Mutable because the const getters add default entries through get.
    mutable std::map<EditorControl, Control> controls;
    std::vector<PullAccountRow> rows;
    int selected = -1;
    std::vector<int> selections;  // every selection made, in order
    int focusedRow = -1;
    int held = 0;
    std::optional<EditorControl> focus;

private:
    const Control& get(EditorControl c) const { return controls[c]; }
};

// Texts "T<id>" unless a test gives one, so a test sees which text reached which box. A lookup lets
// pending messages run: `onLookup` plays what runs then.
class TextIds final : public WindowLanguage {
public:
    // onLookup runs before the text is chosen, so a test can change state in the middle of a
    // lookup. Id 88 with no given text returns "T88".
    std::string text(int id) override {
        if (onLookup)
            onLookup(id);
        const auto given = texts.find(id);
        return given != texts.end() ? given->second : "T" + std::to_string(id);
    }
    void applyLanguage(bool) override {}
    std::string langDll() override { return {}; }
    void setLangDll(const std::string&) override {}
    void updateStatusCaption(int) override {}
    std::map<int, std::string> texts;
    std::function<void(int)> onLookup;
};

// A fixed CPU id source for the scrambler, so stored passwords do not depend on the machine
// running the tests.
inline const FixedCpuId kTestMachine(CpuIdLeaf1{0x000906EA, 0x00100800, 0x7FFAFBFF, 0xBFEBFBFF});

// The editor over a fake page, with its parts recorded.
struct EditorBench {
    FakeEditorView view;
    MainFormState state;
    FakeDialogs dialogs;
    TextIds language;
    PasswordScrambler scrambler{kTestMachine};
    int saves = 0;
    int getMailShown = 0;
    std::function<void()> onSave;
    // Declared after every member that parts() points to, because members are built in declaration
    // order. The editor therefore receives state, dialogs, language, scrambler and onSave already
    // constructed.
    PullEditor editor{view, parts()};

    PullEditorParts parts() {
        PullEditorParts p;
        p.state = &state;
        p.dialogs = &dialogs;
        p.language = &language;
        p.scrambler = &scrambler;
        // Counts first and only then calls onSave, so a save that throws is still counted.
        p.saveSettings = [this] {
            ++saves;
            if (onSave)
                onSave();
        };
        p.showGetMail1 = [this] { ++getMailShown; };
        return p;
    }

    // stored and plain use the same scrambler in opposite directions, so plain(stored(p)) gives p
    // back.
    std::string stored(const std::string& password) const { return scrambler.Scramble(password, kScramble); }
    std::string plain(const std::string& stored) const { return scrambler.Scramble(stored, kUnscramble); }

    PullAccountRow row(const std::string& server, const std::string& account, const std::string& options,
                       const std::string& password, bool active = true) const {
        // The password is kept scrambled, as the editor writes it, and active picks the picture
        // that marks the row's state.
        return {server, account, options, stored(password),
                active ? kPullAccountActivePicture : kPullAccountInactivePicture};
    }

    // What the user does: each raises the handler the window would raise.
    void type(EditorControl c, const std::string& text) {
        // The fake raises no handler itself, so the text is set first and the editor's handler
        // then reads it from the view.
        view.setText(c, text);
        editor.textChanged(c);
    }
    void toggle(EditorControl c) {
        view.setChecked(c, !view.checked(c));
        editor.boxClicked(c);
    }
    void clickRow(int index) {
        // Clicking the row that is already selected raises nothing, so a second click neither logs
        // a selection nor reloads the fields.
        if (view.selected == index)
            return;
        view.selectRow(index);
        editor.Oskelt_ListViewSelectItem(index);
    }
};

}  // namespace korvane::test
