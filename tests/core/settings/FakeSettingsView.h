#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "RandomBit.h"
#include "SettingsView.h"

namespace korvane::test {

// The main window as the settings see it, in its designed state: the settings page active, skin item 0,
// the timer at 120 seconds and off. Records each handler call with the state it saw.
class FakeSettingsView final : public SettingsView {
public:
    void SetLangDll(const std::string& fileName) override { langDll = fileName; }
    void AddPullAccountRow(const PullAccountRow& row) override { rows.push_back(row); }
    std::vector<PullAccountRow> PullAccountRows() const override { return rows; }
    void ShowGetMail1() override { getMail1Shown = true; }
    void SetSpinEdit1Value(int seconds) override { spinEdit1 = seconds; }
    int SpinEdit1Value() const override { return spinEdit1; }
    void SetToolButton10Down(bool down) override { toolButton10Down = down; }
    bool ToolButton10Down() const override { return toolButton10Down; }
    void SetRadioGroup1ItemIndex(int index) override { radioGroup1 = index; }
    int RadioGroup1ItemIndex() const override { return radioGroup1; }
    void SetActivePageIndex(int index) override { activePage = index; }
    int ActivePageIndex() const override { return activePage; }

    void SpinEdit1Change() override { Handler("SpinEdit1Change " + std::to_string(spinEdit1)); }
    void ToolButton10Click() override {
        Handler(std::string("ToolButton10Click ") + (toolButton10Down ? "down" : "up"));
    }
    void RadioGroup1Click() override { Handler("RadioGroup1Click " + std::to_string(radioGroup1)); }
    void LoadToolbarImages() override { Handler("LoadToolbarImages"); }
    void PageControl1Change() override { Handler("PageControl1Change " + std::to_string(activePage)); }

    std::string langDll = "(not set)";
    std::vector<PullAccountRow> rows;
    bool getMail1Shown = false;
    int spinEdit1 = 120;
    bool toolButton10Down = false;
    int radioGroup1 = 0;
    int activePage = 2;

    std::vector<std::string> calls;
    // Run by every handler after it is recorded; the real window's handlers save the settings.
    std::function<void()> alsoOnHandler;

private:
    void Handler(const std::string& call) {
        calls.push_back(call);
        if (alsoOnHandler)
            alsoOnHandler();
    }
};

// Draws the bits it is given, then zeros.
class ScriptedRandomBit final : public RandomBitSource {
public:
    explicit ScriptedRandomBit(std::deque<int> bits = {}) : bits_(std::move(bits)) {}
    int NextBit() override {
        if (bits_.empty())
            return 0;
        const int bit = bits_.front();
        bits_.pop_front();
        return bit;
    }

private:
    std::deque<int> bits_;
};

}  // namespace korvane::test
