#pragma once

#include <string>
#include <vector>

namespace korvane {

// Pictures of a pull-account row: the active flag as the list shows it.
inline constexpr int kPullAccountActivePicture = 4;
inline constexpr int kPullAccountInactivePicture = 5;

// One row of the pull-account list `Oskelt_ListView`.
struct PullAccountRow {
    std::string server;  // the row's caption
    std::string account;
    std::string options;         // the pull tool's option string
    std::string storedPassword;  // the scrambler's stored form, never the plain password
    int picture = kPullAccountActivePicture;

    bool operator==(const PullAccountRow&) const = default;
};

// Limits of the window's controls that the settings are read into.
inline constexpr int kSpinEdit1Min = 1;
inline constexpr int kSpinEdit1Max = 999999;
inline constexpr int kRadioGroup1Items = 6;
inline constexpr int kPageCount = 4;
inline constexpr int kNoItem = -1;  // no skin item selected, or no page active

// What the settings are read into and saved from: the main window, or a fake in tests. The setters only
// change state; LoadSettings calls the handlers itself afterwards, as start-up does. A window whose
// widgets also run a handler on a change made by code may run it twice; every handler allows for that.
class SettingsView {
public:
    virtual ~SettingsView() = default;

    // The text lookup's current language pack (unit Lang's `LangDll`): a file name, empty for the
    // built-in texts.
    virtual void SetLangDll(const std::string& fileName) = 0;

    // `Oskelt_ListView`: rows are added at the end; all rows in list order.
    virtual void AddPullAccountRow(const PullAccountRow& row) = 0;
    virtual std::vector<PullAccountRow> PullAccountRows() const = 0;

    // Makes the tray menu's get-mail item `GetMail1` visible (it is never hidden again).
    virtual void ShowGetMail1() = 0;

    // `SpinEdit1`: the pull interval in seconds, kSpinEdit1Min..kSpinEdit1Max.
    virtual void SetSpinEdit1Value(int seconds) = 0;
    virtual int SpinEdit1Value() const = 0;

    // `ToolButton10`: down while the pull timer is switched on.
    virtual void SetToolButton10Down(bool down) = 0;
    virtual bool ToolButton10Down() const = 0;

    // `RadioGroup1`: the selected skin item 0..kRadioGroup1Items-1, or kNoItem.
    virtual void SetRadioGroup1ItemIndex(int index) = 0;
    virtual int RadioGroup1ItemIndex() const = 0;

    // `PageControl1`: the active page 0..kPageCount-1 (pull accounts, gateways, settings, log), or kNoItem.
    virtual void SetActivePageIndex(int index) = 0;
    virtual int ActivePageIndex() const = 0;

    // The window's handlers that the reading of the settings runs.
    virtual void SpinEdit1Change() = 0;
    virtual void ToolButton10Click() = 0;
    virtual void RadioGroup1Click() = 0;
    virtual void LoadToolbarImages() = 0;
    virtual void PageControl1Change() = 0;
};

}  // namespace korvane
