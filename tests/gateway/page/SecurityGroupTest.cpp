// The security group: the localhost and logging switches and the extended client list.
#include <gtest/gtest.h>

#include "PageHarness.h"

namespace korvane {
namespace {

using test::PageHarness;
using test::Section;
using C = PageControl;

// A loaded page whose extended list is switched as given.
void SwitchList(PageHarness& h, bool on) {
    // The handler takes no argument, so the box's state must be in the fake view before it runs.
    h.view.setChecked(C::CheckBoxIPConfig, on);
    h.page.securityGroup().CheckBoxIPConfigClick();
}

void Type(PageHarness& h, const std::string& text) {
    // As with the switch, the text goes into the view before the change handler reads it.
    h.view.setText(C::CEditIPAddr1, text);
    h.page.securityGroup().CEditIPAddr1Change();
}

TEST(SecurityGroup, OptionBoxesTakeEffectAndAreSavedAtOnce) {
    PageHarness h;
    h.load();
    const struct {
        PageControl box;
        bool checked;
        const char* key;
    } steps[] = {{C::CheckBoxProtokoll, true, "UseProtocol"},
                 {C::CheckBoxProtokoll, false, "UseProtocol"},
                 {C::CheckBoxLocalhost, false, "OnlyLocalhost"},
                 {C::CheckBoxLocalhost, true, "OnlyLocalhost"}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.key);
        h.view.setChecked(step.box, step.checked);
        if (step.box == C::CheckBoxProtokoll) {
            h.page.securityGroup().CheckBoxProtokollClick();
            EXPECT_EQ(h.state.UseProtocol, step.checked);
        } else {
            h.page.securityGroup().CheckBoxLocalhostClick();
            EXPECT_EQ(h.filter.OnlyLocalhost, step.checked);
            EXPECT_EQ(h.filter.CheckIP("10.1.1.1"), !step.checked);
        }
        EXPECT_EQ(h.stored(step.key), step.checked ? "1" : "0");
    }
}

TEST(SecurityGroup, ListSwitchSetsTheControlsAndTheFilter) {
    PageHarness h;
    // The file has OnlyLocalhost and a pattern but no IPConfig key, so the list starts off.
    h.writeFile(Section({"OnlyLocalhost=1", "IP1=10.0.X.0"}));
    h.load();
    SwitchList(h, true);
    EXPECT_TRUE(h.filter.IPConfig);
    EXPECT_FALSE(h.view.enabled(C::CheckBoxLocalhost));
    EXPECT_TRUE(h.view.enabled(C::lblIP) && h.view.enabled(C::CEditIPAddr1) && h.view.enabled(C::cmdAddIP));
    EXPECT_TRUE(h.view.enabled(C::cmdDelIP) && h.view.enabled(C::ListViewIP));
    EXPECT_TRUE(h.view.captionActive);
    EXPECT_EQ(h.stored("IPConfig"), "1");
    EXPECT_TRUE(h.filter.CheckIP("10.0.7.7"));
    EXPECT_FALSE(h.filter.CheckIP("127.0.0.1")) << "the list rules, not the localhost switch";

    // Switching off disables the list controls and restores the localhost box with its kept tick,
    // and the filter goes back to localhost only.
    SwitchList(h, false);
    EXPECT_TRUE(h.view.enabled(C::CheckBoxLocalhost));
    EXPECT_TRUE(h.view.checked(C::CheckBoxLocalhost)) << "its value stayed";
    EXPECT_FALSE(h.view.enabled(C::lblIP) || h.view.enabled(C::CEditIPAddr1) || h.view.enabled(C::cmdAddIP) ||
                 h.view.enabled(C::cmdDelIP) || h.view.enabled(C::ListViewIP));
    EXPECT_FALSE(h.view.captionActive);
    EXPECT_TRUE(h.filter.CheckIP("127.0.0.1"));
    EXPECT_FALSE(h.filter.CheckIP("10.0.7.7"));
}

TEST(SecurityGroup, TypingEnablesAdd) {
    const struct {
        bool listOn;
        const char* text;
        bool addEnabled;
    } cases[] = {{true, "1", true}, {true, "", false}, {false, "1.2.3.4", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        PageHarness h;
        h.load();
        SwitchList(h, c.listOn);
        Type(h, c.text);
        EXPECT_EQ(h.view.enabled(C::cmdAddIP), c.addEnabled);
    }
}

TEST(SecurityGroup, AddPatterns) {
    PageHarness h;
    h.load();
    SwitchList(h, true);
    ASSERT_FALSE(h.view.enabled(C::cmdDelIP));

    // The first pattern is stored as IP1 and shown in the view's list.
    Type(h, "192.168.X");
    h.page.securityGroup().cmdAddIPClick();
    EXPECT_EQ(h.view.patterns, std::vector<std::string>{"192.168.X"});
    EXPECT_FALSE(h.view.enabled(C::ListViewIP)) << "the list took the delete button's earlier state";
    EXPECT_FALSE(h.view.enabled(C::cmdDelIP)) << "nothing selected";
    EXPECT_EQ(h.stored("IP1"), "192.168.X");

    // Adding the same text again is refused as a duplicate, and the empty field is refused too;
    // each refusal beeps and leaves the filter unchanged.
    h.page.securityGroup().cmdAddIPClick();
    Type(h, "");
    h.page.securityGroup().cmdAddIPClick();
    EXPECT_EQ(h.dialogs.beeps, 2) << "a duplicate, then an empty pattern";
    EXPECT_EQ(h.filter.patterns, std::vector<std::string>{"192.168.X"});

    Type(h, "not an address");
    h.page.securityGroup().cmdAddIPClick();
    EXPECT_EQ(h.filter.patterns, (std::vector<std::string>{"192.168.X", "not an address"}))
        << "patterns are not validated";
    EXPECT_FALSE(h.filter.CheckIP("10.9.9.9"));
}

TEST(SecurityGroup, SelectAndDeletePatterns) {
    PageHarness h;
    h.writeFile(Section({"IPConfig=1", "IP1=10.X", "IP2=11.X", "IP3=12.X"}));
    h.load();
    // Delete with no pattern selected only beeps.
    h.page.securityGroup().cmdDelIPClick();
    EXPECT_EQ(h.dialogs.beeps, 1) << "nothing selected";

    // Selecting index 1 puts its text in the edit field and enables both Delete and Add.
    h.view.selectPattern(1);
    h.page.securityGroup().ListViewIPSelectItem();
    EXPECT_EQ(h.view.text(C::CEditIPAddr1), "11.X");
    EXPECT_TRUE(h.view.enabled(C::cmdDelIP) && h.view.enabled(C::cmdAddIP));

    // Deleting 11.X keeps the view and the filter in step and renumbers the file: IP2 now holds
    // 12.X and IP3 is gone.
    h.page.securityGroup().cmdDelIPClick();
    EXPECT_EQ(h.filter.patterns, (std::vector<std::string>{"10.X", "12.X"}));
    EXPECT_EQ(h.view.patterns, h.filter.patterns);
    EXPECT_EQ(h.view.selectedIp, 0) << "the first pattern becomes the selected one";
    EXPECT_EQ(h.view.text(C::CEditIPAddr1), "10.X");
    EXPECT_EQ(h.stored("IP2"), "12.X");
    EXPECT_FALSE(h.stored("IP3"));

    // Two more deletions empty the list, which disables Delete and the list itself; with IPConfig
    // on, the empty list refuses every address.
    for (int i = 0; i < 2; ++i)
        h.page.securityGroup().cmdDelIPClick();
    EXPECT_TRUE(h.filter.patterns.empty());
    EXPECT_FALSE(h.view.enabled(C::cmdDelIP) || h.view.enabled(C::ListViewIP));
    EXPECT_FALSE(h.stored("IP1"));
    EXPECT_FALSE(h.filter.CheckIP("10.1.1.1")) << "an empty list admits no one";
}

}  // namespace
}  // namespace korvane
