/*
 * Checks FormClose and FormDestroy against a RecordingHost. Each test sets the host's form flags,
 * its answer to the exit-or-hide question or an injected failure, and then runs the function. It
 * then compares the exact list of recorded calls and the flags left in the form state. FormClose's
 * bool result tells whether the window really closes.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "RecordingHost.h"
#include "Startup.h"

namespace korvane {
namespace {

using test::RecordingHost;
using Answer = StartupHost::CloseAnswer;

// The first three rows cover each answer to question text 131 when no exit was requested. The last
// row has ExitRequested already set, so no question is asked.
TEST(FormClose, DecisionTable) {
    struct Case {
        const char* name;
        bool exitRequested;
        Answer answer;
        bool closes;
        std::vector<std::string> calls;
        bool trayShown;
    };
    const Case cases[] = {
        {"Yes ends with saving and the service stop",
         false,
         Answer::Yes,
         true,
         {"askExitOrHide:T131", "saveSettings", "stopServiceQuietly"},
         false},
        {"No hides into the tray",
         false,
         Answer::No,
         false,
         {"askExitOrHide:T131", "hideWindow", "addTrayIcon"},
         true},
        {"Abort or a closed box changes nothing", false, Answer::Other, false, {"askExitOrHide:T131"}, false},
        {"File/Exit skips the question",
         true,
         Answer::Other,
         true,
         {"saveSettings", "stopServiceQuietly"},
         false},
    };
    for (const auto& c : cases) {
        RecordingHost host;
        host.formState.ExitRequested = c.exitRequested;
        host.closeAnswer = c.answer;
        EXPECT_EQ(FormClose(host), c.closes) << c.name;
        EXPECT_EQ(host.calls, c.calls) << c.name;
        EXPECT_EQ(host.formState.TrayIconShown, c.trayShown) << c.name;
        // Both closing rows end with ExitRequested true. The hide and the do-nothing rows leave it
        // false.
        EXPECT_EQ(host.formState.ExitRequested, c.closes) << c.name;
    }
}

TEST(FormClose, OpenHelpWindowIsFreedBeforeTheSave) {
    RecordingHost host;
    host.helpOpen = true;
    ASSERT_TRUE(FormClose(host));
    // The default answer Yes closes the window. The +1 equality needs freeHelpWindow recorded
    // directly before saveSettings, with no call in between.
    EXPECT_EQ(host.indexOf("freeHelpWindow") + 1, host.indexOf("saveSettings"));
}

TEST(FormClose, FailedSaveKeepsTheWindowAndTheService) {
    RecordingHost host;
    // record stores "saveSettings" before running this throw, so the exception leaves FormClose at
    // the save, and no service stop may follow.
    host.behaviour["saveSettings"] = [] { throw std::runtime_error("Korvane.ini: permission denied"); };
    EXPECT_THROW(FormClose(host), std::runtime_error);
    EXPECT_FALSE(host.called("stopServiceQuietly"));
}

TEST(FormDestroy, RemovesTheIconAndIgnoresAHelpFailure) {
    RecordingHost host;
    host.formState.TrayIconShown = true;
    host.behaviour["closeAllHelpWindows"] = [] { throw std::runtime_error("no help"); };
    EXPECT_NO_THROW(FormDestroy(host));
    // Both names appear even though closeAllHelpWindows throws, because record appends a call
    // before running its behaviour. The order shows the icon is removed first.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"removeTrayIcon", "closeAllHelpWindows"}));
    EXPECT_FALSE(host.formState.TrayIconShown);
}

}  // namespace
}  // namespace korvane
