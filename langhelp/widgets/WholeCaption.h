#pragma once

class QFont;
class QPushButton;

namespace korvane {

// The width at which `button` shows its caption and picture whole in the style it is drawn in: what they
// take and the room the style puts around them, without the smallest width a style may keep for every
// button. A window whose rule makes a button as wide as its caption plus some padding takes this where it
// is more, so that a look with wider padding cuts nothing.
int WholeCaptionWidth(const QPushButton& button);

// The width of `button` by a window's rule, the width of its caption in `font` plus `padding`, or its
// whole caption's width where that is more.
int ButtonWidthByRule(const QPushButton& button, const QFont& font, int padding);

}  // namespace korvane
