// Any bytes as the settings file: start-up loads what it can, and whatever it loaded can be saved and
// loads again as the same accounts and controls.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "FakeSettingsView.h"
#include "Settings.h"

namespace {

void Require(bool condition) {
    if (!condition)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const korvane::FixedCpuId cpu(korvane::CpuIdLeaf1{0x306C3, 0x02100800, 0x7FFAFBFF, 0xBFEBFBFF});
    static const korvane::PasswordScrambler scrambler(cpu);
    const korvane::IniDocument file =
        korvane::IniDocument::Parse(std::string_view(reinterpret_cast<const char*>(data), size));

    korvane::test::FakeSettingsView window;
    korvane::MainFormState state;
    korvane::LoadSettingsFrom(file, window, state, scrambler);
    Require(window.spinEdit1 >= korvane::kSpinEdit1Min && window.spinEdit1 <= korvane::kSpinEdit1Max);
    Require(window.radioGroup1 >= korvane::kNoItem && window.radioGroup1 < korvane::kRadioGroup1Items);
    Require(window.activePage >= korvane::kNoItem && window.activePage < korvane::kPageCount);

    // Everything loaded can be stored: a save never fails on what start-up read.
    korvane::IniDocument saved = file;
    korvane::test::ScriptedRandomBit random({static_cast<int>(size & 1)});
    korvane::SaveSettingsTo(saved, window, random, scrambler);

    korvane::test::FakeSettingsView reloaded;
    korvane::MainFormState reloadedState;
    korvane::LoadSettingsFrom(korvane::IniDocument::Parse(saved.Serialize()), reloaded, reloadedState,
                              scrambler);
    Require(reloaded.spinEdit1 == window.spinEdit1);
    Require(reloaded.toolButton10Down == window.toolButton10Down);
    Require(reloaded.activePage == window.activePage);
    Require(reloaded.langDll == window.langDll);
    // Rows whose sections share a name collapse into one; none appears that was not loaded.
    Require(reloaded.rows.size() <= window.rows.size());
    for (const korvane::PullAccountRow& row : reloaded.rows) {
        Require(
            std::any_of(window.rows.begin(), window.rows.end(), [&](const korvane::PullAccountRow& loaded) {
                return loaded.server == row.server && loaded.account == row.account &&
                       loaded.options == row.options;
            }));
    }
    return 0;
}
