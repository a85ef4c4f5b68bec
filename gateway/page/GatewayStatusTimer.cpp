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
    if (now == state.GatewayStatus)
        return;
    WindowLanguage& language = *parts_.language;
    GatewayPageView& view = *parts_.view;
    switch (now) {
        case TStatus::sInaktiv:
            view.setPagePicture(kPageInactivePicture);
            state.GatewayStatus = now;
            parts_.updateTrayIcon();
            language.updateStatusCaption(1);
            break;
        case TStatus::sOnline:
            view.setPagePicture(kPageSendingPicture);
            state.GatewayStatus = now;
            parts_.updateTrayIcon();
            view.setPageCaption(language.text(kPageText) + " (" + language.text(kSendingText) + ")");
            break;
        case TStatus::sOffline:
            view.setPagePicture(kPageWaitingPicture);
            state.GatewayStatus = now;
            parts_.updateTrayIcon();
            view.setPageCaption(language.text(kPageText) + " (" + language.text(kWaitingText) + ")");
            break;
        case TStatus::sService:
            return;
    }
    parts_.pump->run();
}

}  // namespace korvane
