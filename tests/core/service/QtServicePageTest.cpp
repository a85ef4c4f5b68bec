#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <chrono>
#include <filesystem>
#include <map>
#include <ostream>

#include "CapturedCommand.h"
#include "FakeBackgroundWork.h"
#include "FakeParts.h"
#include "FakeServiceBackend.h"
#include "FakeSystemctl.h"
#include "FolderWatch.h"
#include "Patience.h"
#include "QtBackgroundWork.h"
#include "QtServicePage.h"
#include "QtTerminateRequest.h"
#include "StopChannelSender.h"
#include "SystemdUserBackend.h"
#include "TKorvaneMainForm.h"
#include "TempDir.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace std::string_literals;

using test::kPatience;

// The real main window from fakes, with the service control bound to it as the program binds it.
class QtServicePageTest : public ::testing::Test {
protected:
    // `background` runs the page's questions to the service manager; the fake one until a test needs
    // real threads. The service manager is the fake in memory unless a test gives its own.
    void makePage(BackgroundWork& background, std::shared_ptr<ServiceBackend> backend = nullptr) {
        ServicePageParts parts;
        parts.backend = backend ? std::move(backend) : backend_;
        parts.background = &background;
        parts.dialogs = &fakes_.dialogs;
        parts.language = &fakes_.language;
        parts.programFolder = temp_.path().string();
        parts.serviceProgram = serviceProgram_;
        parts.runProgram = [this](const std::vector<std::string>& argv) {
            return RunCaptured(argv, kPatience, runEnvironment_);
        };
        parts.terminate = [this] { ++terminations_; };
        page_ = std::make_unique<ServicePage>(parts);
    }
    // The page asking the user's service manager (played by `systemctl`, with the service installed) in
    // the background, bound to the shown window.
    void bindToTheUsersManager(const test::FakeSystemctl& systemctl) {
        ::setenv("FAKE_SYSTEMCTL_DIR", systemctl.folder().c_str(), 1);
        ::setenv("FAKE_SYSTEMCTL_UNITS", temp_.path().c_str(), 1);
        temp_.write("KorvaneSVC.service", "[Service]\nExecStart=\"/opt/k/Korvane_svc\"\n");
        ServicePageParts parts;
        parts.backend = std::make_shared<SystemdUserBackend>(
            SystemdUserBackend::Options{test::FakeSystemctl::Program(), temp_.path().string(), kPatience});
        parts.background = &background_;
        parts.dialogs = &fakes_.dialogs;
        parts.language = &fakes_.language;
        page_ = std::make_unique<ServicePage>(parts);
        bind();
        form_.show();
    }
    // The page and the real service program, as Install writes it, both with the stand-in
    // `systemctl --user` and `loginctl` (their state in `systemctl`'s folder, their units where the
    // service program writes them), the page asking in the background and bound to the shown window.
    void useTheStandInManager(const test::FakeSystemctl& systemctl) {
        fs::create_directories(unitFolder());
        fs::create_directories(temp_ / "runtime");
        fs::create_symlink(test::FakeSystemctl::Program(), bin_ / "systemctl");
        fs::create_symlink(test::FakeSystemctl::LoginctlProgram(), bin_ / "loginctl");
        ::setenv("FAKE_SYSTEMCTL_DIR", systemctl.folder().c_str(), 1);
        ::setenv("FAKE_SYSTEMCTL_UNITS", unitFolder().c_str(), 1);
        runEnvironment_ = {{"PATH", bin_.path().string()},
                           {"XDG_CONFIG_HOME", (temp_ / "config").string()},
                           {"XDG_RUNTIME_DIR", (temp_ / "runtime").string()}};
        serviceProgram_ = test::TempDir::read(KORVANE_BIN_DIR "/Korvane_svc");
        makePage(background_, std::make_shared<SystemdUserBackend>(SystemdUserBackend::Options{
                                  test::FakeSystemctl::Program(), unitFolder().string(), kPatience}));
        bind();
        form_.show();
    }
    fs::path unitFolder() const { return temp_ / "config/systemd/user"; }
    // The service as an install left it, running.
    void installTheService(const test::FakeSystemctl& systemctl) {
        const fs::path program = temp_.write("Korvane_svc", serviceProgram_);
        ::chmod(program.c_str(), 0755);
        temp_.write("config/systemd/user/KorvaneSVC.service",
                    "[Service]\nExecStart=\"" + program.string() + "\"\n");
        systemctl.setActiveState("KorvaneSVC.service", "active");
    }
    void bind(std::unique_ptr<StopChannelReceiver> channel = nullptr) {
        if (!page_)
            makePage(fakeBackground_);
        binding_ = std::make_unique<QtServicePage>(
            form_, *page_, [this] { fakes_.settings.saveSettings(); }, std::move(channel));
    }
    void showSettingsPage() {
        const QSignalBlocker quiet(tabs());
        tabs()->setCurrentIndex(kSettingsPageIndex);
        page_->PageControl1Change();
    }
    // The user turns to another page; true once the window has taken the click, as a window that goes on
    // taking its events does.
    bool userTurnsToAnotherPage() {
        bool clicked = false;
        QTimer::singleShot(0, &form_, [&] {
            tabs()->setCurrentIndex(0);
            clicked = true;
        });
        return processEventsUntil([&] { return clicked; }) && tabs()->currentIndex() == 0;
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
    // Runs the window's events until `done` holds, asking it again after each event rather than at
    // intervals: what it waits for comes as an event (a click, an answer handed over from the background,
    // a record on the channel). Gives up after kPatience.
    template <typename Condition>
    bool processEventsUntil(Condition done) {
        QTimer limit;
        limit.setSingleShot(true);
        limit.start(kPatience);
        while (!done() && limit.isActive())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return done();
    }

    test::TempDir temp_;
    test::TempDir bin_;
    test::FakeParts fakes_;
    std::shared_ptr<FakeServiceBackend> backend_ = std::make_shared<FakeServiceBackend>();
    FakeBackgroundWork fakeBackground_;
    QtBackgroundWork background_;
    std::string serviceProgram_ = "service program";
    std::map<std::string, std::string> runEnvironment_;
    TKorvaneMainForm form_{fakes_.parts()};
    std::unique_ptr<ServicePage> page_;
    std::unique_ptr<QtServicePage> binding_;
    int terminations_ = 0;
};

TEST_F(QtServicePageTest, ThePanelShowsTheStateInItsColourAndTheButtonsFollow) {
    bind();
    backend_->services["KorvaneSVC"] = ServiceState::Running;
    showSettingsPage();
    fakeBackground_.runAll();
    EXPECT_EQ(panel()->text().toStdString(), "T78");
    EXPECT_EQ(panelColour(), QColor(0x00, 0x80, 0x00));
    EXPECT_EQ(buttonsEnabled(), (std::vector<bool>{false, false, true, true}));

    backend_->services["KorvaneSVC"] = ServiceState::Stopped;
    page_->PageControl1Change();
    fakeBackground_.runAll();
    EXPECT_EQ(panel()->text().toStdString(), "T79");
    EXPECT_EQ(panelColour(), QColor(0x80, 0x80, 0x00));
    EXPECT_EQ(buttonsEnabled(), (std::vector<bool>{false, true, false, true}));

    backend_->services.clear();
    page_->PageControl1Change();
    fakeBackground_.runAll();
    EXPECT_EQ(panel()->text().toStdString(), "T80");
    EXPECT_EQ(panelColour(), QColor(0xFF, 0x00, 0x00));
    EXPECT_EQ(buttonsEnabled(), (std::vector<bool>{true, false, false, false}));
}

TEST_F(QtServicePageTest, WithoutAServiceManagerThePageKeepsItsStoredLook) {
    bind();
    backend_->managerUp = false;
    showSettingsPage();
    fakeBackground_.runAll();
    EXPECT_EQ(panel()->text().toStdString(), "???");
    EXPECT_EQ(panelColour(), QColor(0xFF, 0x00, 0x00));
    EXPECT_EQ(buttonsEnabled(), (std::vector<bool>{true, true, true, true}));
}

TEST_F(QtServicePageTest, TheButtonsRunTheirHandlers) {
    bind();
    backend_->services["KorvaneSVC"] = ServiceState::Stopped;
    button("ToolButton5")->click();
    fakeBackground_.runAll();
    EXPECT_EQ(backend_->calls.back(), "disconnect");
    EXPECT_EQ(backend_->calls[backend_->calls.size() - 2], "stop KorvaneSVC");
    button("ToolButton3")->click();
    fakeBackground_.runAll();
    EXPECT_EQ(terminations_, 1);
    temp_.write("Korvane_svc", "#!/bin/sh\necho removed\n");
    ::chmod((temp_ / "Korvane_svc").c_str(), 0755);
    button("ToolButton4")->click();
    fakeBackground_.runAll();
    ASSERT_EQ(fakes_.dialogs.shown.size(), 1u);
    EXPECT_EQ(fakes_.dialogs.shown[0].text, "removed");
}

TEST_F(QtServicePageTest, TheServicesStopArrivesOnTheWindowsThread) {
    bind(std::make_unique<StopChannelReceiver>(temp_.path().string()));
    backend_->services["KorvaneSVC"] = ServiceState::Running;
    ASSERT_EQ(SendToEveryMainWindow(temp_.path().string(), CommandRecord("STOP")), 1u);
    ASSERT_EQ(SendToEveryMainWindow(temp_.path().string(), CommandRecord("stop")), 1u);
    EXPECT_TRUE(processEventsUntil([this] {
        fakeBackground_.runAll();
        return terminations_ > 0;
    })) << "the window never took the stop";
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

// --- The service manager takes its time -------------------------------------------------------------

// With a service manager that answers only when the test lets it, the settings page shows "???" and the
// window goes on taking its events: a click on another page is handled while the question is still out.
// The answer is shown when it comes.
TEST_F(QtServicePageTest, ThePageStaysResponsiveWhileTheServiceManagerTakesItsTime) {
    test::FakeSystemctl systemctl;
    systemctl.setActiveState("KorvaneSVC.service", "active");
    systemctl.setSlow("show", 600);  // longer than the test waits for anything: it is released below
    test::FolderWatch asked(systemctl.folder());
    bindToTheUsersManager(systemctl);

    showSettingsPage();
    ASSERT_TRUE(asked.waitUntil([&] { return systemctl.waiting("show"); }, kPatience))
        << "the page never asked the service manager";
    EXPECT_TRUE(userTurnsToAnotherPage()) << "the click was not taken";
    EXPECT_EQ(panel()->text().toStdString(), "???");
    EXPECT_EQ(systemctl.calls(),
              std::vector<std::string>{
                  "--user show --property=LoadState,ActiveState,StatusText KorvaneSVC.service"});

    systemctl.release();
    EXPECT_TRUE(processEventsUntil([&] { return panel()->text() == "T78"; })) << "the answer was not shown";
    EXPECT_EQ(systemctl.calls().size(), 1u);
}

// The service manager has no paused state; the paused service's status text shows the state the page
// has for it.
TEST_F(QtServicePageTest, APausedServiceShowsAsNotStarted) {
    test::FakeSystemctl systemctl;
    systemctl.setActiveState("KorvaneSVC.service", "active");
    systemctl.setStatusText("KorvaneSVC.service", "Paused");
    bindToTheUsersManager(systemctl);
    showSettingsPage();
    EXPECT_TRUE(processEventsUntil([&] { return panel()->text() == "T79"; }))
        << "shown instead: " << panel()->text().toStdString();
    EXPECT_EQ(buttonsEnabled(), (std::vector<bool>{false, true, false, true}));
}

// --- What the service program says when it installs and removes the service ---------------------------

struct OutcomeCase {
    const char* name;
    const char* button;
    bool installed;       // the service is there before
    const char* manager;  // "up", "down", "hanging" or "none" (no systemctl at all)
    BoxKind kind;
    std::string text;  // "{units}" stands for the unit folder
    bool ends;         // the program ends after the box
};

void PrintTo(const OutcomeCase& c, std::ostream* os) {
    *os << c.name;
}

class QtServiceOutcomeTest : public QtServicePageTest, public ::testing::WithParamInterface<OutcomeCase> {};

// The real service program, written out as Install writes it, with the stand-in systemctl (or none).
TEST_P(QtServiceOutcomeTest, TheServiceProgramsOwnWordsAreShownInTheBox) {
    const OutcomeCase& c = GetParam();
    serviceProgram_ = test::TempDir::read(KORVANE_BIN_DIR "/Korvane_svc");
    test::FakeSystemctl systemctl;
    test::TempDir bin;
    if (std::string(c.manager) != "none") {
        fs::create_symlink(test::FakeSystemctl::Program(), bin / "systemctl");
        fs::create_symlink(test::FakeSystemctl::LoginctlProgram(), bin / "loginctl");
    }
    if (std::string(c.manager) == "down")
        systemctl.setDown();
    if (std::string(c.manager) == "hanging")
        systemctl.setSlow("show", 600);  // the service program's own time limit ends the wait
    if (std::string(c.manager) == "up, no lingering")
        systemctl.setLingeringRefused("Access denied");
    const fs::path units = temp_ / "config/systemd/user";
    if (std::string(c.button) == "ToolButton4") {
        // Removing needs the service program beside Korvane, as an install left it.
        temp_.write("Korvane_svc", serviceProgram_);
        ::chmod((temp_ / "Korvane_svc").c_str(), 0755);
    }
    if (c.installed) {
        fs::create_directories(units);
        temp_.write("config/systemd/user/KorvaneSVC.service",
                    "[Service]\nExecStart=\"/opt/k/Korvane_svc\"\n");
        backend_->services["KorvaneSVC"] = ServiceState::Running;
    }
    fs::create_directories(temp_ / "runtime");
    runEnvironment_ = {{"PATH", bin.path().string()},
                       {"XDG_CONFIG_HOME", (temp_ / "config").string()},
                       {"XDG_RUNTIME_DIR", (temp_ / "runtime").string()},
                       {"FAKE_SYSTEMCTL_DIR", systemctl.folder().string()}};
    makePage(background_);
    bind();
    form_.show();
    {
        const QSignalBlocker quiet(tabs());
        tabs()->setCurrentIndex(kSettingsPageIndex);  // the state not asked yet: "???"
    }

    button(c.button)->click();
    ASSERT_TRUE(processEventsUntil([&] { return !fakes_.dialogs.shown.empty(); }))
        << "no box came after the service program's run";
    const auto& box = fakes_.dialogs.shown[0];
    std::string text = c.text;
    if (const auto at = text.find("{units}"); at != std::string::npos)
        text.replace(at, 7, units.string());
    EXPECT_EQ(box.kind, c.kind);
    EXPECT_EQ(box.text, text);
    EXPECT_EQ(box.buttons, std::vector<BoxButton>{BoxButton::Ok});
    // What follows the box runs as soon as it is closed.
    EXPECT_EQ(terminations_, c.ends ? 1 : 0);
    if (std::string(c.button) == "ToolButton1" && c.kind == BoxKind::Information) {
        // Then the window closes with its question, as after every install.
        ASSERT_EQ(fakes_.dialogs.shown.size(), 2u);
        EXPECT_EQ(fakes_.dialogs.shown[1].text, "T131");
    } else if (!c.ends) {
        // The window stays and shows the state afresh.
        EXPECT_TRUE(processEventsUntil([&] { return panel()->text() != "???"; })) << "the state never came";
        // A removal stops the service first.
        EXPECT_EQ(panel()->text().toStdString(), c.installed ? "T79" : "T80");
        EXPECT_EQ(fakes_.dialogs.shown.size(), 1u);
        EXPECT_TRUE(form_.isVisible());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, QtServiceOutcomeTest,
    ::testing::Values(
        OutcomeCase{"Installed", "ToolButton1", false, "up", BoxKind::Information,
                    "Service erfolgreich installiert", false},
        OutcomeCase{
            "InstalledWhereLingeringIsRefused", "ToolButton1", false, "up, no lingering",
            BoxKind::Information,
            "Service erfolgreich installiert\rLingering could not be enabled (Access denied): the service "
            "runs only while the user is logged in.",
            false},
        OutcomeCase{"InstallWithTheManagerDown", "ToolButton1", false, "down", BoxKind::Error,
                    "Failed to connect to bus: No medium found", false},
        OutcomeCase{"InstallWithAHangingManager", "ToolButton1", false, "hanging", BoxKind::Error,
                    "systemctl did not end in time", false},
        OutcomeCase{"InstallWithoutAManager", "ToolButton1", false, "none", BoxKind::Error,
                    "systemctl could not be started", false},
        OutcomeCase{"Uninstalled", "ToolButton4", true, "up", BoxKind::Information,
                    "Service erfolgreich deinstalliert", true},
        OutcomeCase{"UninstallOfWhatIsNotInstalled", "ToolButton4", false, "up", BoxKind::Error,
                    "Service \"Korvane\" konnte nicht deinstalliert werden; Fehler: \"the service is not "
                    "installed: {units}/KorvaneSVC.service\"",
                    false},
        OutcomeCase{"UninstallWithoutAManager", "ToolButton4", true, "none", BoxKind::Error,
                    "systemctl could not be started", false}),
    [](const auto& info) { return std::string(info.param.name); });

// --- The page after and while the service program installs and removes the service -------------------

struct StayCase {
    const char* name;
    BoxButton answer;  // to the closing question
};

void PrintTo(const StayCase& c, std::ostream* os) {
    *os << c.name;
}

class QtInstallThenStayTest : public QtServicePageTest, public ::testing::WithParamInterface<StayCase> {};

// Install succeeds, and the user keeps the window (Abbrechen) or hides it: the page shows the service as
// the install left it, installed and running, not "Nicht installiert" with Install to press again.
TEST_P(QtInstallThenStayTest, ThePageShowsTheServiceTheInstallLeft) {
    test::FakeSystemctl systemctl;
    useTheStandInManager(systemctl);
    showSettingsPage();
    ASSERT_TRUE(processEventsUntil([&] { return panel()->text() == "T80"; })) << "the state never came";
    fakes_.dialogs.answers = {BoxButton::Ok, GetParam().answer};

    button("ToolButton1")->click();
    ASSERT_TRUE(processEventsUntil([&] { return fakes_.dialogs.shown.size() >= 2; }))
        << "the outcome and the closing question never came";
    EXPECT_EQ(fakes_.dialogs.shown[0].text, "Service erfolgreich installiert");
    EXPECT_EQ(fakes_.dialogs.shown[1].text, "T131");
    EXPECT_TRUE(processEventsUntil([&] { return panel()->text() == "T78"; }))
        << "shown instead: " << panel()->text().toStdString();
    EXPECT_EQ(buttonsEnabled(), (std::vector<bool>{false, false, true, true}));
    EXPECT_EQ(terminations_, 0);
}

INSTANTIATE_TEST_SUITE_P(Answers, QtInstallThenStayTest,
                         ::testing::Values(StayCase{"Abbrechen", BoxButton::Abort},
                                           StayCase{"Minimieren", BoxButton::No}),
                         [](const auto& info) { return std::string(info.param.name); });

// A service manager that refuses every change: the removal fails, its failure is shown, and Korvane stays
// with the page showing the service still there and running.
TEST_F(QtServicePageTest, AFailedUninstallKeepsTheWindowAndShowsTheServiceStillThere) {
    test::FakeSystemctl systemctl;
    useTheStandInManager(systemctl);
    installTheService(systemctl);
    for (const char* verb : {"daemon-reload", "enable", "disable", "start", "stop"})
        systemctl.setFailing(verb, std::string("Failed to ") + verb + ": Access denied");
    showSettingsPage();
    ASSERT_TRUE(processEventsUntil([&] { return panel()->text() == "T78"; })) << "the state never came";

    button("ToolButton4")->click();
    ASSERT_TRUE(processEventsUntil([&] { return !fakes_.dialogs.shown.empty(); }))
        << "no box came after the service program's run";
    EXPECT_EQ(fakes_.dialogs.shown[0].kind, BoxKind::Error);
    EXPECT_EQ(fakes_.dialogs.shown[0].text,
              "Service \"Korvane\" konnte nicht deinstalliert werden; Fehler: \"Failed to disable: Access "
              "denied\"");
    // The state asked afresh comes after the decision whether to end.
    EXPECT_TRUE(processEventsUntil([&] { return panel()->text() == "T78"; }))
        << "shown instead: " << panel()->text().toStdString();
    EXPECT_EQ(buttonsEnabled(), (std::vector<bool>{false, false, true, true}));
    EXPECT_EQ(terminations_, 0);
    EXPECT_TRUE(form_.isVisible());
    EXPECT_EQ(fakes_.dialogs.shown.size(), 1u);
}

struct HangCase {
    const char* name;
    const char* button;
    bool installed;    // the service is there before
    const char* verb;  // the service manager's step that hangs
    const char* busy;  // what the page says meanwhile
    const char* box;   // the outcome once the step is let go
};

void PrintTo(const HangCase& c, std::ostream* os) {
    *os << c.name;
}

class QtServiceProgramHangsTest : public QtServicePageTest, public ::testing::WithParamInterface<HangCase> {};

// The service manager holds the service program until the test lets it go: the page says what runs, none
// of its buttons can be pressed, and the window goes on taking the user's clicks. Once the step is let go,
// the outcome comes and the page no longer says that anything runs.
TEST_P(QtServiceProgramHangsTest, ThePageSaysWhatRunsItsButtonsWaitAndTheWindowAnswers) {
    const HangCase& c = GetParam();
    test::FakeSystemctl systemctl;
    useTheStandInManager(systemctl);
    if (c.installed)
        installTheService(systemctl);
    systemctl.setSlow(c.verb, 600);  // longer than the test waits for anything: it is released below
    test::FolderWatch asked(systemctl.folder());
    showSettingsPage();
    const char* before = c.installed ? "T78" : "T80";
    ASSERT_TRUE(processEventsUntil([&] { return panel()->text() == before; })) << "the state never came";

    button(c.button)->click();
    ASSERT_TRUE(asked.waitUntil([&] { return systemctl.waiting(c.verb); }, kPatience))
        << "the service program never reached the step that hangs";
    EXPECT_TRUE(userTurnsToAnotherPage()) << "the click was not taken";
    EXPECT_EQ(panel()->text().toStdString(), c.busy);
    EXPECT_EQ(buttonsEnabled(), (std::vector<bool>{false, false, false, false}));
    EXPECT_TRUE(fakes_.dialogs.shown.empty());

    systemctl.release();
    ASSERT_TRUE(processEventsUntil([&] { return !fakes_.dialogs.shown.empty(); }))
        << "no box came after the service program's run";
    EXPECT_EQ(fakes_.dialogs.shown[0].text, c.box);
    EXPECT_NE(panel()->text().toStdString(), c.busy);
}

INSTANTIATE_TEST_SUITE_P(Steps, QtServiceProgramHangsTest,
                         ::testing::Values(HangCase{"Install", "ToolButton1", false, "enable",
                                                    "Wird installiert...", "Service erfolgreich installiert"},
                                           HangCase{"Uninstall", "ToolButton4", true, "disable",
                                                    "Wird entfernt...", "Service erfolgreich deinstalliert"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korvane
