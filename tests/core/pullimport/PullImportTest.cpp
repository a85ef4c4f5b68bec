// The import of a command file into the pull-account list, from the file on disk to the boxes shown.
#include <gtest/gtest.h>

#include <filesystem>

#include "FakeEditorView.h"
#include "PullImport.h"
#include "TempDir.h"

namespace korvane {
namespace {

using C = EditorControl;

// The editor bench with a temporary folder and a PullImport working on the bench's editor.
struct ImportBench : test::EditorBench {
    test::TempDir folder;
    PullImport import{editor};

    ImportBench() {
        // Only this text is given; the question's %1 takes the chosen file's name.
        language.texts[112] = "Import ok, delete %1?";
        // One inactive row to be updated and one active row that no line names.
        view.rows = {row("pop.example", "anna", "/t:5", "old", false),
                     row("keep.example", "zed", "/li", "pw-zed")};
        // The editor starts cleared, as at start-up.
        editor.Oskelt_FelderLeeren();
    }

    // Writes the file into the temporary folder and makes the fake file dialog answer with its
    // path.
    std::filesystem::path choose(const std::string& name, const std::string& content) {
        const auto file = folder.write(name, content);
        dialogs.fileAnswer = file.string();
        return file;
    }

    // The end every import reaches: the editor closed and its commands back.
    void expectEditorClearedAfterwards() {
        EXPECT_FALSE(state.FillingFields);
        EXPECT_FALSE(view.enabled(C::edtPopServer));
        EXPECT_TRUE(view.enabled(C::cmdOskelt_Neu));
        EXPECT_TRUE(view.enabled(C::cmdOskelt_Loeschen));
        EXPECT_FALSE(view.enabled(C::cmdOskelt_Save));
        EXPECT_EQ(view.held, 0);
        EXPECT_EQ(saves, 0);  // rows reach the file with the next save
    }
};

// Echo, rem, blank and other-program lines are skipped; the pull-tool lines in any case are taken,
// and the question to delete the file comes once, at the end.
TEST(PullImport, TakesOverEveryPullToolLineAndAsksBeforeDeletingTheFile) {
    ImportBench b;
    const auto file = b.choose("konten.cmd",
                               "@echo off\r\n"
                               "rem Konten\r\n"
                               "oskelt pop.example Anna pw1 /le\r\n"
                               "\r\n"
                               "oskelt other.example bob \"pw 2\"\r\n"
                               "notepad liesmich.txt\r\n"
                               "OSKELT.EXE POP.EXAMPLE anna pw3 /s:relay /le");
    // No keeps the file.
    b.dialogs.answers = {BoxButton::No};
    b.import.cmdOskelt_ImportClick();

    ASSERT_EQ(b.dialogs.fileRequests.size(), 1u);
    const FileDialogRequest& request = b.dialogs.fileRequests[0];
    EXPECT_EQ(request.title, "T24");
    EXPECT_EQ(request.filters, (std::vector<std::pair<std::string, std::string>>{
                                   {"T103", "*.cmd"}, {"T104", "*.bat"}, {"T95", "*"}}));

    // One account, listed inactive before and named twice in the file: updated in its place, active.
    ASSERT_EQ(b.view.rows.size(), 3u);
    // Both lines naming anna update the first row in place; the last one wins, taking its server
    // spelling, options and password and setting the row active, so "/t:5" is gone.
    EXPECT_EQ(b.view.rows[0], b.row("POP.EXAMPLE", "anna", "/s:relay /le", "pw3", true));
    EXPECT_EQ(b.view.rows[1], b.row("keep.example", "zed", "/li", "pw-zed"));
    // bob is not listed, so his row is appended, active, with empty options.
    EXPECT_EQ(b.view.rows[2], b.row("other.example", "bob", "", "pw 2", true));
    EXPECT_EQ(b.view.focusedRow, 0);  // the row of the last line taken
    // Nothing is selected, so the editor shows no row.
    EXPECT_EQ(b.view.selected, -1);
    EXPECT_GE(b.getMailShown, 1);

    ASSERT_EQ(b.dialogs.shown.size(), 1u);
    EXPECT_EQ(b.dialogs.shown[0].kind, BoxKind::Confirmation);
    // The question names the file without its folder.
    EXPECT_EQ(b.dialogs.shown[0].text, "Import ok, delete konten.cmd?");
    EXPECT_EQ(b.dialogs.shown[0].buttons, (std::vector<BoxButton>{BoxButton::Yes, BoxButton::No}));
    EXPECT_TRUE(std::filesystem::exists(file));
    b.expectEditorClearedAfterwards();
}

// Yes deletes the file, and there is still only the one box.
TEST(PullImport, YesDeletesTheFile) {
    ImportBench b;
    const auto file = b.choose("one.bat", "oskelt pop.new dora pw\n");
    b.dialogs.answers = {BoxButton::Yes};
    b.import.cmdOskelt_ImportClick();
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(b.dialogs.shown.size(), 1u);
    // The single line appends one row to the two already there.
    EXPECT_EQ(b.view.rows.size(), 3u);
}

// When the deletion fails, an error box follows the question and the file stays in place.
TEST(PullImport, AFailedDeletionIsShownAndTheFileStays) {
    ImportBench b;
    const auto file = b.choose("held.cmd", "oskelt pop.new dora pw\n");
    // While the question's text is looked up, something puts a folder with content in the file's place.
    b.language.onLookup = [&](int id) {
        if (id != 112)
            return;
        std::filesystem::remove(file);
        std::filesystem::create_directory(file);
        // A file inside keeps the folder from being removed as an empty directory.
        b.folder.write("held.cmd/inside", "x");
    };
    b.dialogs.answers = {BoxButton::Yes};
    b.import.cmdOskelt_ImportClick();
    ASSERT_EQ(b.dialogs.shown.size(), 2u);
    EXPECT_EQ(b.dialogs.shown[1].kind, BoxKind::Error);
    EXPECT_EQ(b.dialogs.shown[1].text, "T113");
    EXPECT_TRUE(std::filesystem::exists(file));
}

// Neither line counts: one starts with "call", the other lacks a password. Only an Ok error box
// results, and GetMail stays hidden.
TEST(PullImport, AFileWithoutAPullToolCallIsRefusedAndChangesNothing) {
    ImportBench b;
    const auto before = b.view.rows;
    const auto file =
        b.choose("other.cmd", "@echo off\r\ncall oskelt pop.example anna pw\r\noskelt pop.example anna\r\n");
    b.import.cmdOskelt_ImportClick();
    EXPECT_EQ(b.view.rows, before);
    ASSERT_EQ(b.dialogs.shown.size(), 1u);
    EXPECT_EQ(b.dialogs.shown[0].kind, BoxKind::Error);
    EXPECT_EQ(b.dialogs.shown[0].text, "T111");
    EXPECT_EQ(b.dialogs.shown[0].buttons, std::vector<BoxButton>{BoxButton::Ok});
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(b.getMailShown, 0);
    b.expectEditorClearedAfterwards();
}

// Import while a row is open for editing: no file is chosen, the editor is cleared, and no box
// appears.
TEST(PullImport, ACancelledDialogOnlyClearsTheEditor) {
    ImportBench b;
    const auto before = b.view.rows;
    b.clickRow(1);
    b.editor.cmdOskelt_EditClick();
    b.import.cmdOskelt_ImportClick();
    EXPECT_EQ(b.view.rows, before);
    EXPECT_TRUE(b.dialogs.shown.empty());
    EXPECT_EQ(b.view.text(C::edtPopServer), "");
    b.expectEditorClearedAfterwards();
}

// A path that does not exist gives a beep and no box.
TEST(PullImport, AFileThatIsGoneOnlyBeeps) {
    ImportBench b;
    b.dialogs.fileAnswer = (b.folder / "missing.cmd").string();
    b.import.cmdOskelt_ImportClick();
    EXPECT_EQ(b.dialogs.beeps, 1);
    EXPECT_TRUE(b.dialogs.shown.empty());
    b.expectEditorClearedAfterwards();
}

// A folder chosen as the file gives an error naming the path in quotes and the system's reason.
TEST(PullImport, AnUnreadableFileGivesAClearErrorAndChangesNothing) {
    ImportBench b;
    const auto before = b.view.rows;
    const auto chosen = b.folder / "a folder.cmd";
    std::filesystem::create_directory(chosen);
    b.dialogs.fileAnswer = chosen.string();
    b.import.cmdOskelt_ImportClick();
    EXPECT_EQ(b.view.rows, before);
    ASSERT_EQ(b.dialogs.shown.size(), 1u);
    EXPECT_EQ(b.dialogs.shown[0].kind, BoxKind::Error);
    EXPECT_NE(b.dialogs.shown[0].text.find("Cannot read file \"" + chosen.string() + "\""), std::string::npos)
        << b.dialogs.shown[0].text;
    EXPECT_NE(b.dialogs.shown[0].text.find("Is a directory"), std::string::npos);
    b.expectEditorClearedAfterwards();
}

// The 9000 characters put the first line past the limit; the line is skipped and the next one is
// still taken.
TEST(PullImport, ALineBeyondTheInterpretersLimitIsPassedOver) {
    ImportBench b;
    b.choose("long.cmd",
             "oskelt pop.long anna pw /to:" + std::string(9000, 'x') + "\noskelt pop.short bob pw");
    b.import.cmdOskelt_ImportClick();
    ASSERT_EQ(b.view.rows.size(), 3u);
    EXPECT_EQ(b.view.rows[2].server, "pop.short");
}

}  // namespace
}  // namespace korvane
