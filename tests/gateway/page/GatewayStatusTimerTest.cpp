// The status of all gateways together on the gateway page and in the tray icon.
#include <gtest/gtest.h>

#include "PageHarness.h"

namespace korvane {
namespace {

using test::PageHarness;
using test::Section;

// Each case builds a fresh harness and appends one fake gateway per entry, with the given Active
// flag and status. It then checks the status the account list combines from them. The cases show
// three things: an inactive gateway that is offline counts as inactive, one active offline gateway
// lifts the result to offline, and a session still reports online after its gateway was switched
// off.
TEST(GatewayStatus, CombinedStatus) {
    const struct {
        const char* name;
        std::vector<std::pair<bool, TStatus>> gateways;  // active, status
        TStatus combined;
    } cases[] = {
        {"no gateway", {}, TStatus::sInaktiv},
        {"one inactive", {{false, TStatus::sOffline}}, TStatus::sInaktiv},
        {"one active", {{false, TStatus::sOffline}, {true, TStatus::sOffline}}, TStatus::sOffline},
        {"one in session", {{false, TStatus::sOffline}, {true, TStatus::sOnline}}, TStatus::sOnline},
        {"in session after being switched off", {{false, TStatus::sOnline}}, TStatus::sOnline},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PageHarness h;
        for (const auto& [active, status] : c.gateways) {
            // append returns the new entry, whose account() is writable; the fake behind it is the
            // last one the factory made, so its status is set through made.back().
            h.page.accounts().append(h.gateways.make()).account().Active = active;
            h.gateways.made.back().status = status;
        }
        EXPECT_EQ(h.page.accounts().CombinedStatus(), c.combined);
    }
}

TEST(GatewayStatus, PageAndTrayFollowChangesOnly) {
    PageHarness h;
    h.writeFile(Section({"1Server=a", "1Username=u", "1LocalPort=4201", "1Active=1"}));
    // Presetting the state to offline lets the first ticks on the unchanged gateway find nothing
    // to update.
    h.state.GatewayStatus = TStatus::sOffline;  // start-up's value
    h.load();
    auto& status = h.page.status();
    auto& gateway = h.gateways.made[0];

    // Three ticks with nothing changed must leave the picture, the tray counter and the pump count
    // exactly where the load left them.
    for (int i = 0; i < 3; ++i)
        status.TimerStatusTimer();
    EXPECT_EQ(h.view.pagePicture, kPageInactivePicture)
        << "no change yet: the picture stored with the window";
    EXPECT_EQ(h.trayUpdates, 0);
    EXPECT_EQ(h.pump.calls, 1) << "only the load's";

    const struct {
        const char* name;
        bool active;
        TStatus gatewayStatus;
        TStatus expected;
        int picture;
        std::string caption;  // empty: from the caption update of the text lookup
    } steps[] = {
        {"a session begins", true, TStatus::sOnline, TStatus::sOnline, kPageSendingPicture, "T16 (T91)"},
        {"it ends", true, TStatus::sOffline, TStatus::sOffline, kPageWaitingPicture, "T16 (T90)"},
        {"switched off", false, TStatus::sOffline, TStatus::sInaktiv, kPageInactivePicture, ""},
        {"switched on again", true, TStatus::sOffline, TStatus::sOffline, kPageWaitingPicture, "T16 (T90)"},
    };
    // Counts the tray updates over all steps: each step must add exactly one, though it ticks
    // twice.
    int updates = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        // Clearing both recorders lets each step see only what it produced. Active states set the
        // page caption directly from the fake's "T<id>" texts, while the inactive state leaves the
        // caption to updateStatusCaption, recorded as kind 1.
        h.view.pageCaption.clear();
        h.language.statusCaptions.clear();
        h.page.accounts().at(0).account().Active = step.active;
        gateway.status = step.gatewayStatus;
        status.TimerStatusTimer();
        status.TimerStatusTimer();  // a second tick changes nothing
        EXPECT_EQ(h.state.GatewayStatus, step.expected);
        EXPECT_EQ(h.view.pagePicture, step.picture);
        EXPECT_EQ(h.trayUpdates, ++updates);
        EXPECT_EQ(h.view.pageCaption, step.caption);
        EXPECT_EQ(h.language.statusCaptions, step.caption.empty() ? std::vector<int>{1} : std::vector<int>{});
    }
    // Four changes each run the message pump once, after the load's single call; the second tick
    // of each step adds none.
    EXPECT_EQ(h.pump.calls, 1 + 4) << "messages run after each change";
}

// A tick that runs inside the messages its own change lets run finds the status already updated.
TEST(GatewayStatus, NestedTickChangesNothingMore) {
    PageHarness h;
    h.page.accounts().append(h.gateways.make()).account().Active = true;
    h.state.GatewayStatus = TStatus::sInaktiv;
    int nested = 0;
    // On its first call the pump re-enters the timer once. The outer tick has already stored the
    // new status, so the nested tick finds no change: the tray updates once, and nested stays 1
    // because the inner tick runs no messages.
    h.pump.action = [&] {
        if (nested++ == 0)
            h.page.status().TimerStatusTimer();
    };
    h.page.status().TimerStatusTimer();
    EXPECT_EQ(h.trayUpdates, 1);
    EXPECT_EQ(nested, 1);
}

}  // namespace
}  // namespace korvane
