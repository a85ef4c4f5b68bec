/*
 * Checks that ChooseTrayPicture maps the pull state, the timer state and the gateway status onto
 * nine pictures, compared by TrayPictureName.
 */
#include <gtest/gtest.h>

#include "TrayPictureChoice.h"

namespace korvane {
namespace {

// Rows: a running pull first, then timerOn, then no timer. Columns: sOnline is Active, sOffline is
// Waiting, sInaktiv is Inactive. sService, as an other state, lands on Waiting.
TEST(TrayPictureChoice, RowByPullStateColumnByGatewayState) {
    struct Case {
        bool running;
        bool timerOn;
        TStatus status;
        const char* expected;
    };
    const Case cases[] = {
        {true, true, TStatus::sOnline, "I_OnTimer_Active"},  // a running job wins over the timer
        {true, false, TStatus::sOffline, "I_OnTimer_Waiting"},
        {true, false, TStatus::sInaktiv, "I_OnTimer_Inactive"},
        {false, true, TStatus::sOnline, "I_IsTimer_Active"},
        {false, true, TStatus::sOffline, "I_IsTimer_Waiting"},
        {false, true, TStatus::sInaktiv, "I_IsTimer_Inactive"},
        {false, false, TStatus::sOnline, "I_NoTimer_Active"},
        {false, false, TStatus::sOffline, "I_NoTimer_Waiting"},
        {false, false, TStatus::sInaktiv, "I_NoTimer_Inactive"},
        {false, false, TStatus::sService, "I_NoTimer_Waiting"},  // any other state: the middle column
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(TrayPictureName(ChooseTrayPicture(c.running, c.timerOn, c.status)), c.expected);
    }
}

}  // namespace
}  // namespace korvane
