/*
 * Tests the password prompt window and the prompter that opens it. The window tests cover the
 * controls, window flags, captions looked up by number, and a layout in which each caption fits
 * and stays inside the window with the entry masked. The prompter opens the form modally and calls
 * its answer callback exactly once per prompt. That answer is the typed password on OK or Enter,
 * even when empty, and nothing on Escape, Cancel, the close box or when time runs out. The timeout
 * is counted from the prompt's creation, and typing does not delay it.
 */
#include "TfrmPassword.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <optional>
#include <string>
#include <vector>

#include "BuiltInTexts.h"
#include "Patience.h"
#include "QtPasswordPrompter.h"

namespace korvane {
namespace {

using namespace std::chrono_literals;

using test::kPatienceMs;

// Text lookup that returns "pack " plus the number, so each expectation shows which text number a
// control asked for.
std::string PackText(int id) {
    return "pack " + std::to_string(id);
}

// Returns the first visible TfrmPassword among the top-level widgets, or null when none is
// showing. The tests use this to reach the prompter's form and to check that it is gone.
TfrmPassword* OpenPrompt() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* form = qobject_cast<TfrmPassword*>(widget);
        if (form != nullptr && form->isVisible())
            return form;
    }
    return nullptr;
}

TEST(TfrmPassword, ControlsTextsAndWindow) {
    TfrmPassword form(PackText);
    EXPECT_EQ(form.objectName(), "frmPassword");
    // The window is a fixed 256 by 122, stays on top and has no minimize or maximize button.
    EXPECT_EQ(form.size(), QSize(256, 122));
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(form.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(form.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(form.windowTitle(), "pack 101");

    // Every text of the prompt comes from the current language.
    const std::vector<std::pair<const char*, const char*>> labels = {{"lblAccountD", "pack 102"},
                                                                     {"lblServerD", "pack 50"},
                                                                     {"lblUserD", "pack 52"},
                                                                     {"lblPasswordD", "pack 53"}};
    for (const auto& [name, text] : labels) {
        const auto* label = form.findChild<QLabel*>(name);
        ASSERT_NE(label, nullptr) << name;
        EXPECT_EQ(label->text(), text) << name;
    }
    EXPECT_EQ(form.findChild<QPushButton*>("cmdOK")->text(), "pack 1");
    EXPECT_EQ(form.findChild<QPushButton*>("cmdCancel")->text(), "pack 2");
    EXPECT_TRUE(form.findChild<QPushButton*>("cmdOK")->isDefault());
    EXPECT_EQ(form.findChild<QLineEdit*>("edtPassword")->echoMode(), QLineEdit::Password);

    // Showing an account fills the three value labels and sets CloseTimer running at 20000 ms.
    form.showAccount("20240101120000", "smtp.example.net", "user");
    EXPECT_EQ(form.findChild<QLabel*>("lblAccount")->text(), "20240101120000");
    EXPECT_EQ(form.findChild<QLabel*>("lblServer")->text(), "smtp.example.net");
    EXPECT_EQ(form.findChild<QLabel*>("lblUser")->text(), "user");
    EXPECT_TRUE(form.CloseTimer.isActive());
    EXPECT_EQ(form.CloseTimer.interval(), 20000);
}

// With the program's own German texts, on the offscreen window: the 8-point font, every caption whole and
// clear of the values beside it, everything inside the window, and the password shown as asterisks.
TEST(TfrmPassword, CaptionsWholeAndPasswordMasked) {
    // Uses the built-in texts, with an empty caption for any number that has none.
    TfrmPassword form([](int id) { return std::string(BuiltInText(id).value_or("")); });
    form.showAccount("20240101120000", "smtp.example.net", "user");
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form, kPatienceMs)) << "the prompt shown";
    EXPECT_EQ(form.font().pointSize(), 8);
    const auto* valueColumn = form.findChild<QLabel*>("lblAccount");
    for (const char* name : {"lblAccountD", "lblServerD", "lblUserD", "lblPasswordD"}) {
        const auto* caption = form.findChild<QLabel*>(name);
        ASSERT_NE(caption, nullptr) << name;
        EXPECT_TRUE(caption->font().bold()) << name;
        EXPECT_EQ(caption->font().pointSize(), 8) << name;
        // The text's width must fit inside the label's contents, so no caption is cut off.
        EXPECT_LE(caption->fontMetrics().horizontalAdvance(caption->text()), caption->contentsRect().width())
            << name << ": " << caption->text().toStdString();
        // Each caption must end left of the value column, which starts at lblAccount's x.
        EXPECT_LT(caption->geometry().right(), valueColumn->x()) << name;
    }
    // Every direct child must lie entirely within the window's rectangle.
    for (const QWidget* child : form.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        EXPECT_TRUE(form.rect().contains(child->geometry())) << child->objectName().toStdString();

    auto* edit = form.findChild<QLineEdit*>("edtPassword");
    // Six typed characters display as six asterisks, while password() returns the real text.
    QTest::keyClicks(edit, "s3cret");
    EXPECT_EQ(edit->displayText(), "******");
    EXPECT_EQ(form.password(), "s3cret");
}

// Each way the prompt can end, with the answer the session gets.
TEST(QtPasswordPrompter, EndingsAndAnswers) {
    const struct {
        // The cases cover OK with non-ASCII UTF-8 bytes, which come back unchanged, and OK on an
        // empty entry, which answers an empty string rather than nothing.
        const char* name;
        std::string typed;
        std::function<void(TfrmPassword&)> end;
        std::optional<std::string> answer;
    } cases[] = {
        {"enter", "s3cret pw",
         [](TfrmPassword& f) { QTest::keyClick(f.findChild<QLineEdit*>("edtPassword"), Qt::Key_Return); },
         "s3cret pw"},
        {"ok button", "\xc3\xa4pfel",
         [](TfrmPassword& f) { QTest::mouseClick(f.findChild<QPushButton*>("cmdOK"), Qt::LeftButton); },
         "\xc3\xa4pfel"},
        {"ok on empty", "",
         [](TfrmPassword& f) { QTest::mouseClick(f.findChild<QPushButton*>("cmdOK"), Qt::LeftButton); }, ""},
        {"escape", "typed",
         [](TfrmPassword& f) { QTest::keyClick(f.findChild<QLineEdit*>("edtPassword"), Qt::Key_Escape); },
         std::nullopt},
        {"cancel button", "typed",
         [](TfrmPassword& f) { QTest::mouseClick(f.findChild<QPushButton*>("cmdCancel"), Qt::LeftButton); },
         std::nullopt},
        {"close box", "typed", [](TfrmPassword& f) { f.close(); }, std::nullopt},
    };
    for (const auto& c : cases) {
        QtPasswordPrompter prompter(PackText);
        int answers = 0;
        // The answer starts as "unset", which differs from both a password and nullopt, so a
        // callback that never ran cannot pass.
        std::optional<std::string> answer = "unset";
        prompter.ask({"acct", "smtp.example.net", "user"}, [&](std::optional<std::string> password) {
            ++answers;
            answer = std::move(password);
        });
        TfrmPassword* form = OpenPrompt();
        ASSERT_NE(form, nullptr) << c.name;
        EXPECT_TRUE(form->isModal());
        // The text is inserted directly rather than typed, so every case starts from the same
        // entry.
        form->findChild<QLineEdit*>("edtPassword")->insert(QString::fromStdString(c.typed));
        c.end(*form);
        // Each way of ending the prompt must call the callback exactly once.
        EXPECT_EQ(answers, 1) << c.name;
        EXPECT_EQ(answer, c.answer) << c.name;
        // Runs pending deferred deletes, so a form scheduled for deletion is destroyed before the
        // check that no prompt is open.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(OpenPrompt(), nullptr) << c.name;
    }
}

// The prompt gives up by itself, counted from its creation: a user who goes on typing, a key far more often
// than the prompt's time, does not make it wait longer; a prompt that waited for a pause in the typing would
// never close.
TEST(QtPasswordPrompter, ClosesAsCancelledWhenTimeIsUp) {
    // A 300 ms limit keeps the test short.
    QtPasswordPrompter prompter(PackText, 300ms);
    int answers = 0;
    std::optional<std::string> answer = "unset";
    QElapsedTimer clock;
    clock.start();
    prompter.ask({"acct", "smtp.example.net", "user"}, [&](std::optional<std::string> password) {
        ++answers;
        answer = std::move(password);
    });
    TfrmPassword* form = OpenPrompt();
    ASSERT_NE(form, nullptr);
    // A QPointer nulls itself when the edit is destroyed. The typing timer checks it, so it never
    // clicks a key into a deleted widget after the prompt closes.
    const QPointer<QLineEdit> edit = form->findChild<QLineEdit*>("edtPassword");
    QTimer typing;
    QObject::connect(&typing, &QTimer::timeout, [&] {
        if (!edit.isNull())
            QTest::keyClick(edit, Qt::Key_A);
    });
    // A key every 10 ms arrives far more often than the 300 ms limit. A prompt that waited for a
    // pause in the typing would never close.
    typing.start(10ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers > 0; }, kPatienceMs))
        << "the prompt closed while the user typed";
    typing.stop();
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(answer, std::nullopt);
    // At least 290 ms must have passed, a small margin below the 300 ms limit, so the prompt did
    // not close early.
    EXPECT_GE(clock.elapsed(), 290);
}

}  // namespace
}  // namespace korvane
