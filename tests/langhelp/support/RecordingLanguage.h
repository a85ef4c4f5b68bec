#pragma once

#include <string>
#include <vector>

#include "Lang.h"
#include "WindowLanguage.h"

namespace korvane::test {

// The window texts over a real text lookup, recording each application of the texts with the pack in force
// at that moment ("dialogs:<pack>" or "all:<pack>").
class RecordingLanguage final : public WindowLanguage {
public:
    explicit RecordingLanguage(Lang& lang) : lang_(lang) {}

    std::string text(int id) override { return lang_.text(id); }
    void applyLanguage(bool dialogsOnly) override {
        applied.push_back((dialogsOnly ? "dialogs:" : "all:") + lang_.LangDll);
    }
    std::string langDll() override { return lang_.LangDll; }
    void setLangDll(const std::string& name) override { lang_.LangDll = name; }
    void updateStatusCaption(int) override {}

    std::vector<std::string> applied;

private:
    Lang& lang_;
};

}  // namespace korvane::test
