#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "WindowTextTarget.h"

namespace korvane {

// For tests: a window without a display. Keeps each control's current text and records every call in
// order; `beforeText` runs before each text is set (to fail or to re-enter on purpose).
class RecordingWindowTextTarget final : public WindowTextTarget {
public:
    static std::string columnKey(const std::string& list, int column) {
        return list + "#" + std::to_string(column);
    }

    void setControlText(ControlKind, const std::string& name, const std::string& text) override {
        if (beforeText)
            beforeText(name);
        texts[name] = text;
        calls.push_back("text " + name + "=" + text);
    }
    void setColumnCaption(const std::string& list, int column, const std::string& text) override {
        if (beforeText)
            beforeText(columnKey(list, column));
        texts[columnKey(list, column)] = text;
        calls.push_back("text " + columnKey(list, column) + "=" + text);
    }
    void fitColumnToCaption(const std::string& list, int column, int padding) override {
        calls.push_back("fit " + columnKey(list, column) + "+" + std::to_string(padding));
    }
    bool isButtonDown(const std::string& name) override { return down.count(name) != 0; }
    void setButtonImageIndex(const std::string& name, int index) override {
        imageIndex[name] = index;
        calls.push_back("image " + name + "=" + std::to_string(index));
    }
    void pageControlChange() override { calls.push_back("pageControlChange"); }
    void setBusyCursor(bool busy) override {
        busyDepth += busy ? 1 : -1;
        calls.push_back(busy ? "busy" : "not busy");
    }
    void repaint() override { calls.push_back("repaint"); }

    std::map<std::string, std::string> texts;  // by control name, or list#column
    std::map<std::string, int> imageIndex;
    std::set<std::string> down;
    std::vector<std::string> calls;
    int busyDepth = 0;
    std::function<void(const std::string& control)> beforeText;
};

}  // namespace korvane
