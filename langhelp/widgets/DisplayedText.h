#pragma once

#include <QString>
#include <string>

#include "Dialogs.h"

namespace korvane {

// A stored text as a label shows it: a stored line break is a CR, labels break lines at LF.
inline QString DisplayedText(const std::string& text) {
    return QString::fromStdString(Dialogs::displayText(text));
}

}  // namespace korvane
