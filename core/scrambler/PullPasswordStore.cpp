#include "PullPasswordStore.h"

#include "DecoyText.h"

namespace korvane {

PullPasswordValues WritePullPassword(std::string_view storedForm, int randomBit,
                                     const PasswordScrambler& scrambler) {
    // The decoy is as long as the stored form, which is longer than the password when it holds escapes.
    std::string decoy = scrambler.Scramble(DecoyText(storedForm), kScramble);
    if (randomBit == 0)
        return {std::string(storedForm), std::move(decoy)};
    return {std::move(decoy), std::string(storedForm)};
}

std::optional<std::string> ReadPullPassword(std::string_view param2, std::string_view param3,
                                            const PasswordScrambler& scrambler) {
    std::string first = scrambler.Scramble(param2, kUnscramble);
    std::string second = scrambler.Scramble(param3, kUnscramble);
    if (first == DecoyText(first))
        return second;
    if (second == DecoyText(second))
        return first;
    return std::nullopt;
}

}  // namespace korvane
