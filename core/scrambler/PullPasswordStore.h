#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ScramblePassword.h"

namespace korvane {

// The two values a pull account keeps its password in: one holds the stored form, the other a scrambled
// decoy of the same length; which is which is drawn anew on every save.
struct PullPasswordValues {
    std::string param2;
    std::string param3;
};

// `storedForm` is the password as the account's row keeps it (already scrambled). `randomBit` 0 puts it
// into the first value, 1 into the second.
PullPasswordValues WritePullPassword(std::string_view storedForm, int randomBit,
                                     const PasswordScrambler& scrambler);

// The plain password from the two stored values, the first tested for the decoy first. Nothing when
// neither unscrambles to the decoy: the values were written with another machine key. Two empty values
// give the empty password.
std::optional<std::string> ReadPullPassword(std::string_view param2, std::string_view param3,
                                            const PasswordScrambler& scrambler);

}  // namespace korvane
