#pragma once

#include <functional>
#include <string>

#include "BusyCursor.h"
#include "WindowTextTarget.h"

class QAbstractButton;
class QWidget;

namespace korvane {

// The main window's texts on Qt widgets, each control found by its object name under `root`: the
// window's title, menus (QMenu title), menu items (QAction), pages (the tab of a QTabWidget), tool buttons
// and check boxes (QAbstractButton), group boxes, labels and the columns of QTreeWidget lists. A control
// that is missing, or of another class, is a fault of the form and raises std::runtime_error naming it.
class QtWindowTextTarget final : public WindowTextTarget {
public:
    struct Hooks {
        std::function<void()> pageControlChange;
        // Shows picture `index` of the tool-bar images on a button; the index is also kept in the
        // button's "imageIndex" property.
        std::function<void(QAbstractButton*, int)> setImageIndex;
        // Redraws the window (the looks engine); without it the window is simply updated.
        std::function<void()> repaint;
    };

    QtWindowTextTarget(QWidget* root, Hooks hooks);
    ~QtWindowTextTarget() override;

    void setControlText(ControlKind kind, const std::string& name, const std::string& text) override;
    void setColumnCaption(const std::string& list, int column, const std::string& text) override;
    void fitColumnToCaption(const std::string& list, int column, int padding) override;
    bool isButtonDown(const std::string& name) override;
    void setButtonImageIndex(const std::string& name, int index) override;
    void pageControlChange() override;
    void setBusyCursor(bool busy) override;
    void repaint() override;

private:
    template <class T>
    T* find(const std::string& name) const;

    QWidget* root_;
    Hooks hooks_;
    BusyCursor busy_;
};

}  // namespace korvane
