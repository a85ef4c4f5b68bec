/*
 * Each tick compares the gateways' combined status with the one last shown. Only when it differs
 * and is not sService does the tick update the page picture, the stored GatewayStatus, the tray
 * icon and the caption, and then run pending messages.
 */
#include "GatewayStatusTimer.h"

namespace korvane {

namespace {

constexpr int kPageText = 16;
constexpr int kWaitingText = 90;
constexpr int kSendingText = 91;

}  // namespace

void GatewayStatusTimer::TimerStatusTimer() {
    const TStatus now = accounts_.CombinedStatus();
    MainFormState& state = *parts_.state;
    if (now == state.GatewayStatus || now == TStatus::sService)
        return;
    GatewayPageView& view = *parts_.view;
    view.setPagePicture(now == TStatus::sOnline    ? kPageSendingPicture
                        : now == TStatus::sOffline ? kPageWaitingPicture
                                                   : kPageInactivePicture);
    state.GatewayStatus = now;
    parts_.updateTrayIcon();
    WindowLanguage& language = *parts_.language;
    // An inactive status gets its caption from the language's status caption instead of one built
    // here.
    if (now == TStatus::sInaktiv) {
        language.updateStatusCaption(1);
    } else {
        const int stateText = now == TStatus::sOnline ? kSendingText : kWaitingText;
        view.setPageCaption(language.text(kPageText) + " (" + language.text(stateText) + ")");
    }
    parts_.pump->run();
}

}  // namespace korvane
