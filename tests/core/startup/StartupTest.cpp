/*
 * Tests three pure helpers: OneShotArguments, StartHeaderLines and TrayTip. It then tests
 * RunStartup against a RecordingHost. The startup tests check the exact order of host calls, and
 * that Loading is true during each one and false afterwards. They also check the one-shot path,
 * which hands the command line to the pull tool and ends with its status. The rest show how flags
 * and failures injected through behaviours change the sequence: bad passwords, an unlisted
 * language pack, the service account, log overflow, and failed loads.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "RecordingHost.h"
#include "Startup.h"

namespace korvane {
namespace {

using test::RecordingHost;

// No arguments, or an empty first one, give nullopt and the window starts. Otherwise empty
// arguments are dropped and the rest are trimmed and joined with single blanks, so {"a", "", "b"}
// gives "a b".
TEST(OneShotArguments, JoinsTheNonEmptyArgumentsOrMeansTheWindow) {
    struct Case {
        std::vector<std::string> args;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {{}, std::nullopt},
        {{"", "srv", "acc"}, std::nullopt},  // an empty first argument starts the window
        {{"srv", "acc", "pw", "/t:30"}, "srv acc pw /t:30"},
        {{"a", "", "b"}, "a b"},
        {{" a", "b\t"}, "a b"},
        {{"two words", "x  y"}, "two words x  y"},  // quotes are gone: the tool sees separate words
        {{"\x01srv", "\x7f"}, "srv \x7f"},          // only characters up to the blank are trimmed
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OneShotArguments(c.args), c.expected) << testing::PrintToString(c.args);
    }
}

// Of 1200 one-letter arguments only 999 are joined: 999 letters plus 998 blanks make 1997
// characters.
TEST(OneShotArguments, StopsAtPosition999) {
    std::vector<std::string> args(1200, "x");
    const auto joined = OneShotArguments(args);
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined->size(), 999u * 2 - 1);
}

// Here the short OS line gives 19 dashes, the length of "Date:    12/14/2026". A longer OS line
// sets the dash count to its own length.
TEST(StartHeader, FiveLinesWithDashesAsLongAsTheOsLineWhenLonger) {
    const auto shortOs = StartHeaderLines("12/14/2026", "15:12:22", "6.1.0");
    ASSERT_EQ(shortOs.size(), 5u);
    EXPECT_EQ(shortOs[0], "Velmora v2.01 / 2005-11-16");
    EXPECT_EQ(shortOs[1], "Date:    12/14/2026");
    EXPECT_EQ(shortOs[2], "Time:    15:12:22");
    EXPECT_EQ(shortOs[3], "OS:      6.1.0");
    EXPECT_EQ(shortOs[4], std::string(19, '-'));

    const auto longOs = StartHeaderLines("d", "t", "6.1.0 (Linux 6.1.0-18-amd64 x86_64)");
    EXPECT_EQ(longOs[4], std::string(longOs[3].size(), '-'));
}

// A 7-character tip stays unchanged, and a 70-character one is cut to its first 63.
TEST(TrayTip, CutsTo63Characters) {
    EXPECT_EQ(TrayTip("Korvane"), "Korvane");
    EXPECT_EQ(TrayTip(std::string(70, 'k')), std::string(63, 'k'));
}

// With no arguments the whole window start-up runs. packListed and showLabelLng get an empty name,
// because langDll starts empty. The gateway status ends as sOffline.
TEST(Startup, RunsEveryStepInOrderWithLoadingSetThroughout) {
    RecordingHost host;
    RunStartup(host, {});
    const std::vector<std::string> expected = {"createNamedMutex",
                                               "fillTrayRecord:T9",
                                               "registerTaskbarCreated",
                                               "applyLanguageAll",
                                               "emptyGatewayAccounts",
                                               "velmoraLaden",
                                               "velmoraFelderLeeren",
                                               "pageControl1Change",
                                               "oskeltFelderLeeren",
                                               "seedRandom",
                                               "loadSettings",
                                               "getLanguagePacks",
                                               "packListed:",
                                               "showLabelLng:",
                                               "applyLanguage",
                                               "isSystemAccount",
                                               "showWindow"};
    EXPECT_EQ(host.calls, expected);
    for (std::size_t i = 0; i < host.calls.size(); ++i) {
        EXPECT_TRUE(host.loadingAtCall[i]) << host.calls[i];
    }
    EXPECT_FALSE(host.formState.Loading);
    EXPECT_EQ(host.formState.GatewayStatus, TStatus::sOffline);
}

// Flags left from a previous run are cleared. BadPasswords set before the run brings no text-114
// warning.
TEST(Startup, ClearsTheFlagsOfAnEarlierRun) {
    RecordingHost host;
    host.formState.ExitRequested = true;
    host.formState.TrayIconShown = true;
    host.formState.PullRunning = true;
    host.formState.FillingFields = true;
    host.formState.BadPasswords = true;
    RunStartup(host, {});
    EXPECT_FALSE(host.formState.ExitRequested);
    EXPECT_FALSE(host.formState.TrayIconShown);
    EXPECT_FALSE(host.formState.PullRunning);
    EXPECT_FALSE(host.formState.FillingFields);
    EXPECT_FALSE(host.called("warningBox:T114"));
}

// After the four shared first steps, the one-shot path calls only runOskelt with the joined
// arguments, then endProgram with the tool's status 3.
TEST(Startup, OneShotRunsThePullToolOnceAndNothingElseAndEndsWithItsStatus) {
    RecordingHost host;
    host.oskeltStatus = 3;
    RunStartup(host, {"pop.example", "anna", "geheim", "/t:30"});
    const std::vector<std::string> expected = {"createNamedMutex",
                                               "fillTrayRecord:T9",
                                               "registerTaskbarCreated",
                                               "applyLanguageAll",
                                               "runOskelt:pop.example anna geheim /t:30",
                                               "endProgram:3"};
    EXPECT_EQ(host.calls, expected);
    EXPECT_FALSE(host.formState.Loading);
}

// The header is written only when UseProtocol is set, here by the velmoraLaden behaviour. Six
// lines are the gateway line plus five header lines, which shows the header comes after it. log[4]
// is the header's OS line.
TEST(Startup, StartHeaderOnlyWhenDataLoggingIsOnAndAfterTheGatewayLines) {
    RecordingHost off;
    RunStartup(off, {});
    EXPECT_TRUE(off.log.empty());

    RecordingHost on;
    on.behaviour["velmoraLaden"] = [&] {
        on.formState.UseProtocol = true;
        on.log.push_back("Account: 1; Listen failed. Reason: in use");
    };
    RunStartup(on, {});
    ASSERT_EQ(on.log.size(), 6u);
    EXPECT_EQ(on.log[0], "Account: 1; Listen failed. Reason: in use");
    EXPECT_EQ(on.log[1], "Velmora v2.01 / 2005-11-16");
    EXPECT_EQ(on.log[4], "OS:      6.1.0 (Linux)");
}

TEST(Startup, TrimsTheLogToItsLast3000Lines) {
    RecordingHost host;
    host.behaviour["velmoraLaden"] = [&] {
        for (int i = 0; i < 3005; ++i)
            host.log.push_back("line " + std::to_string(i));
    };
    RunStartup(host, {});
    ASSERT_EQ(host.log.size(), 3000u);
    EXPECT_EQ(host.log.front(), "line 5");
}

// "English.dll" is not among the listed packs {""}, so start-up calls setLangDll with an empty
// name. It does this before showLabelLng and applyLanguage. A listed pack is kept and shown.
TEST(Startup, UnlistedPackFallsBackToTheBuiltInTexts) {
    RecordingHost host;
    host.behaviour["loadSettings"] = [&] { host.currentLangDll = "English.dll"; };
    RunStartup(host, {});
    EXPECT_EQ(host.currentLangDll, "");
    EXPECT_LT(host.indexOf("setLangDll:"), host.indexOf("showLabelLng:"));
    EXPECT_LT(host.indexOf("showLabelLng:"), host.indexOf("applyLanguage"));

    RecordingHost listed;
    listed.listedPacks = {"", "English.dll"};
    listed.behaviour["loadSettings"] = [&] { listed.currentLangDll = "English.dll"; };
    RunStartup(listed, {});
    EXPECT_EQ(listed.currentLangDll, "English.dll");
    EXPECT_TRUE(listed.called("showLabelLng:English.dll"));
}

// Under the service account a tray icon is added instead of showing the window, and TrayIconShown
// is set.
TEST(Startup, UnderTheServiceStaysHiddenWithTheTrayIcon) {
    RecordingHost host;
    host.systemAccount = true;
    RunStartup(host, {});
    EXPECT_TRUE(host.called("addTrayIcon"));
    EXPECT_FALSE(host.called("showWindow"));
    EXPECT_TRUE(host.formState.TrayIconShown);
}

// BadPasswords set during loadSettings gives a beep, then directly warningBox with text 114. Both
// come after showWindow, and the warning still sees Loading set.
TEST(Startup, UnreadablePasswordsBeepThenWarnWithText114WhileLoading) {
    RecordingHost host;
    host.behaviour["loadSettings"] = [&] { host.formState.BadPasswords = true; };
    RunStartup(host, {});
    const int beep = host.indexOf("beep");
    const int warning = host.indexOf("warningBox:T114");
    ASSERT_GE(beep, 0);
    EXPECT_EQ(warning, beep + 1);
    EXPECT_GT(beep, host.indexOf("showWindow"));
    EXPECT_TRUE(host.loadingAtCall[static_cast<std::size_t>(warning)]);
}

// loadSettings throws after setting BadPasswords. Start-up still fetches packs and applies the
// language. The exception's message appears in an error box after showWindow, and no text-114
// warning is shown.
TEST(Startup, FailedSettingsLoadStillShowsTheWindowThenTheFailure) {
    RecordingHost host;
    host.behaviour["loadSettings"] = [&] {
        host.formState.BadPasswords = true;
        throw std::runtime_error("cannot read Korvane.ini");
    };
    RunStartup(host, {});
    EXPECT_TRUE(host.called("getLanguagePacks"));
    EXPECT_TRUE(host.called("applyLanguage"));
    const int error = host.indexOf("errorBox:cannot read Korvane.ini");
    ASSERT_GE(error, 0);
    EXPECT_GT(error, host.indexOf("showWindow"));
    EXPECT_FALSE(host.called("warningBox:T114"));
    EXPECT_FALSE(host.formState.Loading);
}

// The fetch error is shown before the pack check, and start-up still reaches showWindow.
TEST(Startup, FailedPackFetchIsShownOnceAndStartUpGoesOn) {
    RecordingHost host;
    host.behaviour["getLanguagePacks"] = [] { throw std::runtime_error("fetch failed"); };
    RunStartup(host, {});
    const int error = host.indexOf("errorBox:fetch failed");
    ASSERT_GE(error, 0);
    EXPECT_LT(error, host.indexOf("packListed:"));
    EXPECT_TRUE(host.called("showWindow"));
}

// RunStartup lets the exception out, yet Loading is false afterwards.
TEST(Startup, LoadingIsClearedEvenWhenAStepEscapes) {
    RecordingHost host;
    host.behaviour["velmoraLaden"] = [] { throw std::runtime_error("unexpected"); };
    EXPECT_THROW(RunStartup(host, {}), std::runtime_error);
    EXPECT_FALSE(host.formState.Loading);
}

}  // namespace
}  // namespace korvane
