#pragma once

#include <string>

#include "MainFormState.h"

namespace korvane {

// Everything the start-up and the closing of the main window call, in the words of the window. The
// Qt main window implements it over its controls and the program's parts; tests implement it with a
// recorder, so the order of start-up is checked without a display.
class StartupHost {
public:
    virtual ~StartupHost() = default;

    virtual MainFormState& state() = 0;

    // Start-up, in the order the start-up calls them.
    virtual void createNamedMutex() = 0;
    virtual void fillTrayRecord(const std::string& tip) = 0;
    virtual void registerTaskbarCreated() = 0;
    virtual void applyLanguageAll() = 0;
    // Output neither shown nor kept; returns the tool's exit status.
    virtual int runOskelt(const std::string& arguments) = 0;
    // The message loop ends before anything shows, and the program with `exitStatus`.
    virtual void endProgram(int exitStatus) = 0;
    virtual void emptyGatewayAccounts() = 0;
    virtual void velmoraLaden() = 0;
    virtual void appendLogLine(const std::string& line) = 0;  // straight into the log memo, no header
    virtual int logLineCount() = 0;
    virtual void deleteFirstLogLine() = 0;
    virtual void velmoraFelderLeeren() = 0;
    virtual void pageControl1Change() = 0;
    virtual void oskeltFelderLeeren() = 0;
    virtual void seedRandom() = 0;
    virtual void loadSettings() = 0;                          // may throw
    virtual void getLanguagePacks() = 0;                      // with fetching on; may throw
    virtual bool packListed(const std::string& langDll) = 0;  // the pack lookup
    virtual std::string langDll() = 0;
    virtual void setLangDll(const std::string& name) = 0;
    virtual void showLabelLng(const std::string& text) = 0;
    virtual void applyLanguage() = 0;
    virtual bool isSystemAccount() = 0;
    virtual void addTrayIcon() = 0;
    virtual void showWindow() = 0;
    virtual void beep() = 0;
    virtual void warningBox(const std::string& text) = 0;  // title text 5, one OK button
    virtual void errorBox(const std::string& text) = 0;    // stop icon, one OK button, the program's title

    // Texts of the current language (text lookup; lets pending messages run).
    virtual std::string text(int id) = 0;
    // The lines of the start header that describe this moment and this machine.
    virtual std::string currentDate() = 0;    // the user's short date format
    virtual std::string currentTime() = 0;    // the user's long time format
    virtual std::string osVersionText() = 0;  // "major.minor.build (detail)"

    // Closing.
    enum class CloseAnswer { Yes, No, Other };
    virtual CloseAnswer askExitOrHide(const std::string& question) = 0;  // title text 8; Yes, No, Abort
    virtual bool helpWindowOpen() = 0;
    virtual void freeHelpWindow() = 0;
    virtual void saveSettings() = 0;  // may throw
    virtual void stopServiceQuietly() = 0;
    virtual void hideWindow() = 0;
    virtual void removeTrayIcon() = 0;
    virtual void closeAllHelpWindows() = 0;  // may throw; ignored
};

}  // namespace korvane
