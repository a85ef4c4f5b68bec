#pragma once

#include <filesystem>

#include "MainFormState.h"
#include "RandomBit.h"
#include "ScramblePassword.h"
#include "SettingsStore.h"
#include "SettingsView.h"

namespace korvane {

// The main window's settings file: LoadSettings and SaveSettings bound to one file, window and state.
class SettingsFileStore final : public SettingsStore {
public:
    SettingsFileStore(std::filesystem::path file, SettingsView& view, MainFormState& state,
                      const PasswordScrambler& scrambler, RandomBitSource& random)
        : file_(std::move(file)), view_(view), state_(state), scrambler_(scrambler), random_(random) {}

    void loadSettings() override;
    void saveSettings() override;

private:
    std::filesystem::path file_;
    SettingsView& view_;
    MainFormState& state_;
    const PasswordScrambler& scrambler_;
    RandomBitSource& random_;
};

}  // namespace korvane
