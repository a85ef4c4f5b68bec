#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <chrono>
#include <thread>

#include "FakeParts.h"
#include "FakeServiceBackend.h"
#include "QtServicePage.h"
#include "QtTerminateRequest.h"
#include "StopChannelSender.h"
#include "TKorvaneMainForm.h"
#include "TempDir.h"

namespace korvane {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;

// The real main window from fakes, with the service control bound to it as the program binds it.
class QtServicePageTest : public ::testing::Test {
protected:
    QtServicePageTest() {
        ServicePageParts parts;
        parts.backend = &backend_;
        parts.dialogs = &fakes_.dialogs;
        parts.language = &fakes_.language;
        parts.programFolder = temp_.path().string();
        parts.serviceProgram = "service program";
        parts.startProgram = [this](const DetachedRequest& request) { started_.push_back(request.program); };
        parts.terminate = [this] { ++terminations_; };
        page_ = std::make_unique<ServicePage>(parts);
    }

    void bind(std::unique_ptr<StopChannelReceiver> channel = nullptr) {
        binding_ = std::make_unique<QtServicePage>(
            form_, *page_, [this] { fakes_.settings.saveSettings(); }, std::move(channel));
    }
    void showSettingsPage() {
        const QSignalBlocker quiet(tabs());
        tabs()->setCurrentIndex(kSettingsPageIndex);
        page_->PageControl1Change();
    }
    QTabWidget* tabs() { return form_.findChild<QTabWidget*>("PageControl1"); }
    QLabel* panel() { return form_.findChild<QLabel*>("Panel1"); }
    QToolButton* button(const char* name) { return form_.findChild<QToolButton*>(name); }
    QColor panelColour() {
        panel()->ensurePolished();
        return panel()->palette().color(QPalette::WindowText);
    }
    std::vector<bool> buttonsEnabled() {
        return {button("ToolButton1")->isEnabled(), button("ToolButton3")->isEnabled(),
                button("ToolButton5")->isEnabled(), button("ToolButton4")->isEnabled()};
    }
    // Runs the window's events until `done` holds or twenty seconds pass.
    template <typename Condition>
    bool processEventsUntil(Condition done) {
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            QApplication::processEvents();
            std::this_thread::sleep_for(5ms);
        }
        return done();
    }

    test::TempDir temp_;
    test::FakeParts fakes_;
    FakeServiceBackend backend_;
    TKorvaneMainForm form_{fakes_.parts()};
    std::unique_ptr<ServicePage> page_;
    std::unique_ptr<QtServicePage> binding_;
    std::vector<std::string> started_;
    int terminations_ = 0;
};

TEST_F(QtServicePageTest, ThePanelShowsTheStateInItsColourAndTheButtonsFollow) {
    bind();
    backend_.services["KorvaneSVC"] = ServiceState::Running;
    showSettingsPage();
    EXPECT_EQ(panel()->text().toStdString(), "T78");
    EXPECT_EQ(panelColour(), QColor(0x00, 0x80, 0x00));
    EXPECT_EQ(buttonsEnabled(), (std::vector<bool>{false, false, true, true}));

    backend_.services["KorvaneSVC"] = ServiceState::Stopped;
    page_->PageControl1Change();
    EXPECT_EQ(panel()->text().toStdString(), "T79");
    EXPECT_EQ(panelColour(), QColor(0x80, 0x80, 0x00));
    EXPECT_EQ(buttonsEnabled(), (std::vector<bool>{false, true, false, true}));

    backend_.services.clear();
    page_->PageControl1Change();
    EXPECT_EQ(panel()->text().toStdString(), "T80");
    EXPECT_EQ(panelColour(), QColor(0xFF, 0x00, 0x00));
    EXPECT_EQ(buttonsEnabled(), (std::vector<bool>{true, false, false, false}));
}

TEST_F(QtServicePageTest, WithoutAServiceManagerThePageKeepsItsStoredLook) {
    bind();
    backend_.managerUp = false;
    showSettingsPage();
    EXPECT_EQ(panel()->text().toStdString(), "???");
    EXPECT_EQ(panelColour(), QColor(0xFF, 0x00, 0x00));
    EXPECT_EQ(buttonsEnabled(), (std::vector<bool>{true, true, true, true}));
}

TEST_F(QtServicePageTest, TheButtonsRunTheirHandlers) {
    bind();
    backend_.services["KorvaneSVC"] = ServiceState::Stopped;
    button("ToolButton5")->click();
    EXPECT_EQ(backend_.calls.back(), "disconnect");
    EXPECT_EQ(backend_.calls[backend_.calls.size() - 2], "stop KorvaneSVC");
    button("ToolButton3")->click();
    EXPECT_EQ(terminations_, 1);
    temp_.write("Korvane_svc", "program");
    button("ToolButton4")->click();
    EXPECT_EQ(started_, std::vector<std::string>{(temp_ / "Korvane_svc").string()});
}

TEST_F(QtServicePageTest, InstallClosesTheWindowWithItsQuestion) {
    bind();
    form_.show();
    button("ToolButton1")->click();
    EXPECT_EQ(started_, std::vector<std::string>{(temp_ / "Korvane_svc").string()});
    EXPECT_GE(fakes_.settings.saves, 1);
    ASSERT_FALSE(fakes_.dialogs.shown.empty());
    EXPECT_EQ(fakes_.dialogs.shown.back().text, "T131");
    EXPECT_FALSE(form_.isVisible());  // the question's default answer ends the program
}

TEST_F(QtServicePageTest, TheServicesStopArrivesOnTheWindowsThread) {
    bind(std::make_unique<StopChannelReceiver>(temp_.path().string()));
    backend_.services["KorvaneSVC"] = ServiceState::Running;
    ASSERT_EQ(SendToEveryMainWindow(temp_.path().string(), CommandRecord("STOP")), 1u);
    ASSERT_EQ(SendToEveryMainWindow(temp_.path().string(), CommandRecord("stop")), 1u);
    EXPECT_TRUE(processEventsUntil([this] { return terminations_ > 0; }));
    EXPECT_EQ(terminations_, 1);
}

// The terminate request ends the event loop without closing the window: no question, no saving.
TEST_F(QtServicePageTest, TheTerminateRequestEndsTheLoopWithoutTheClosing) {
    form_.show();
    QtTerminateRequest terminate;
    QTimer::singleShot(0, [&terminate] { terminate.request(); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_TRUE(terminate.requested());
    EXPECT_TRUE(fakes_.dialogs.shown.empty());
    EXPECT_EQ(fakes_.settings.saves, 0);
    EXPECT_EQ(fakes_.service.stops, 0);
}

}  // namespace
}  // namespace korvane
