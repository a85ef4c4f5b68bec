#include "SettingsFileStore.h"

#include "Settings.h"

namespace korvane {

void SettingsFileStore::loadSettings() {
    LoadSettings(file_, view_, state_, scrambler_);
}

void SettingsFileStore::saveSettings() {
    SaveSettings(file_, view_, state_, random_, scrambler_);
}

}  // namespace korvane
