/*
 * Fakes for each interface the main window receives through MainFormParts, gathered in one struct
 * that owns them all. Each fake records what it was asked for in public fields that tests read and
 * set, such as counts, call lists and answers. parts() hands out pointers to these members and
 * lambdas capturing this, so a FakeParts must outlive every window built from its parts. Calls
 * that would reach the system, such as the clock, the OS version and the mutex, are replaced by
 * lambdas returning fixed values.
 */
#pragma once

#include <string>

#include "CpuIdSource.h"
#include "FakeDialogs.h"
#include "MainFormParts.h"

namespace korvane::test {

// Texts "T<id>" so a test sees which id reached which control.
class FakeLanguage final : public WindowLanguage {
public:
    std::string text(int id) override { return "T" + std::to_string(id); }
    // dialogsOnly decides which counter grows. A normal start-up is expected to give two full
    // applies and no dialog-only apply.
    void applyLanguage(bool dialogsOnly) override { dialogsOnly ? ++dialogApplies : ++fullApplies; }
    std::string langDll() override { return pack; }
    void setLangDll(const std::string& name) override { pack = name; }
    void updateStatusCaption(int kind) override { statusCaptions.push_back(kind); }
    std::vector<int> statusCaptions;
    std::string pack;
    int fullApplies = 0;
    int dialogApplies = 0;
};

class CountingSettings final : public SettingsStore {
public:
    void loadSettings() override { ++loads; }
    void saveSettings() override { ++saves; }
    int loads = 0;
    int saves = 0;
};

// Records what the window does with the tray icon; `events` lets a test play the user and the desktop.
class FakeTray final : public TrayHost {
public:
    bool available() override { return hasArea; }
    // calls keeps add, modify and remove in order, so a test can check the last thing done to the
    // icon as well as the counts.
    void add(TrayPicture picture, const std::string& tip) override {
        ++adds;
        shown = picture;
        lastTip = tip;
        calls.push_back("add");
    }
    void modify(TrayPicture picture) override {
        shown = picture;
        calls.push_back("modify");
    }
    void remove() override {
        ++removes;
        calls.push_back("remove");
    }
    // Keeps the window's handlers, so a test can call events.doubleClicked() or
    // events.hostAppeared() as the desktop would.
    void setEvents(Events e) override { events = std::move(e); }

    bool hasArea = true;
    int adds = 0;
    int removes = 0;
    TrayPicture shown = TrayPicture::I_NoTimer_Inactive;
    std::string lastTip;
    std::vector<std::string> calls;
    Events events;
};

class FakeService final : public ServiceControl {
public:
    void PageControl1Change() override { ++stateShown; }
    void stopQuietly() override { ++stops; }
    int stateShown = 0;
    int stops = 0;
};

class RecordingPullTool final : public PullToolRunner {
public:
    // Records the arguments and the optional password of each run and returns exitStatus as the
    // run's status. The window passes that status on as its own exit status in one-shot mode.
    PullToolRun runOskelt(const PullToolInvocation& invocation) override {
        runs.push_back(invocation.arguments);
        passwords.push_back(invocation.password);
        return {{}, exitStatus};
    }
    int exitStatus = 0;
    std::vector<std::vector<std::string>> runs;
    std::vector<std::optional<std::string>> passwords;
};

class RecordingGateways final : public GatewayPage {
public:
    void emptyGatewayAccounts() override {}
    void velmoraLaden() override {}
    void velmoraFelderLeeren() override {}
    void velmoraSpeichern() override { ++saves; }
    int saves = 0;
};

// Every part of the window as a fake or a stand-in, owned together.
struct FakeParts {
    FakeDialogs dialogs;
    NullMessagePump pump;
    FakeLanguage language;
    CountingSettings settings;
    RecordingGateways gateways;
    BuiltInTextsOnly packs;
    RecordingPullTool pullTool;
    FakeService service;
    NoHelpWindow help;
    FakeTray tray;
    PlainLooks looks;
    // cpu is declared before scrambler, so it is already built when scrambler is initialised from
    // it; members initialise in declaration order.
    FixedCpuId cpu{CpuIdLeaf1{0x000906EA, 0x00100800, 0x7FFAFBFF, 0xBFEBFBFF}};
    PasswordScrambler scrambler{cpu};
    bool systemAccount = false;

    MainFormParts parts() {
        MainFormParts p;
        p.dialogs = &dialogs;
        p.pump = &pump;
        p.language = &language;
        p.settings = &settings;
        p.gateways = &gateways;
        p.packs = &packs;
        p.pullTool = &pullTool;
        p.service = &service;
        p.help = &help;
        p.tray = &tray;
        p.looks = &looks;
        // The lambda reads systemAccount when it is called, so a test can set the flag any time
        // before the window asks for it.
        p.isSystemAccount = [this] { return systemAccount; };
        p.createNamedMutex = [](const std::string&) {};
        // Time 0 with fixed date and time texts keeps log stamps and saved text the same on every
        // run.
        p.now = [] { return std::time_t{0}; };
        p.osVersionText = [] { return std::string("6.1.0 (Linux)"); };
        p.dateText = [](std::time_t) { return std::string("01/01/1970"); };
        p.timeText = [](std::time_t) { return std::string("00:00:00"); };
        p.scrambler = &scrambler;
        // Prefixes "plain:" to what it receives, so a test can see exactly which stored string
        // reached the pull tool.
        p.unscramble = [](const std::string& stored) { return "plain:" + stored; };
        p.programFolder = "/opt/korvane";
        p.programName = "Korvane";
        return p;
    }
};

}  // namespace korvane::test
