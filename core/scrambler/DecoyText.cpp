/*
 * Builds a decoy as long as the given text by repeating kDecoyText and cutting the last copy.
 */
#include "DecoyText.h"

#include "ScramblerSettings.h"

namespace korvane {

std::string DecoyText(std::string_view text) {
    std::string decoy;
    decoy.reserve(text.size());
    while (decoy.size() < text.size())
        decoy += kDecoyText.substr(0, text.size() - decoy.size());
    return decoy;
}

}  // namespace korvane
