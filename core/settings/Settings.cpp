/*
 * Moves the main window's settings between an INI document and the view. Loading lists the
 * pull-account sections and adds one row per section that has an Enabled value, then sets the
 * timer, skin and page, calling each one's handler after its setters. Saving erases every account
 * section and writes one per list row with freshly produced password values, then the timer, skin
 * and page. Every other section is left untouched. SaveSettings does nothing while Loading is set,
 * so the handlers that loading runs cannot write a half-read state back.
 */
#include "Settings.h"

#include <algorithm>
#include <optional>
#include <string>

#include "ProfileFile.h"
#include "PullAccountSection.h"
#include "PullPasswordStore.h"

namespace korvane {

namespace {

constexpr const char* kLanguage = "Language";
constexpr const char* kDllName = "DllName";
constexpr const char* kEnabled = "Enabled";
constexpr const char* kParam1 = "Param1";
constexpr const char* kParam2 = "Param2";
constexpr const char* kParam3 = "Param3";
constexpr const char* kTimer = "Timer";
constexpr const char* kInterval = "Interval";
constexpr const char* kSkin = "Skin";
constexpr const char* kIndex = "Index";
constexpr const char* kForm = "Form";
constexpr const char* kPageIndex = "PageIndex";

// Pull interval in seconds used when the file has no Timer Interval value.
constexpr int kDefaultInterval = 120;

// A row counts as active unless Enabled reads false, and an active row also makes the get-mail
// menu item visible. A password that cannot be read still yields a row, but an inactive one.
void LoadPullAccount(const IniDocument& file, const std::string& section, SettingsView& view,
                     MainFormState& state, const PasswordScrambler& scrambler) {
    const PullAccountName name = SplitPullAccountSection(section);
    PullAccountRow row;
    row.server = name.server;
    row.account = name.account;
    row.options = file.ReadString(section, kParam1, "");
    if (file.ReadBool(section, kEnabled, true)) {
        row.picture = kPullAccountActivePicture;
        view.ShowGetMail1();
    } else {
        row.picture = kPullAccountInactivePicture;
    }
    std::optional<std::string> password = ReadPullPassword(file.ReadString(section, kParam2, ""),
                                                           file.ReadString(section, kParam3, ""), scrambler);
    if (!password) {
        // Written on another machine: the account stays in the list, but cannot pull without a password.
        password.emplace();
        row.picture = kPullAccountInactivePicture;
        state.BadPasswords = true;
    }
    // Even the empty replacement password is scrambled, so storedPassword always holds scrambler
    // output.
    row.storedPassword = scrambler.Scramble(*password, kScramble);
    view.AddPullAccountRow(row);
}

}  // namespace

std::filesystem::path SettingsFileFor(const std::filesystem::path& executable) {
    std::filesystem::path file = executable;
    // The extension is replaced on a copy, so "/opt/k/korvane" gives "/opt/k/korvane.ini" and
    // "k.exe" gives "k.ini".
    return file.replace_extension(".ini");
}

void LoadSettings(const std::filesystem::path& settingsFile, SettingsView& view, MainFormState& state,
                  const PasswordScrambler& scrambler) {
    LoadSettingsFrom(ProfileFile(settingsFile).Read(), view, state, scrambler);
}

void LoadSettingsFrom(IniDocument file, SettingsView& view, MainFormState& state,
                      const PasswordScrambler& scrambler) {
    // This is done first, before any section is listed or read, as SaveSettingsTo does too.
    file.TellApartByCaseOf(kPullAccountSectionPrefix);
    view.SetLangDll(file.ReadString(kLanguage, kDllName, ""));

    for (const std::string& section : file.SectionNames()) {
        // An account section without an Enabled value is no account; the next save drops it.
        if (IsPullAccountSection(section) && !file.ReadString(section, kEnabled, "").empty()) {
            LoadPullAccount(file, section, view, state, scrambler);
        }
    }

    // A missing value gives 120, 0 becomes 1, and 5000000 becomes 999999.
    view.SetSpinEdit1Value(
        std::clamp(file.ReadInteger(kTimer, kInterval, kDefaultInterval), kSpinEdit1Min, kSpinEdit1Max));
    view.SetToolButton10Down(file.ReadBool(kTimer, kEnabled, false));
    // The handlers run only after both timer values are set, so the switch handler sees the final
    // interval.
    view.SpinEdit1Change();
    view.ToolButton10Click();

    // An item number beyond the list keeps the item selected as the window was designed.
    const int skin = file.ReadInteger(kSkin, kIndex, 0);
    // A value of 6 or more leaves the designed selection, a negative value clears it to kNoItem,
    // and 0 to 5 selects that item; the click handler runs in every case.
    if (skin < kRadioGroup1Items)
        view.SetRadioGroup1ItemIndex(skin < 0 ? kNoItem : skin);
    view.RadioGroup1Click();

    const int page = file.ReadInteger(kForm, kPageIndex, 0);
    // Unlike the skin, an out-of-range page such as 4 or -2 becomes kNoItem.
    view.SetActivePageIndex(page >= 0 && page < kPageCount ? page : kNoItem);
    view.PageControl1Change();

    view.LoadToolbarImages();
}

void SaveSettings(const std::filesystem::path& settingsFile, const SettingsView& view,
                  const MainFormState& state, RandomBitSource& random, const PasswordScrambler& scrambler) {
    if (state.Loading)
        return;
    // The lambda edits the document that Update passes in; SaveSettingsTo alone never touches the
    // disk.
    ProfileFile(settingsFile).Update([&](IniDocument& file) {
        SaveSettingsTo(file, view, random, scrambler);
    });
}

void SaveSettingsTo(IniDocument& file, const SettingsView& view, RandomBitSource& random,
                    const PasswordScrambler& scrambler) {
    file.TellApartByCaseOf(kPullAccountSectionPrefix);
    // Every exactly prefixed section goes first, so an account deleted from the list leaves no
    // section behind.
    for (const std::string& section : file.SectionNames()) {
        if (IsPullAccountSection(section))
            file.EraseSection(section);
    }
    // Two rows with the same account and server share one section; the later row's values remain.
    for (const PullAccountRow& row : view.PullAccountRows()) {
        const std::string section = PullAccountSectionName(row.account, row.server);
        file.SetBool(section, kEnabled, row.picture == kPullAccountActivePicture);
        file.SetValue(section, kParam1, row.options);
        // Each row draws its own bit from the random source for WritePullPassword.
        const PullPasswordValues values = WritePullPassword(row.storedPassword, random.NextBit(), scrambler);
        file.SetValue(section, kParam2, values.param2);
        file.SetValue(section, kParam3, values.param3);
    }
    file.SetInteger(kTimer, kInterval, view.SpinEdit1Value());
    file.SetBool(kTimer, kEnabled, view.ToolButton10Down());
    // The skin and page are stored as they stand, kNoItem included.
    file.SetInteger(kSkin, kIndex, view.RadioGroup1ItemIndex());
    file.SetInteger(kForm, kPageIndex, view.ActivePageIndex());
}

}  // namespace korvane
