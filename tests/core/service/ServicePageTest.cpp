#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "FakeBackgroundWork.h"
#include "FakeDialogs.h"
#include "FakeServiceBackend.h"
#include "ServicePage.h"
#include "TempDir.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using Events = std::vector<std::string>;

class TextIds final : public WindowLanguage {
public:
    std::string text(int id) override { return "T" + std::to_string(id); }
    void applyLanguage(bool) override {}
    std::string langDll() override { return {}; }
    void setLangDll(const std::string&) override {}
    void updateStatusCaption(int) override {}
};

// The window's side, recording what the service page does to it in one list with the page's other
// effects, so their order shows.
class FakeWindow final : public ServicePageWindow {
public:
    FakeWindow(Events& events, const FakeDialogs& dialogs) : events_(events), dialogs_(dialogs) {}
    int activePageIndex() const override { return page; }
    void showServiceState(const std::string& text, const ServiceStateLook& look) override {
        shown = look;
        looks.push_back(look);
        shownText = text;
        events_.push_back("show " + text);
    }
    void saveSettings() override {
        events_.push_back("save");
        if (saveFails)
            throw std::runtime_error("Korvane.ini: No space left on device");
    }
    bool closeWindow() override {
        events_.push_back("close");
        boxesAtClose = dialogs_.shown.size();
        return closes;
    }

    int page = kSettingsPageIndex;
    bool closes = true;  // the user ends the program; false: hides the window or keeps it
    std::size_t boxesAtClose = 0;
    bool saveFails = false;
    std::optional<ServiceStateLook> shown;
    std::vector<ServiceStateLook> looks;  // every look shown, in order
    std::string shownText;

private:
    Events& events_;
    const FakeDialogs& dialogs_;
};

const CommandResult kInstalled{true, 0, "Service erfolgreich installiert\n", ""};
const CommandResult kUninstalled{true, 0, "Service erfolgreich deinstalliert\n", ""};
const CommandResult kRemovalRefused{
    true, 1, "",
    "Service \"Korvane\" konnte nicht deinstalliert werden; Fehler: \"Failed to disable: Access denied\"\n"};
// What the page shows while the service program runs, and from its end until the state is known.
const std::string kInstalling = "show Wird installiert...";
const std::string kRemoving = "show Wird entfernt...";
const std::string kAsking = "show ???";

class ServicePageTest : public ::testing::Test {
protected:
    ServicePageTest() { page_ = makePage(temp_.path().string()); }

    std::unique_ptr<ServicePage> makePage(const std::string& folder) {
        ServicePageParts parts;
        parts.backend = backend_;
        parts.background = &background_;
        parts.dialogs = &dialogs_;
        parts.language = &texts_;
        parts.programFolder = folder;
        parts.serviceProgram = kProgramBytes;
        parts.runProgram = [this](const std::vector<std::string>& argv) {
            std::string line = "run";
            for (const auto& argument : argv)
                line += " " + argument;
            events_.push_back(line);
            return runResult_;
        };
        parts.terminate = [this] { events_.push_back("terminate"); };
        auto page = std::make_unique<ServicePage>(parts);
        page->setWindow(&window_);
        return page;
    }

    void install(ServiceState state) { backend_->services["KorvaneSVC"] = state; }
    static bool AnyButton(const ServiceStateLook& look) {
        return look.install || look.run || look.stop || look.uninstall;
    }
    std::string programPath() const { return (temp_ / "Korvane_svc").string(); }
    // The backend's calls apart from opening and closing the connection.
    Events requests() const {
        Events out;
        for (const auto& call : backend_->calls) {
            if (call != "connect" && call != "disconnect")
                out.push_back(call);
        }
        return out;
    }

    static constexpr std::string_view kProgramBytes =
        "\x7f"
        "ELF service program";
    test::TempDir temp_;
    std::shared_ptr<FakeServiceBackend> backend_ = std::make_shared<FakeServiceBackend>();
    FakeBackgroundWork background_;
    FakeDialogs dialogs_;
    TextIds texts_;
    Events events_;
    FakeWindow window_{events_, dialogs_};
    CommandResult runResult_ = kInstalled;
    std::unique_ptr<ServicePage> page_;
};

// --- State display ------------------------------------------------------------------------------------

