#pragma once

#include <string>

namespace korvane {

// The text lookup as the main window uses it: texts of the current language pack and the writing of
// all texts into the window and the message boxes.
class WindowLanguage {
public:
    virtual ~WindowLanguage() = default;
    virtual std::string text(int id) = 0;              // lets pending messages run
    virtual void applyLanguage(bool dialogsOnly) = 0;  // lets pending messages run
    virtual std::string langDll() = 0;
    virtual void setLangDll(const std::string& name) = 0;
    // Kind 1: the gateway page's caption from the gateways' state; kind 2: the timer button's caption
    // and picture from whether it is down.
    virtual void updateStatusCaption(int kind) = 0;
};

}  // namespace korvane
