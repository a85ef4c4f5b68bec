#pragma once

#include <optional>
#include <string>
#include <vector>

class QAbstractItemView;
class QModelIndex;
class QObject;
class QWidget;

namespace korvane::test {

// Every place on the shown part of `window` where something gets less room than it needs: a layout
// smaller than its smallest size, a control with text smaller than its smallest size, a label whose text
// is wider or taller than the label, a field too narrow for its text, a list column narrower than its
// caption, a list that shows fewer than three of its rows (or of all, where it holds fewer) while the screen
// has room for a taller window, a control that reaches past the edge of what holds it (outside a scrolled
// area), and the window itself reaching past the screen's free area.
std::vector<std::string> LayoutFaults(QWidget& window);

// Every shown, usable text of `window` that stands out too little from what it is written on, as the
// window draws it. The palettes hold text to 4.5:1; colours that the window's parts fix themselves (the
// service state's red, green and olive, the prompt's navy) must still reach 3:1, the least for a text read
// at a glance. The chosen rows of lists, greyed lists' too, are held to the palettes' 4.5:1.
std::vector<std::string> ColourFaults(QWidget& window);

// How far the text of `control` (a label, a button, a group box's title, a field) stands out from what it
// is written on, as `window` shows it: the pixels that change when the text goes are its ink, and what they
// change to is its ground; the most that any of them stands out, since a glyph's edges blend into its
// ground. Nothing for a control that shows no text, or none of it.
std::optional<double> TextContrast(QWidget& window, QWidget& control);

// The same for the text of `cell` of `list`, a row's text in one of its columns.
std::optional<double> CellTextContrast(QWidget& window, QAbstractItemView& list, const QModelIndex& cell);

// Saves a picture of `window` as it is shown, as `name`.png in the build's screenshots folder, for a person
// to look at.
void SavePicture(QWidget& window, const std::string& name);

// The name a fault gives a control: its object name, else its class.
std::string Name(const QObject* object);

}  // namespace korvane::test
