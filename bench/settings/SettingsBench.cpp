// How reading and saving the settings grow with the number of pull accounts. The main window's start-up
// read (every account a row of the list with its picture, then the window shown) side by side with the
// toolkit's own settings class reading the four values of every account from the same file; then a change
// of the pull interval, which saves every account, side by side with that class writing them all into the
// same file. Where one read or change of a section costs the same however many sections the file holds,
// each ratio stays about the same from the smallest file to the largest; where every lookup goes through
// the file, the ratios grow with the number of accounts.
#include <QApplication>
#include <QSettings>
#include <QSpinBox>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "BenchTiming.h"
#include "OffscreenBench.h"
#include "PullPasswordStore.h"
#include "SettingsFileStore.h"
#include "WindowWithLooks.h"

namespace fs = std::filesystem;

namespace korvane::bench {
namespace {

constexpr int kRounds = 3;
constexpr const char* kValueKeys[] = {"Enabled", "Param1", "Param2", "Param3"};

// `accounts` pull accounts as an import and a save leave them, with the other sections of a settings file.
void WriteSettingsFile(const fs::path& file, int accounts, const PasswordScrambler& scrambler) {
    std::ofstream out(file, std::ios::binary);
    out << "[Language]\r\nDllName=\r\n";
    char name[96];
    for (int i = 0; i < accounts; ++i) {
        std::snprintf(name, sizeof name, "[AC: user%05d@pop%05d.example.org]\r\n", i, i);
        const PullPasswordValues values =
            WritePullPassword(scrambler.Scramble("pw" + std::to_string(i), kScramble), i & 1, scrambler);
        out << name << "Enabled=1\r\nParam1=/le\r\nParam2=" << values.param2 << "\r\nParam3=" << values.param3
            << "\r\n";
    }
    out << "[Timer]\r\nInterval=120\r\nEnabled=0\r\n[Skin]\r\nIndex=0\r\n[Form]\r\nPageIndex=0\r\n";
}

// A fresh copy for every run, so that no run finds what an earlier one left or read.
fs::path Copy(const fs::path& file, const std::string& as) {
    const fs::path copy = file.parent_path() / as;
    fs::copy_file(file, copy, fs::copy_options::overwrite_existing);
    return copy;
}

// The main window as the program makes it, with its looks, reading and writing the settings file.
struct Window : test::WindowWithLooks {
    explicit Window(const fs::path& file)
        : store(file, *form, form->formState(), fakes.scrambler, form->randomBits()) {
        form->setSettingsStore(store);
    }
    SettingsFileStore store;
};

struct Times {
    double read = 1e30;
    double save = 1e30;
    bool complete = true;
};

Times OurWindow(const fs::path& file, int accounts) {
    Times times;
    for (int round = 0; round < kRounds; ++round) {
        Window window(Copy(file, "ours-" + std::to_string(round) + ".ini"));
        // As at start-up: the handlers that apply what was read save nothing yet.
        window.form->formState().Loading = true;
        times.read = std::min(times.read, Seconds([&] {
                                  window.store.loadSettings();
                                  window.form->show();
                                  QApplication::processEvents();  // the window drawn with its rows
                              }));
        window.form->formState().Loading = false;
        times.complete = times.complete && window.form->PullAccountRows().size() == std::size_t(accounts);
        auto* interval = window.form->findChild<QSpinBox*>("SpinEdit1");
        times.save = std::min(times.save, Seconds([&] { interval->setValue(interval->value() + 1); }));
    }
    return times;
}

Times TheToolkitsSettings(const fs::path& file, int accounts) {
    Times times;
    for (int round = 0; round < kRounds; ++round) {
        const QString copy = QString::fromStdString(Copy(file, "peer-" + std::to_string(round) + ".ini"));
        int read = 0;
        QStringList groups;
        times.read = std::min(times.read, Seconds([&] {
                                  QSettings settings(copy, QSettings::IniFormat);
                                  groups = settings.childGroups();
                                  for (const QString& group : groups) {
                                      settings.beginGroup(group);
                                      for (const char* key : kValueKeys)
                                          read += settings.value(key).isValid();
                                      settings.endGroup();
                                  }
                              }));
        // Every account and the interval written, and the file rewritten once.
        times.save = std::min(times.save, Seconds([&] {
                                  QSettings settings(copy, QSettings::IniFormat);
                                  for (const QString& group : groups) {
                                      settings.beginGroup(group);
                                      settings.setValue("Enabled", 1);
                                      settings.setValue("Param1", "/le");
                                      settings.setValue("Param2", group);
                                      settings.setValue("Param3", group);
                                      settings.endGroup();
                                  }
                                  settings.setValue("Timer/Interval", 120 + round);
                                  settings.sync();
                              }));
        // The accounts and the four other sections.
        times.complete = times.complete && groups.size() == accounts + 4 && read >= 4 * accounts;
    }
    return times;
}

void PrintSeries(int argc, char** argv) {
    const OffscreenBench bench(argc, argv, "settings");
    const test::FakeParts machine;  // the windows' scrambler, so every stored password reads back

    std::printf("%10s %12s %11s %11s %7s %11s %11s %7s\n", "accounts", "file bytes", "read (ms)", "peer (ms)",
                "ratio", "save (ms)", "peer (ms)", "ratio");
    for (const int accounts : {1000, 4000, 31410}) {
        const fs::path file = bench.folder() / ("accounts-" + std::to_string(accounts) + ".ini");
        WriteSettingsFile(file, accounts, machine.scrambler);
        const Times ours = OurWindow(file, accounts);
        const Times peer = TheToolkitsSettings(file, accounts);
        std::printf("%10d %12ju %11.1f %11.1f %7.1f %11.1f %11.1f %7.1f%s\n", accounts,
                    static_cast<std::uintmax_t>(fs::file_size(file)), ours.read * 1e3, peer.read * 1e3,
                    ours.read / peer.read, ours.save * 1e3, peer.save * 1e3, ours.save / peer.save,
                    ours.complete && peer.complete ? "" : " (not every account read)");
        std::fflush(stdout);
    }
}

}  // namespace
}  // namespace korvane::bench

int main(int argc, char** argv) {
    korvane::bench::PrintSeries(argc, argv);
    return 0;
}