struct DisplayCase {
    const char* name;
    std::optional<ServiceState> installed;  // nothing: not installed
    const char* text;
    std::uint32_t rgb;
    bool install, run, stop, uninstall;
};

void PrintTo(const DisplayCase& c, std::ostream* os) {
    *os << c.name;
}

class ServiceStateDisplayTest : public ServicePageTest, public ::testing::WithParamInterface<DisplayCase> {};

TEST_P(ServiceStateDisplayTest, ShowsTheStateAndTheButtonsThatApply) {
    if (GetParam().installed)
        install(*GetParam().installed);
    page_->PageControl1Change();
    background_.runAll();
    ASSERT_TRUE(window_.shown);
    EXPECT_EQ(window_.shownText, GetParam().text);
    EXPECT_EQ(window_.shown->rgb, GetParam().rgb);
    EXPECT_EQ(window_.shown->install, GetParam().install);
    EXPECT_EQ(window_.shown->run, GetParam().run);
    EXPECT_EQ(window_.shown->stop, GetParam().stop);
    EXPECT_EQ(window_.shown->uninstall, GetParam().uninstall);
    EXPECT_EQ(requests(), Events{"status KorvaneSVC"});  // one question
}

INSTANTIATE_TEST_SUITE_P(
    States, ServiceStateDisplayTest,
    ::testing::Values(
        DisplayCase{"NotInstalled", std::nullopt, "T80", 0xFF0000, true, false, false, false},
        DisplayCase{"Running", ServiceState::Running, "T78", 0x008000, false, false, true, true},
        DisplayCase{"Stopped", ServiceState::Stopped, "T79", 0x808000, false, true, false, true},
        DisplayCase{"Starting", ServiceState::StartPending, "T79", 0x808000, false, true, false, true},
        DisplayCase{"Paused", ServiceState::Paused, "T79", 0x808000, false, true, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ServicePageTest, WithoutAServiceManagerTheDisplayStaysAsItWas) {
    backend_->managerUp = false;
    install(ServiceState::Running);
    page_->PageControl1Change();
    background_.runAll();
    EXPECT_FALSE(window_.shown);
    EXPECT_EQ(backend_->calls, Events{"status KorvaneSVC"});
}

// The window asks and goes on; the answer is shown when it comes.
TEST_F(ServicePageTest, TheWindowDoesNotWaitForTheAnswer) {
    install(ServiceState::Running);
    page_->PageControl1Change();
    EXPECT_TRUE(backend_->calls.empty());
    EXPECT_FALSE(window_.shown);
    background_.runAll();
    EXPECT_EQ(window_.shownText, "T78");
}

// While one question is under way, more displays ask nothing more; one fresh question follows its
// answer, so a change in between is not missed.
TEST_F(ServicePageTest, DisplaysWhileTheAnswerIsOutstandingAskOnceMoreAfterIt) {
    install(ServiceState::Running);
    page_->PageControl1Change();
    page_->PageControl1Change();
    page_->PageControl1Change();
    ASSERT_EQ(background_.jobs.size(), 1u);
    const BackgroundWork::Done answer = background_.jobs.front()();
    background_.jobs.pop_front();
    install(ServiceState::Stopped);  // changed after the answer was given
    answer();
    background_.runAll();
    EXPECT_EQ(requests(), (Events{"status KorvaneSVC", "status KorvaneSVC"}));
    EXPECT_EQ(events_, (Events{"show T78", "show T79"}));
}

TEST_F(ServicePageTest, OtherPagesNeverAskTheServiceManager) {
    install(ServiceState::Running);
    for (const int page : {0, 1, 3, -1}) {
        window_.page = page;
        page_->PageControl1Change();
    }
    background_.runAll();
    EXPECT_TRUE(backend_->calls.empty());
    EXPECT_FALSE(window_.shown);
}

// --- Install ------------------------------------------------------------------------------------------

TEST_F(ServicePageTest, InstallWritesTheServiceProgramSavesRunsItShowsWhatItSaidAndClosesTheWindow) {
    temp_.write("Korvane_svc", "an older service program, longer than the new one");
    page_->ToolButton1Click();
    EXPECT_EQ(test::TempDir::read(programPath()), std::string(kProgramBytes));
    struct stat info {};
    ASSERT_EQ(::stat(programPath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0755u);
    // The window goes on while the service program runs.
    EXPECT_EQ(events_, (Events{"save", kInstalling}));
    background_.runAll();
    EXPECT_EQ(events_, (Events{"save", kInstalling, "run " + programPath() + " -install", kAsking, "close"}));
    ASSERT_EQ(dialogs_.shown.size(), 1u);
    EXPECT_EQ(dialogs_.shown[0].kind, BoxKind::Information);
    EXPECT_EQ(dialogs_.shown[0].text, "Service erfolgreich installiert");
    EXPECT_EQ(window_.boxesAtClose, 1u);  // the outcome first, then the closing
}

// Install hands the program over to the service only when the service program succeeded: the closing
// question (end, or hide until the service starts Korvane again) would mislead after a failure. The window
// stays instead, its state asked afresh.
TEST_F(ServicePageTest, AFailedInstallShowsItsOutcomeAndKeepsTheWindowWithItsStateAskedAfresh) {
    struct Case {
        const char* name;
        CommandResult run;
        std::string box;
    };
    const Case cases[] = {
        {"manager down",
         {true, 1, "", "Failed to connect to bus: No medium found\n"},
         "Failed to connect to bus: No medium found"},
        {"manager hanging",
         {true, 1, "", "systemctl did not end in time\n"},
         "systemctl did not end in time"},
        {"service program hanging",
         {true, -1, "", ""},
         "Korvane_svc wurde abgebrochen, bevor es fertig war."},
        {"service program missing", {false, -1, "", ""}, "Korvane_svc konnte nicht gestartet werden."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events_.clear();
        dialogs_.shown.clear();
        backend_->calls.clear();
        runResult_ = c.run;
        page_->ToolButton1Click();
        background_.runAll();
        EXPECT_EQ(events_,
                  (Events{"save", kInstalling, "run " + programPath() + " -install", kAsking, "show T80"}));
        EXPECT_EQ(requests(), Events{"status KorvaneSVC"});
        ASSERT_EQ(dialogs_.shown.size(), 1u);
        EXPECT_EQ(dialogs_.shown[0].kind, BoxKind::Error);
        EXPECT_EQ(dialogs_.shown[0].text, c.box);
    }
    // And Install can be tried again.
    runResult_ = kInstalled;
    events_.clear();
    page_->ToolButton1Click();
    background_.runAll();
    EXPECT_EQ(events_, (Events{"save", kInstalling, "run " + programPath() + " -install", kAsking, "close"}));
}

TEST_F(ServicePageTest, OneInstallAtATime) {
    page_->ToolButton1Click();
    page_->ToolButton1Click();
    page_->ToolButton4Click();
    background_.runAll();
    EXPECT_EQ(events_, (Events{"save", kInstalling, "run " + programPath() + " -install", kAsking, "close"}));
}

// The closing question follows a successful install; a window that stays, hidden or kept, shows the state
// that the install left, not the one from before it.
TEST_F(ServicePageTest, AWindowThatStaysAfterASuccessfulInstallShowsTheStateTheInstallLeft) {
    page_->PageControl1Change();
    background_.runAll();
    events_.clear();
    window_.closes = false;
    page_->ToolButton1Click();
    install(ServiceState::Running);  // as the service program leaves it
    background_.runAll();
    EXPECT_EQ(events_, (Events{"save", kInstalling, "run " + programPath() + " -install", kAsking, "close",
                               "show T78"}));
    EXPECT_TRUE(window_.shown->stop);
    EXPECT_FALSE(window_.shown->install);
}

// While the service program runs the page says so and nothing can be pressed, and a state question
// answered meanwhile (the settings page shown again, a language change) does not make it look idle. From
// the run's end until the state it left is known, the page shows that state as unknown and the buttons
// still wait.
TEST_F(ServicePageTest, WhileTheServiceProgramRunsThePageSaysSoAndItsButtonsWait) {
    struct Case {
        const char* name;
        void (ServicePage::*click)();
        CommandResult run;
        Events events;  // "{run}" stands for the service program's run
    };
    const Case cases[] = {
        {"install",
         &ServicePage::ToolButton1Click,
         kInstalled,
         {"save", kInstalling, "{run} -install", kAsking, "close", "show T79"}},
        {"uninstall",
         &ServicePage::ToolButton4Click,
         kRemovalRefused,
         {kRemoving, "{run} -uninstall", kAsking, "show T79"}},
    };
    window_.closes = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        temp_.write("Korvane_svc", "program");
        install(ServiceState::Stopped);
        runResult_ = c.run;
        events_.clear();
        window_.looks.clear();

        (page_.get()->*c.click)();
        page_->PageControl1Change();
        ASSERT_EQ(background_.jobs.size(), 2u);
        const BackgroundWork::Done answer = background_.jobs.back()();
        background_.jobs.pop_back();
        answer();  // the state comes while the service program still runs
        background_.runAll();

        Events expected = c.events;
        for (auto& event : expected) {
            if (event.rfind("{run}", 0) == 0)
                event.replace(0, 5, "run " + programPath());
        }
        EXPECT_EQ(events_, expected);
        ASSERT_EQ(window_.looks.size(), 3u);
        EXPECT_FALSE(AnyButton(window_.looks[0]));
        EXPECT_FALSE(AnyButton(window_.looks[1]));
        EXPECT_TRUE(AnyButton(window_.looks[2]));
    }
}

// A service manager that does not answer after the run leaves the state unknown: the page shows so, as
// before its first answer, and the buttons wait no more.
TEST_F(ServicePageTest, WithoutAnAnswerAfterTheRunThePageShowsTheStateUnknownWithEveryButton) {
    runResult_ = {true, 1, "", "Failed to connect to bus: No medium found\n"};
    page_->ToolButton1Click();
    backend_->managerUp = false;
    background_.runAll();
    EXPECT_EQ(events_,
              (Events{"save", kInstalling, "run " + programPath() + " -install", kAsking, "show ???"}));
    EXPECT_EQ(window_.shown->rgb, 0xFF0000u);
    EXPECT_TRUE(window_.shown->install && window_.shown->run && window_.shown->stop &&
                window_.shown->uninstall);
}

TEST_F(ServicePageTest, InstallIntoAFolderThatCannotBeWrittenSaysSoAndStops) {
    // A folder that is a file cannot take the program, whoever runs the test.
    const fs::path folder = temp_.write("Korvane", "");
    const auto page = makePage(folder.string());
    page->ToolButton1Click();
    background_.runAll();
    ASSERT_EQ(dialogs_.shown.size(), 1u);
    EXPECT_EQ(dialogs_.shown[0].kind, BoxKind::Error);
    EXPECT_EQ(dialogs_.shown[0].buttons, std::vector<BoxButton>{BoxButton::Ok});
    EXPECT_EQ(dialogs_.shown[0].text, "Stellen Sie sicher, dass Sie über Schreibrechte auf den Ordner\r" +
                                          folder.string() + "/\rverfügen!");
    EXPECT_TRUE(events_.empty());
}

TEST_F(ServicePageTest, InstallStopsWhenTheSettingsCannotBeSaved) {
    window_.saveFails = true;
    page_->ToolButton1Click();
    background_.runAll();
    EXPECT_EQ(events_, Events{"save"});
    ASSERT_EQ(dialogs_.shown.size(), 1u);
    EXPECT_EQ(dialogs_.shown[0].text, "Korvane.ini: No space left on device");
}

// --- Run, Stop, Uninstall -----------------------------------------------------------------------------

TEST_F(ServicePageTest, RunStartsTheServiceAndEndsTheProgram) {
    install(ServiceState::Stopped);
    page_->ToolButton3Click();
    EXPECT_TRUE(backend_->calls.empty());  // asked in the background
    background_.runAll();
    EXPECT_EQ(requests(), (Events{"exists KorvaneSVC", "start KorvaneSVC"}));
    EXPECT_EQ(events_, Events{"terminate"});
}

TEST_F(ServicePageTest, RunThatCannotStartTheServiceKeepsTheProgramAndShowsTheState) {
    for (const bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused" : "refused");
        events_.clear();
        install(paused ? ServiceState::Paused : ServiceState::Stopped);
        backend_->startRefused = !paused;
        page_->ToolButton3Click();
        background_.runAll();
        EXPECT_EQ(events_, Events{"show T79"});
        EXPECT_EQ(backend_->openConnections, 0);
    }
}

TEST_F(ServicePageTest, RunWithoutTheServiceDoesNothing) {
    page_->ToolButton3Click();
    background_.runAll();
    EXPECT_EQ(requests(), Events{"exists KorvaneSVC"});
    EXPECT_TRUE(events_.empty());
}

TEST_F(ServicePageTest, StopOnlyAsksTheServiceToStop) {
    install(ServiceState::Running);
    page_->ToolButton5Click();
    background_.runAll();
    EXPECT_EQ(requests(), (Events{"exists KorvaneSVC", "stop KorvaneSVC"}));
    EXPECT_TRUE(events_.empty());  // the service's "stop" ends the program, the display is not refreshed
}

TEST_F(ServicePageTest, UninstallWithoutTheServiceProgramDoesNothingAtAll) {
    install(ServiceState::Running);
    page_->ToolButton4Click();
    background_.runAll();
    EXPECT_TRUE(backend_->calls.empty());
    EXPECT_TRUE(events_.empty());
}

TEST_F(ServicePageTest, UninstallStopsTheServiceRemovesItShowsWhatItSaidAndEndsTheProgram) {
    temp_.write("Korvane_svc", "program");
    install(ServiceState::Running);
    runResult_ = kUninstalled;
    page_->ToolButton4Click();
    background_.runAll();
    EXPECT_EQ(requests(), (Events{"exists KorvaneSVC", "stop KorvaneSVC"}));
    // The end waits until the user has seen the outcome.
    EXPECT_EQ(events_, (Events{kRemoving, "run " + programPath() + " -uninstall", kAsking, "terminate"}));
    ASSERT_EQ(dialogs_.shown.size(), 1u);
    EXPECT_EQ(dialogs_.shown[0].kind, BoxKind::Information);
    EXPECT_EQ(dialogs_.shown[0].text, "Service erfolgreich deinstalliert");
}

TEST_F(ServicePageTest, UninstallOfAServiceAlreadyGoneKeepsTheProgramSaysSoAndShowsTheState) {
    temp_.write("Korvane_svc", "program");
    runResult_ = {true, 1, "", "Service \"Korvane\" konnte nicht deinstalliert werden; Fehler: \"gone\"\n"};
    page_->ToolButton4Click();
    background_.runAll();
    EXPECT_EQ(events_, (Events{kRemoving, "run " + programPath() + " -uninstall", kAsking, "show T80"}));
    ASSERT_EQ(dialogs_.shown.size(), 1u);
    EXPECT_EQ(dialogs_.shown[0].kind, BoxKind::Error);
}

// A removal that failed leaves the service in place, so the program stays: its outcome is shown and the
// state asked afresh, as after a failed install.
TEST_F(ServicePageTest, AFailedUninstallKeepsTheProgramShowsItsOutcomeAndTheStateAfresh) {
    struct Case {
        const char* name;
        CommandResult run;
        std::string box;
    };
    const Case cases[] = {
        {"refused", kRemovalRefused,
         "Service \"Korvane\" konnte nicht deinstalliert werden; Fehler: \"Failed to disable: Access "
         "denied\""},
        {"service program hanging",
         {true, -1, "", ""},
         "Korvane_svc wurde abgebrochen, bevor es fertig war."},
        {"service program missing", {false, -1, "", ""}, "Korvane_svc konnte nicht gestartet werden."},
    };
    temp_.write("Korvane_svc", "program");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events_.clear();
        dialogs_.shown.clear();
        install(ServiceState::Running);
        runResult_ = c.run;
        page_->ToolButton4Click();
        background_.runAll();
        // The service was stopped first, as for every removal.
        EXPECT_EQ(events_, (Events{kRemoving, "run " + programPath() + " -uninstall", kAsking, "show T79"}));
        ASSERT_EQ(dialogs_.shown.size(), 1u);
        EXPECT_EQ(dialogs_.shown[0].kind, BoxKind::Error);
        EXPECT_EQ(dialogs_.shown[0].text, c.box);
    }
}

// The removal's own stop of the service makes the service send its "stop". After a removal that failed it
// leaves the window open, whether its check answers before or after the run's end; a "stop" that comes
// after the run is the service's own and ends the program.
TEST_F(ServicePageTest, AStopCausedByAFailedUninstallLeavesTheWindowOpen) {
    struct Case {
        const char* name;
        bool duringTheRun;
        bool answeredFirst;  // the stop's check answers before the run ends
        bool ends;
    };
    const Case cases[] = {
        {"answered during the run", true, true, false},
        {"answered after the run", true, false, false},
        {"sent after the run", false, false, true},
    };
    temp_.write("Korvane_svc", "program");
    runResult_ = kRemovalRefused;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events_.clear();
        install(ServiceState::Running);
        page_->ToolButton4Click();
        if (c.duringTheRun) {
            page_->WMCopyData(CommandRecord("stop"));
            ASSERT_EQ(background_.jobs.size(), 2u);
            if (c.answeredFirst)
                std::swap(background_.jobs[0], background_.jobs[1]);
        }
        background_.runAll();
        if (!c.duringTheRun) {
            page_->WMCopyData(CommandRecord("stop"));
            background_.runAll();
        }
        EXPECT_EQ(std::count(events_.begin(), events_.end(), "terminate"), c.ends ? 1 : 0);
    }
}

// The service, stopped by the removal, sends its "stop"; the program still shows the outcome first.
TEST_F(ServicePageTest, AStopThatArrivesWhileTheServiceProgramRunsEndsTheProgramAfterItsOutcome) {
    temp_.write("Korvane_svc", "program");
    install(ServiceState::Running);
    runResult_ = kUninstalled;
    page_->ToolButton4Click();
    page_->WMCopyData(CommandRecord("stop"));
    ASSERT_EQ(background_.jobs.size(), 2u);
    std::swap(background_.jobs[0], background_.jobs[1]);  // the stop's answer comes first
    background_.runAll();
    EXPECT_EQ(events_, (Events{kRemoving, "run " + programPath() + " -uninstall", kAsking, "terminate"}));
    EXPECT_EQ(dialogs_.shown.size(), 1u);
}

// --- The service's "stop" and the stop when the program ends ------------------------------------------

struct CommandCase {
    const char* name;
    std::string data;
    bool serviceInstalled;
    bool managerUp;
    bool ends;
};

void PrintTo(const CommandCase& c, std::ostream* os) {
    *os << c.name;
}

class StopCommandTest : public ServicePageTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(StopCommandTest, EndsTheProgramOnStopWhereTheServiceCanBeOpened) {
    if (GetParam().serviceInstalled)
        install(ServiceState::Running);
    backend_->managerUp = GetParam().managerUp;
    CopyDataRecord record;
    record.data = GetParam().data;
    page_->WMCopyData(record);
    background_.runAll();
    EXPECT_EQ(events_, GetParam().ends ? Events{"terminate"} : Events{});
    for (const auto& request : requests())
        EXPECT_EQ(request, "exists KorvaneSVC");  // nothing else is asked of the service
}

INSTANTIATE_TEST_SUITE_P(Records, StopCommandTest,
                         ::testing::Values(CommandCase{"Stop", "stop\0"s, true, true, true},
                                           CommandCase{"StopWithoutZeroByte", "stop", true, true, true},
                                           CommandCase{"Capitalised", "Stop\0"s, true, true, false},
                                           CommandCase{"Capitals", "STOP\0"s, true, true, false},
                                           CommandCase{"TrailingCharacters", "stop!\0"s, true, true, false},
                                           CommandCase{"Empty", "", true, true, false},
                                           CommandCase{"LongWithoutZero", std::string(300, 'a'), true, true,
                                                       false},
                                           CommandCase{"ServiceRemoved", "stop\0"s, false, true, false},
                                           CommandCase{"NoServiceManager", "stop\0"s, true, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ServicePageTest, EndingFromTheWindowStopsAnInstalledServiceWhateverItsState) {
    install(ServiceState::Stopped);
    page_->stopQuietly();  // the program is ending: this one is asked at once
    EXPECT_EQ(requests(), (Events{"exists KorvaneSVC", "stop KorvaneSVC"}));
    backend_->calls.clear();
    backend_->services.clear();
    page_->stopQuietly();
    EXPECT_EQ(requests(), Events{"exists KorvaneSVC"});
}

}  // namespace
}  // namespace korvane
