/*
 * Maps the pull, timer and gateway state to one of nine tray pictures in a row-major
 * three-by-three grid, and names each picture.
 */
#include "TrayPictureChoice.h"

namespace korvane {

TrayPicture ChooseTrayPicture(bool pullRunning, bool timerOn, TStatus gatewayStatus) {
    // Online gives column 0, inactive gives column 2, and offline or service gives column 1. With
    // the timer on and the gateway inactive, the picture is 1*3+2 = 5.
    int column = 1;
    if (gatewayStatus == TStatus::sOnline)
        column = 0;
    if (gatewayStatus == TStatus::sInaktiv)
        column = 2;
    const int row = pullRunning ? 0 : (timerOn ? 1 : 2);
    return static_cast<TrayPicture>(row * 3 + column);
}

const char* TrayPictureName(TrayPicture picture) {
    static const char* const kNames[] = {
        "I_OnTimer_Active", "I_OnTimer_Waiting", "I_OnTimer_Inactive",
        "I_IsTimer_Active", "I_IsTimer_Waiting", "I_IsTimer_Inactive",
        "I_NoTimer_Active", "I_NoTimer_Waiting", "I_NoTimer_Inactive",
    };
    // The table is indexed by the picture's value, 0 to 8.
    return kNames[static_cast<int>(picture)];
}

}  // namespace korvane
