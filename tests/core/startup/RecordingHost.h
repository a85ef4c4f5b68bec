/*
 * Fakes StartupHost by turning each recording override into a call string, either a bare name or
 * the name, ':' and its argument, and by answering queries from public fields that a test sets
 * first. Each record also stores formState.Loading at that moment in loadingAtCall, under the same
 * index. It then runs any behaviour registered under the part before the colon, so a test can add
 * side effects or throw from a chosen step. called and indexOf compare whole strings, so a test
 * must give the argument too, as in "warningBox:T114".
 */
#pragma once

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "StartupHost.h"

namespace korvane::test {

// Records every call of the start-up and closing, with whether `Loading` was set at that moment.
class RecordingHost : public StartupHost {
public:
    std::vector<std::string> calls;
    // Always the same length as calls, because record pushes to both.
    std::vector<bool> loadingAtCall;
    MainFormState formState;
    // Filled by appendLogLine. Behaviours may also push lines here directly, and logLineCount and
    // deleteFirstLogLine work on it without recording a call.
    std::vector<std::string> log;
    std::string currentLangDll;
    // Holds only the empty name, so with the default empty currentLangDll, packListed reports the
    // current pack as listed.
    std::vector<std::string> listedPacks{""};
    // Keyed by the name before any ':', so one entry such as "showLabelLng" matches every argument
    // of that call.
    std::map<std::string, std::function<void()>> behaviour;  // extra effect or failure of a call
    bool systemAccount = false;
    CloseAnswer closeAnswer = CloseAnswer::Yes;
    bool helpOpen = false;
    int oskeltStatus = 0;  // the pull tool's exit status

    bool called(const std::string& name) const {
        for (const auto& c : calls) {
            if (c == name)
                return true;
        }
        return false;
    }
    // Gives the first position, or -1 when the call never happened, which is lower than any real
    // position.
    int indexOf(const std::string& name) const {
        for (std::size_t i = 0; i < calls.size(); ++i) {
            if (calls[i] == name)
                return static_cast<int>(i);
        }
        return -1;
    }

    // Hands out the field itself, so flags that the code under test changes can be read back by
    // the test.
    MainFormState& state() override { return formState; }
    void createNamedMutex() override { record("createNamedMutex"); }
    void fillTrayRecord(const std::string& tip) override { record("fillTrayRecord:" + tip); }
    void registerTaskbarCreated() override { record("registerTaskbarCreated"); }
    void applyLanguageAll() override { record("applyLanguageAll"); }
    int runOskelt(const std::string& arguments) override {
        record("runOskelt:" + arguments);
        return oskeltStatus;
    }
    void endProgram(int exitStatus) override { record("endProgram:" + std::to_string(exitStatus)); }
    void emptyGatewayAccounts() override { record("emptyGatewayAccounts"); }
    void velmoraLaden() override { record("velmoraLaden"); }
    void appendLogLine(const std::string& line) override {
        record("appendLogLine");
        log.push_back(line);
    }
    int logLineCount() override { return static_cast<int>(log.size()); }
    // Drops the oldest line and records nothing.
    void deleteFirstLogLine() override { log.erase(log.begin()); }
    void velmoraFelderLeeren() override { record("velmoraFelderLeeren"); }
    void pageControl1Change() override { record("pageControl1Change"); }
    void oskeltFelderLeeren() override { record("oskeltFelderLeeren"); }
    void seedRandom() override { record("seedRandom"); }
    void loadSettings() override { record("loadSettings"); }
    void getLanguagePacks() override { record("getLanguagePacks"); }
    // Records the query, then answers by exact match against listedPacks.
    bool packListed(const std::string& langDll) override {
        record("packListed:" + langDll);
        for (const auto& p : listedPacks) {
            if (p == langDll)
                return true;
        }
        return false;
    }
    std::string langDll() override { return currentLangDll; }
    // Also stores the name, so a later langDll() returns it.
    void setLangDll(const std::string& name) override {
        record("setLangDll:" + name);
        currentLangDll = name;
    }
    void showLabelLng(const std::string& text) override { record("showLabelLng:" + text); }
    void applyLanguage() override { record("applyLanguage"); }
    bool isSystemAccount() override {
        record("isSystemAccount");
        return systemAccount;
    }
    void addTrayIcon() override { record("addTrayIcon"); }
    void showWindow() override { record("showWindow"); }
    void beep() override { record("beep"); }
    void warningBox(const std::string& text) override { record("warningBox:" + text); }
    void errorBox(const std::string& text) override { record("errorBox:" + text); }
    // Each text id comes back as "T" and its number, so recorded messages show which id was used.
    std::string text(int id) override { return "T" + std::to_string(id); }
    // Fixed date, time and OS text keep the log header lines predictable.
    std::string currentDate() override { return "14.12.2026"; }
    std::string currentTime() override { return "15:12:22"; }
    std::string osVersionText() override { return "6.1.0 (Linux)"; }
    CloseAnswer askExitOrHide(const std::string& question) override {
        record("askExitOrHide:" + question);
        return closeAnswer;
    }
    bool helpWindowOpen() override { return helpOpen; }
    void freeHelpWindow() override { record("freeHelpWindow"); }
    void saveSettings() override { record("saveSettings"); }
    void stopServiceQuietly() override { record("stopServiceQuietly"); }
    void hideWindow() override { record("hideWindow"); }
    void removeTrayIcon() override { record("removeTrayIcon"); }
    void closeAllHelpWindows() override { record("closeAllHelpWindows"); }

private:
    // Call and flag are stored before the behaviour runs, so a step whose behaviour throws still
    // appears in calls and loadingAtCall.
    void record(const std::string& call) {
        calls.push_back(call);
        loadingAtCall.push_back(formState.Loading);
        // "askExitOrHide:T131" gives "askExitOrHide". For "beep", find returns npos and substr
        // keeps the whole name.
        const std::string name = call.substr(0, call.find(':'));
        const auto found = behaviour.find(name);
        if (found != behaviour.end())
            found->second();
    }
};

}  // namespace korvane::test
