#pragma once

#include "SharedTypes.h"
#include "TrayHost.h"

namespace korvane {

// The tray picture for the current state: the row by whether a pull job runs, then by the timer switch;
// the column by the gateways' state (any state but sending or inactive shows waiting).
TrayPicture ChooseTrayPicture(bool pullRunning, bool timerOn, TStatus gatewayStatus);

// The control name of a picture, e.g. "I_NoTimer_Inactive".
const char* TrayPictureName(TrayPicture picture);

}  // namespace korvane
