#pragma once

#include <string>

#include "Lang.h"
#include "WindowLanguage.h"
#include "WindowTexts.h"

namespace korvane {

// The text lookup and the window texts as the main window reaches them.
class LangWindowLanguage final : public WindowLanguage {
public:
    LangWindowLanguage(Lang& lang, WindowTexts& texts) : lang_(lang), texts_(texts) {}

    std::string text(int id) override { return lang_.text(id); }
    void applyLanguage(bool dialogsOnly) override { texts_.ApplyLanguage(dialogsOnly); }
    std::string langDll() override { return lang_.LangDll; }
    void setLangDll(const std::string& name) override { lang_.LangDll = name; }
    void updateStatusCaption(int kind) override { texts_.UpdateStatusCaption(kind); }

private:
    Lang& lang_;
    WindowTexts& texts_;
};

}  // namespace korvane
