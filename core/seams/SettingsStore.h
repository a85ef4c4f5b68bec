#pragma once

namespace korvane {

// The settings file as the main window uses it.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual void loadSettings() = 0;  // may throw; start-up goes on
    virtual void saveSettings() = 0;  // may throw an error that names the file; does nothing while loading
};

// Until the settings file is read and written: every value keeps its default.
class NoSettingsFile final : public SettingsStore {
public:
    void loadSettings() override {}
    void saveSettings() override {}
};

}  // namespace korvane
