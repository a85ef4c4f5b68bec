/*
 * Checks that WindowTexts, bound through QtWindowTextTarget, puts the built-in German texts onto
 * real Qt widgets. SmallWindow builds a main window from the same WindowTextRows the texts are
 * written from. The fixture ties that window to a Lang with no packs, a counting message pump, and
 * two callbacks that record page changes and button pictures. The tests read captions, list
 * headers and column widths back from the widgets. They also check that a missing or wrongly typed
 * control raises an error naming it, and that the wait cursor shows only while texts are looked
 * up.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Dialogs.h"
#include "Lang.h"
#include "MainFormState.h"
#include "MessagePump.h"
#include "QtWindowTextTarget.h"
#include "WindowTextTable.h"
#include "WindowTexts.h"

namespace korvane {
namespace {

// Builds the expected QString from UTF-8 bytes, so the comparisons do not depend on how the source
// file is encoded.
QString Q(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// A stand-in for the main window with the classes the real form uses: a QMainWindow with a menu bar,
// a QTabWidget of four pages, a tray QMenu and one widget per control the texts go to.
class SmallWindow {
public:
    SmallWindow() {
        window = std::make_unique<QMainWindow>();
        auto* central = new QWidget(window.get());
        window->setCentralWidget(central);
        tabs = new QTabWidget(central);
        tabs->setObjectName("PageControl1");
        for (const char* page : {"TabSheet1", "TabVelmora", "TabSheet3", "TabSheetVelmora5"}) {
            auto* widget = new QWidget;
            widget->setObjectName(page);
            new QVBoxLayout(widget);
            tabs->addTab(widget, "?");
        }
        auto* file = window->menuBar()->addMenu("?");
        file->setObjectName("File1");
        auto* about = window->menuBar()->addMenu("?");
        about->setObjectName("About1");
        auto* tray = new QMenu(window.get());
        tray->setObjectName("PopupMenu1");
        // Exit1, Help1 and About3 go into the File1 menu, and every other action into the tray
        // menu.
        for (const char* item : {"Exit1", "Help1", "About3", "Show1", "GetMail1", "About2", "Exit2"}) {
            auto* action = new QAction("?", window.get());
            action->setObjectName(item);
            (std::string(item) == "Exit1" || std::string(item) == "Help1" || std::string(item) == "About3"
                 ? file
                 : tray)
                ->addAction(action);
        }
        // Each control the rows name is placed on the third page, TabSheet3. Names already
        // present, such as the pages, menus and actions, are skipped, and so is a name a later row
        // repeats, so each control exists once.
        auto* settings = tabs->widget(2);
        for (const WindowTextRow& row : WindowTextRows()) {
            const QString name = QString::fromUtf8(row.control.data(), static_cast<int>(row.control.size()));
            if (settings->findChild<QObject*>(name) != nullptr ||
                window->findChild<QObject*>(name) != nullptr) {
                continue;
            }
            QWidget* widget = nullptr;
            switch (row.kind) {
                case ControlKind::ToolButton:
                    widget = new QToolButton;
                    break;
                case ControlKind::CheckBox:
                    widget = new QCheckBox;
                    break;
                case ControlKind::GroupBox:
                    widget = new QGroupBox;
                    break;
                case ControlKind::Label:
                    widget = new QLabel;
                    break;
                case ControlKind::ListColumn: {
                    auto* list = new QTreeWidget;
                    // Velmora_ListView gets four columns and every other list three, enough for
                    // the highest column index the tests read.
                    list->setColumnCount(name == "Velmora_ListView" ? 4 : 3);
                    widget = list;
                    break;
                }
                default:
                    continue;  // window, menus, items and pages exist already
            }
            widget->setObjectName(name);
            settings->layout()->addWidget(widget);
        }
        // Checkable, so the tests can switch the state the timer button's caption and picture
        // follow.
        timerButton = new QToolButton;
        timerButton->setObjectName("ToolButton10");
        timerButton->setCheckable(true);
        settings->layout()->addWidget(timerButton);
    }

    // Throws with the control's name instead of returning null, so a missing widget stops the test
    // with a readable message.
    template <class T>
    T* get(const char* name) const {
        T* found = window->findChild<T*>(name);
        if (found == nullptr)
            throw std::runtime_error(std::string("test window lacks ") + name);
        return found;
    }

    std::unique_ptr<QMainWindow> window;
    QTabWidget* tabs = nullptr;
    QToolButton* timerButton = nullptr;
};

class QtWindowTexts : public testing::Test {
protected:
    // Members are built in declaration order, so the window, the pump and the callback storage
    // exist before lang and target take them. The target's callbacks count page changes and record
    // each button's picture index by object name.
    QtWindowTexts()
        : lang("/nonexistent", pump),
          target(small.window.get(), {[this] { ++pageChanges; },
                                      [this](QAbstractButton* button, int index) {
                                          pictures[button->objectName().toStdString()] = index;
                                      },
                                      {}}),
          texts(lang, dialogTexts, pump) {
        state.GatewayStatus = TStatus::sOffline;
        texts.bind(target, state);
    }

    SmallWindow small;
    RecordingMessagePump pump;
    Lang lang;
    DialogTexts dialogTexts;
    MainFormState state;
    int pageChanges = 0;
    std::map<std::string, int> pictures;
    QtWindowTextTarget target;
    WindowTexts texts;
};

TEST_F(QtWindowTexts, ShowsTheGermanCaptionsOnEveryKindOfControl) {
    auto* velmora = small.get<QTreeWidget>("Velmora_ListView");
    auto* oskelt = small.get<QTreeWidget>("Oskelt_ListView");
    // Widths set beforehand show which columns ApplyLanguageAll resizes and which it leaves alone.
    velmora->setColumnWidth(0, 77);
    oskelt->setColumnWidth(2, 66);

    texts.ApplyLanguageAll();

    EXPECT_EQ(small.window->windowTitle(), "Korvane");
    EXPECT_EQ(small.get<QMenu>("File1")->title(), "&Datei");
    EXPECT_EQ(small.get<QMenu>("About1")->title(), "&Hilfe");
    EXPECT_EQ(small.get<QAction>("Exit2")->text(), "&Beenden");
    EXPECT_EQ(small.get<QAction>("About3")->text(), Q("\xC3\x9C&ber..."));
    EXPECT_EQ(small.get<QAction>("GetMail1")->text(), "Mails abrufen");
    EXPECT_EQ(small.tabs->tabText(0), "Oskelt");
    EXPECT_EQ(small.tabs->tabText(1), "Velmora (Warte)");
    EXPECT_EQ(small.tabs->tabText(2), "Einstellungen");
    EXPECT_EQ(small.tabs->tabText(3), "Protokoll");
    EXPECT_EQ(small.get<QToolButton>("cmdVelmora_Import")->text(), "Import");
    EXPECT_EQ(small.get<QGroupBox>("GroupBox8")->title(), "Konten");
    EXPECT_EQ(small.get<QLabel>("Label3")->text(), "POP-Kontot Passwort");
    // The built-in text for id 60 holds a carriage return, and the label shows it as a newline.
    EXPECT_EQ(small.get<QLabel>("lblSpeichern")->text(),
              Q("Die Verbindung wird nach dem speichern unterbrochen.\nNicht speichern w\xC3\xA4hrend "
                "gesendet wird."));
    EXPECT_EQ(small.get<QCheckBox>("CheckBoxLocalhost")->text(),
              "Nur Verbindungen von \"localhost\" zulassen");
    EXPECT_EQ(small.get<QCheckBox>("cbOskelt_RecipientField")->text(), Q("Eigenes Empf\xC3\xA4ngerfeld"));

    EXPECT_EQ(oskelt->headerItem()->text(0), "POP-Server Adresse");
    EXPECT_EQ(oskelt->headerItem()->text(2), "Parameter");
    EXPECT_EQ(velmora->headerItem()->text(2), "SMTP-Server Port");
    EXPECT_EQ(velmora->headerItem()->text(3), "SMTP-Port (lokal)");
    const QFontMetrics metrics(velmora->font());
    // Each resized column is as wide as its caption in the list's font plus 30 pixels.
    EXPECT_EQ(velmora->columnWidth(2), metrics.horizontalAdvance("SMTP-Server Port") + 30);
    EXPECT_EQ(velmora->columnWidth(3), metrics.horizontalAdvance("SMTP-Port (lokal)") + 30);
    EXPECT_EQ(velmora->columnWidth(0), 77);  // sizes itself; left alone
    EXPECT_EQ(oskelt->columnWidth(2), 66);

    // The button is unchecked, so it shows the inactive caption with picture 31. The picture is
    // set both as its imageIndex property and through the picture callback.
    EXPECT_EQ(small.timerButton->text(), "Inaktiv");
    EXPECT_EQ(small.timerButton->property("imageIndex").toInt(), 31);
    EXPECT_EQ(pictures["ToolButton10"], 31);
    // One page change per full apply, and the override cursor is gone afterwards.
    EXPECT_EQ(pageChanges, 1);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(QtWindowTexts, TimerButtonFollowsItsState) {
    small.timerButton->setChecked(true);
    texts.UpdateStatusCaption(2);
    EXPECT_EQ(small.timerButton->text(), "Aktiv");
    EXPECT_EQ(pictures["ToolButton10"], 1);
    small.timerButton->setChecked(false);
    texts.UpdateStatusCaption(2);
    EXPECT_EQ(small.timerButton->text(), "Inaktiv");
    EXPECT_EQ(pictures["ToolButton10"], 31);
}

TEST_F(QtWindowTexts, AMissingOrMistypedControlIsNamedAndTheCursorReturns) {
    // Deleting a control that a row names makes the apply fail partway through the table.
    delete small.get<QGroupBox>("GroupBox6");
    try {
        texts.ApplyLanguageAll();
        FAIL() << "no error for a missing control";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("GroupBox6"), std::string::npos) << e.what();
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(small.get<QGroupBox>("GroupBox3")->title(), "Oskelt-Timer");  // rows before it were written
    // A failed apply makes no page change.
    EXPECT_EQ(pageChanges, 0);

    // A label where a group box belongs is as wrong as no control at all.
    auto* impostor = new QLabel(small.tabs->widget(2));
    // Parented to the settings page, so the window still holds a control under that name, only of
    // the wrong class.
    impostor->setObjectName("GroupBox6");
    EXPECT_THROW(texts.ApplyLanguageAll(), std::runtime_error);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(QtWindowTexts, TheHourglassShowsWhileTextsAreLookedUp) {
    bool busySeen = false;
    // Runs at every pump, that is at each text lookup, and notes whether the wait cursor is
    // showing at that moment.
    pump.action = [&] {
        if (QApplication::overrideCursor() != nullptr &&
            QApplication::overrideCursor()->shape() == Qt::WaitCursor) {
            busySeen = true;
        }
    };
    texts.ApplyLanguage(true);
    EXPECT_TRUE(busySeen);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace korvane
