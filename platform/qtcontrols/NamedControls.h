#pragma once

#include <QWidget>
#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>

namespace korvane {

// The name a window's control has in the form, for an enumeration of the controls a binding uses.
template <typename Control>
struct ControlName {
    Control control;
    const char* name;
};

// Whether a table lists every control in the order of its enumeration, so an enumeration value can
// index the found widgets directly.
template <typename Control, std::size_t N>
constexpr bool NamesInEnumOrder(const std::array<ControlName<Control>, N>& names) {
    for (std::size_t i = 0; i < N; ++i) {
        if (static_cast<std::size_t>(names[i].control) != i)
            return false;
    }
    return true;
}

// Finds every control of the table under `window`, indexed by its enumeration value. A missing control
// is a fault of the form: std::logic_error names it and `what` (the part of the window that needs it).
template <typename Control, std::size_t N>
std::array<QWidget*, N> FindNamedControls(QWidget& window, const std::array<ControlName<Control>, N>& names,
                                          const std::string& what) {
    std::array<QWidget*, N> found{};
    for (const auto& [control, name] : names) {
        QWidget* widget = window.findChild<QWidget*>(name);
        if (widget == nullptr)
            throw std::logic_error(what + " lacks the control " + name);
        found[static_cast<std::size_t>(control)] = widget;
    }
    return found;
}

}  // namespace korvane
