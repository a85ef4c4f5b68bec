#pragma once

#include <string_view>

namespace korvane {

// Fixed for good: every settings file ever written depends on them. A build with other values cannot read
// the stored pull passwords of earlier files, and turns their gateway passwords into garbage.

// Pads the machine key to ten characters and is taken out of it first.
inline constexpr char kFillerDigit = '7';

// Stored beside every pull password so the reader can tell which of the two values is the password. It
// starts with a control byte that no password field lets anyone type, so a password can never be taken
// for the decoy.
inline constexpr std::string_view kDecoyText = "\x1FKv#9qL!w\x7F";
static_assert(kDecoyText.size() == 10);

}  // namespace korvane
