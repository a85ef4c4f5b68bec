/*
 * Tests for the dialog texts and the dialog front ends. DialogTexts is a table of texts under the
 * ids 1 to 8: ids 1 to 4 label the buttons, with Cancel and Abort sharing id 2, and ids 5 to 8 are
 * the titles of the four box kinds. displayText prepares a message for display. FakeDialogs
 * records each box it is asked to show. ConsoleDialogs writes the box to standard error and
 * answers at once.
 */
#include <gtest/gtest.h>

#include <string>

#include "Dialogs.h"
#include "FakeDialogs.h"

namespace korvane {
namespace {

TEST(DialogTexts, ButtonsAndTitlesFollowTheTableIds) {
    DialogTexts texts;
    // Giving each id its own text "T<id>" makes every lookup below show which id it reads.
    for (int id = 1; id <= 8; ++id)
        texts.set(id, "T" + std::to_string(id));
    EXPECT_EQ(texts.buttonText(BoxButton::Ok), "T1");
    EXPECT_EQ(texts.buttonText(BoxButton::Cancel), "T2");
    EXPECT_EQ(texts.buttonText(BoxButton::Abort), "T2");  // one text labels both
    EXPECT_EQ(texts.buttonText(BoxButton::Yes), "T3");
    EXPECT_EQ(texts.buttonText(BoxButton::No), "T4");
    EXPECT_EQ(texts.title(BoxKind::Warning), "T5");
    EXPECT_EQ(texts.title(BoxKind::Error), "T6");
    EXPECT_EQ(texts.title(BoxKind::Information), "T7");
    EXPECT_EQ(texts.title(BoxKind::Confirmation), "T8");
}

TEST(DialogTexts, StartWithTheBuiltInGermanTexts) {
    DialogTexts texts;
    EXPECT_EQ(texts.get(2), "Abbrechen");
    EXPECT_EQ(texts.get(8), "Bestätigung");
}

TEST(DialogTexts, CutsTo255CharactersAndIgnoresOtherIds) {
    DialogTexts texts;
    texts.set(5, std::string(300, 'x'));
    EXPECT_EQ(texts.get(5), std::string(255, 'x'));
    // Ids 0 and 9 lie just outside the table of 1 to 8, so setting them changes nothing and
    // reading them gives the empty string.
    texts.set(0, "no");
    texts.set(9, "no");
    EXPECT_EQ(texts.get(0), "");
    EXPECT_EQ(texts.get(9), "");
}

TEST(Dialogs, DisplayTextTurnsCarriageReturnsIntoLineBreaks) {
    EXPECT_EQ(Dialogs::displayText("a\rb\r\rc"), "a\nb\n\nc");
    // A CR LF pair becomes one line break, not two, while each lone CR, even two in a row, becomes
    // its own.
    EXPECT_EQ(Dialogs::displayText("a\r\nb"), "a\nb");
    EXPECT_EQ(Dialogs::displayText("plain"), "plain");
}

TEST(Dialogs, AFailureIsShownUnderTheProgramsNameWithOneOkButton) {
    FakeDialogs dialogs;
    dialogs.texts().set(6, "Error");  // the kind's own title, which a failure box does not use
    dialogs.errorBox("disk full");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, BoxKind::Error);
    EXPECT_EQ(dialogs.shown[0].title, "Korvane");
    EXPECT_EQ(dialogs.shown[0].text, "disk full");
    EXPECT_EQ(dialogs.shown[0].buttons, std::vector<BoxButton>{BoxButton::Ok});
}

TEST(ConsoleDialogs, AnswersWithTheDefaultButtonAtOnce) {
    ConsoleDialogs dialogs;
    testing::internal::CaptureStderr();
    const BoxButton answer =
        dialogs.messageBox(BoxKind::Confirmation, "Wirklich?\rJa oder nein",
                           {BoxButton::Yes, BoxButton::No, BoxButton::Abort}, BoxButton::Yes);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, BoxButton::Yes);
    // The console writes the kind's built-in title in brackets, then the text with its carriage
    // return turned into a line break, and answers without reading any input.
    EXPECT_EQ(err, "[Bestätigung] Wirklich?\nJa oder nein\n");
}

}  // namespace
}  // namespace korvane
