#pragma once

#include <string>
#include <vector>

#include "FakeDialogs.h"
#include "FakePageView.h"
#include "IniDocument.h"
#include "MessagePump.h"
#include "ProfileFile.h"
#include "TempDir.h"
#include "VelmoraPage.h"
#include "VelmoraSection.h"

namespace korvane::test {

// Texts "T<id>", and the page captions asked for.
class PageLanguage final : public WindowLanguage {
public:
    std::string text(int id) override { return "T" + std::to_string(id); }
    void applyLanguage(bool) override {}
    std::string langDll() override { return {}; }
    void setLangDll(const std::string&) override {}
    void updateStatusCaption(int kind) override { statusCaptions.push_back(kind); }
    std::vector<int> statusCaptions;
};

// The log as lines: "raw:" for lines written straight in, "entry:" for entries through the log writer.
class RecordingLog final : public FilterLog {
public:
    void appendLine(const std::string& line) override { lines.push_back("raw:" + line); }
    void addToLog(const std::string& text) override { lines.push_back("entry:" + text); }
    void keepLastLines(std::size_t count) override {
        if (lines.size() > count)
            lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(count));
        trims.push_back(count);
    }
    std::vector<std::string> lines;
    std::vector<std::size_t> trims;
};

inline const FixedCpuId kPageTestMachine(CpuIdLeaf1{0x000906EA, 0x00100800, 0x7FFAFBFF, 0xBFEBFBFF});

// The headless gateway page with every part faked and a settings file of its own in a temporary folder.
struct PageHarness {
    // `fileName` inside the temporary folder; one in a folder that does not exist makes every write fail.
    explicit PageHarness(const std::string& fileName = "Korvane.ini") : settingsFile(dir / fileName) {}

    TempDir dir;
    std::filesystem::path settingsFile;
    FakePageView view;
    MainFormState state;
    RecordingLog log;
    ClientFilter filter{log};
    FakeGateways gateways;
    FakeDialogs dialogs;
    PageLanguage language;
    RecordingMessagePump pump;
    PasswordScrambler scrambler{kPageTestMachine};
    std::time_t clock = 0;
    int trayUpdates = 0;
    VelmoraPage page{parts()};

    GatewayPageParts parts() {
        GatewayPageParts p;
        p.view = &view;
        p.state = &state;
        p.filter = &filter;
        p.gateways = &gateways;
        p.log = &log;
        p.dialogs = &dialogs;
        p.language = &language;
        p.pump = &pump;
        p.scrambler = &scrambler;
        p.settingsFile = settingsFile;
        p.now = [this] { return clock; };
        p.updateTrayIcon = [this] { ++trayUpdates; };
        return p;
    }

    const std::filesystem::path& file() const { return settingsFile; }
    void writeFile(const std::string& text) const { dir.write(settingsFile.filename().string(), text); }
    std::string fileText() const { return TempDir::read(file()); }
    // A value of the section as it is in the file now, or nothing.
    std::optional<std::string> stored(const std::string& key) const {
        return ProfileFile(file()).Read().Value(kVelmoraSection, key);
    }
    std::string scrambled(const std::string& password) const {
        return scrambler.Scramble(password, kScramble);
    }

    // Start-up's load: with `Loading` set, as the main window runs it.
    void load() {
        state.Loading = true;
        page.velmoraLaden();
        state.Loading = false;
        page.velmoraFelderLeeren();
    }

    // The account at `index` as the page keeps it.
    const GatewayAccount& account(std::size_t index) { return page.accounts().at(index).account(); }
};

// An ini section "Velmora" with one account group per entry, keys as given.
inline std::string Section(const std::vector<std::string>& lines) {
    std::string text = "[Velmora]\r\n";
    for (const auto& line : lines)
        text += line + "\r\n";
    return text;
}

}  // namespace korvane::test
