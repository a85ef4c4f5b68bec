#include "OptionString.h"

#include "ProfileValues.h"
#include "Trim.h"

namespace korvane {

std::string BuildOptionString(const OptionBoxes& boxes) {
    std::string text;
    for (const auto& option : kPullOptionNames) {
        if (!boxes.isChecked(option.option))
            continue;
        text += ' ';
        text += option.name;
        if (option.valued)
            text += boxes.value(option.option);
        // Stripped after every option, so each value loses its trailing blanks, not only the last.
        text = TrimControls(text);
    }
    return text;
}

OptionBoxes ParseOptionString(std::string_view optionString) {
    // Only the names are looked up without regard to case; the values come from the string as it is.
    const std::string lowered = ToAsciiLower(optionString);
    OptionBoxes boxes;
    for (const auto& option : kPullOptionNames) {
        const auto at = lowered.find(option.name);
        if (at == std::string::npos)
            continue;
        if (!option.valued) {
            boxes.set(option.option, true);
            continue;
        }
        const auto start = at + option.name.size();
        const auto end = optionString.find('/', start);
        boxes.set(option.option, true, TrimControls(optionString.substr(start, end - start)));
    }
    return boxes;
}

}  // namespace korvane
