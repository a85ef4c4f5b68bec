#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "LanguagePackList.h"
#include "QtLooks.h"
#include "QtWindowTextTarget.h"
#include "SettingsStore.h"
#include "SixLooks.h"
#include "TKorvaneMainForm.h"
#include "TempDir.h"

// The looks and languages in which the tests of whole windows open the program: each of the six looks,
// with the built-in German texts and with a language whose texts run longer than them, most by half or
// more.
namespace korvane::test {

inline constexpr const char* kLongPack = "Long.dll";

// Puts the long language into the program's folder.
inline void InstallLongPack(TempDir& programFolder) {
    programFolder.write(kLongPack,
                        TempDir::read(std::filesystem::path(KORVANE_MAINWINDOW_TEST_PACK_DIR) / "long.dll"));
}

struct Opening {
    int look;
    std::string pack;
};

inline void PrintTo(const Opening& opening, std::ostream* out) {
    *out << "look " << opening.look << (opening.pack.empty() ? ", German" : ", long pack");
}

inline std::vector<Opening> EveryLookAndLanguage() {
    std::vector<Opening> all;
    for (int look = 0; look < kLookCount; ++look) {
        all.push_back({look, ""});
        all.push_back({look, kLongPack});
    }
    return all;
}

// "Look3LongPack": the name of a test case.
inline std::string CaseName(const testing::TestParamInfo<Opening>& info) {
    return "Look" + std::to_string(info.param.look) + (info.param.pack.empty() ? "German" : "LongPack");
}

// "look3-XP-Blue-long-pack": the start of a picture's name.
inline std::string PictureName(const Opening& opening) {
    return "look" + std::to_string(opening.look) + "-" +
           LookNumber(opening.look).name.replace(QChar(' '), QChar('-')).toStdString() + "-" +
           (opening.pack.empty() ? "German" : "long-pack");
}

// The look, the language and the pull accounts that the settings file names, read as start-up reads them.
class StoredChoice final : public SettingsStore {
public:
    void loadSettings() override {
        form->SetLangDll(opening.pack);
        for (const PullAccountRow& account : pullAccounts)
            form->AddPullAccountRow(account);
        form->SetRadioGroup1ItemIndex(opening.look);
        form->RadioGroup1Click();
        form->LoadToolbarImages();
    }
    void saveSettings() override {}

    TKorvaneMainForm* form = nullptr;
    Opening opening{0, ""};
    std::vector<PullAccountRow> pullAccounts;
};

// The built-in texts and the long language.
class LongPackInstalled final : public LanguagePackList {
public:
    void getLanguagePacks(std::vector<std::string>& languageList) override { languageList = {"", kLongPack}; }
    bool packListed(const std::vector<std::string>&, const std::string& name) override {
        return name.empty() || name == kLongPack;
    }
};

// Where the window texts go, with the hooks the program gives it: the service state shown anew, the timer
// button's picture, and a window that makes room for its new texts.
inline std::unique_ptr<QtWindowTextTarget> WindowTextTarget(TKorvaneMainForm& window, QtLooks& looks) {
    TKorvaneMainForm* form = &window;
    QtLooks* pictures = &looks;
    return std::make_unique<QtWindowTextTarget>(
        form, QtWindowTextTarget::Hooks{
                  [form] { form->PageControl1Change(); },
                  [pictures](QAbstractButton* button, int index) { pictures->setImageIndex(button, index); },
                  [pictures, form] {
                      pictures->redraw();
                      form->fitToContents();
                  }});
}

}  // namespace korvane::test
