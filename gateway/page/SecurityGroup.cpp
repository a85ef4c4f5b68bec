/*
 * Handles the security group's controls. Each switch copies its check into the client filter or
 * the form state and saves the settings. The pattern edit, list and buttons keep filter->patterns
 * and the shown list in the same order, enabling only the controls that can act.
 */
#include "SecurityGroup.h"

#include <algorithm>

namespace korvane {

namespace {
using C = PageControl;
}  // namespace

bool SecurityGroup::patternSelected() const {
    return parts_.view->selectedPattern() >= 0;
}

void SecurityGroup::CheckBoxLocalhostClick() {
    parts_.filter->OnlyLocalhost = parts_.view->checked(C::CheckBoxLocalhost);
    settings_.Velmora_Speichern();
}

void SecurityGroup::CheckBoxProtokollClick() {
    parts_.state->UseProtocol = parts_.view->checked(C::CheckBoxProtokoll);
    settings_.Velmora_Speichern();
}

void SecurityGroup::CheckBoxIPConfigClick() {
    GatewayPageView& view = *parts_.view;
    const bool on = view.checked(C::CheckBoxIPConfig);
    parts_.filter->IPConfig = on;
    // The localhost switch keeps its value while the list rules, and counts again once the list is off.
    view.setEnabled(C::CheckBoxLocalhost, !on);
    view.setEnabled(C::lblIP, on);
    view.setEnabled(C::CEditIPAddr1, on);
    view.setEnabled(C::cmdAddIP, on);
    // Delete needs the list switch on and at least one pattern, and the list follows it; so with
    // the switch on and no patterns, both stay disabled.
    view.setEnabled(C::cmdDelIP, on && view.patternCount() > 0);
    view.setEnabled(C::ListViewIP, view.enabled(C::cmdDelIP));
    view.setGroupBox5CaptionActive(on);
    settings_.Velmora_Speichern();
}

void SecurityGroup::CEditIPAddr1Change() {
    // Add is enabled only while the list switch is on and the edit holds text.
    parts_.view->setEnabled(C::cmdAddIP,
                            parts_.filter->IPConfig && !parts_.view->text(C::CEditIPAddr1).empty());
}

void SecurityGroup::ListViewIPSelectItem() {
    GatewayPageView& view = *parts_.view;
    const int selected = view.selectedPattern();
    view.setEnabled(C::cmdDelIP, parts_.filter->IPConfig && selected >= 0);
    if (selected < 0)
        return;
    // setText raises no signal, so the edit's change handler is run here by hand.
    view.setText(C::CEditIPAddr1, view.pattern(selected));
    CEditIPAddr1Change();
}

void SecurityGroup::cmdAddIPClick() {
    GatewayPageView& view = *parts_.view;
    std::vector<std::string>& patterns = parts_.filter->patterns;
    const std::string text = view.text(C::CEditIPAddr1);
    // Duplicates are found by exact comparison with the filter's list, not the shown one.
    if (text.empty() || std::find(patterns.begin(), patterns.end(), text) != patterns.end()) {
        parts_.dialogs->beep();
        return;
    }
    patterns.push_back(text);
    view.appendPattern(text);
    // The list follows the delete button as it was before the new pattern, so a first pattern added while
    // nothing could be deleted leaves the list locked until the list switch is ticked again.
    view.setEnabled(C::ListViewIP, view.enabled(C::cmdDelIP));
    view.setEnabled(C::cmdDelIP, parts_.filter->IPConfig && patternSelected());
    settings_.Velmora_Speichern();
}

void SecurityGroup::cmdDelIPClick() {
    GatewayPageView& view = *parts_.view;
    const int selected = view.selectedPattern();
    // The index is also checked against the filter's patterns, since the shown list and the filter
    // must match position for position.
    if (selected < 0 || static_cast<std::size_t>(selected) >= parts_.filter->patterns.size()) {
        parts_.dialogs->beep();
        return;
    }
    std::vector<std::string>& patterns = parts_.filter->patterns;
    patterns.erase(patterns.begin() + selected);
    view.deletePattern(selected);
    const bool canDelete = parts_.filter->IPConfig && view.patternCount() > 0;
    view.setEnabled(C::cmdDelIP, canDelete);
    view.setEnabled(C::ListViewIP, canDelete);
    settings_.Velmora_Speichern();
    if (view.patternCount() > 0) {
        // With signals blocked, selectPattern does not run the select handler, so it is called
        // here, which copies the first pattern into the edit.
        view.selectPattern(0);
        ListViewIPSelectItem();
    }
}

}  // namespace korvane
