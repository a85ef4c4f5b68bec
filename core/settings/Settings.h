#pragma once

#include <filesystem>

#include "IniDocument.h"
#include "MainFormState.h"
#include "RandomBit.h"
#include "ScramblePassword.h"
#include "SettingsView.h"

namespace korvane {

// The settings file of a program: its executable's path with the extension replaced by ".ini".
std::filesystem::path SettingsFileFor(const std::filesystem::path& executable);

// Start-up's reading of the settings: the language pack, the pull accounts, the pull timer, the skin and
// the page, then the handlers that apply them and the tool-bar pictures. A missing file or value gives
// the defaults; nothing is reported. A pull password written with another machine key leaves its
// account inactive without a password and sets `BadPasswords`. Start-up runs it with `Loading` set, so
// the saves that the handlers make write nothing. An account section is one whose name begins with
// exactly "AC: "; a section spelled otherwise is never read, erased or written in its place.
void LoadSettings(const std::filesystem::path& settingsFile, SettingsView& view, MainFormState& state,
                  const PasswordScrambler& scrambler);
void LoadSettingsFrom(IniDocument file, SettingsView& view, MainFormState& state,
                      const PasswordScrambler& scrambler);

// Writes the pull accounts (every "AC: " section rewritten from the list), the timer, the skin and the
// page; every other section stays as it is. Nothing while `Loading` is set. The new file is built in
// memory and replaces the old one at once, so a failure (ProfileWriteError, which names the file) loses
// no account: the file stays as it was.
void SaveSettings(const std::filesystem::path& settingsFile, const SettingsView& view,
                  const MainFormState& state, RandomBitSource& random, const PasswordScrambler& scrambler);
void SaveSettingsTo(IniDocument& file, const SettingsView& view, RandomBitSource& random,
                    const PasswordScrambler& scrambler);

}  // namespace korvane
