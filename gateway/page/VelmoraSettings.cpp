/*
 * Fills the page from the stored settings section and writes it back. Loading reads the section
 * once and builds one gateway per account, starting it when allowed. It then fills the filter's
 * patterns, the filter and log switches, and their check boxes. Saving gathers the same values
 * from the account list, the filter and the main form state into one VelmoraSectionData. Both
 * directions go through ProfileFile on the configured settings file and use the shared scrambler.
 */
#include "VelmoraSettings.h"

#include "ListenFailure.h"
#include "ProfileFile.h"
#include "VelmoraSection.h"

namespace korvane {

void VelmoraSettings::Velmora_Laden() {
    const VelmoraSectionData stored =
        ReadVelmoraSection(ProfileFile(parts_.settingsFile).Read(), *parts_.scrambler);
    GatewayPageView& view = *parts_.view;
    ClientFilter& filter = *parts_.filter;
    MainFormState& state = *parts_.state;

    for (const GatewayAccount& account : stored.accounts)
        loadAccount(account);

    for (const std::string& pattern : stored.patterns) {
        // Pending events run between patterns as they do between accounts.
        parts_.pump->run();
        filter.patterns.push_back(pattern);
        view.appendPattern(pattern);
    }

    filter.IPConfig = stored.IPConfig;
    // The localhost box is usable only while the pattern filter is off.
    view.setEnabled(PageControl::CheckBoxLocalhost, !filter.IPConfig);
    view.setChecked(PageControl::CheckBoxIPConfig, filter.IPConfig);
    if (filter.IPConfig) {
        // What ticking the box does to the controls that the lines below leave alone; an unticked box
        // keeps them as the window was made.
        view.setEnabled(PageControl::lblIP, true);
        view.setGroupBox5CaptionActive(true);
    }
    view.setEnabled(PageControl::CEditIPAddr1, filter.IPConfig);
    view.setEnabled(PageControl::cmdAddIP, filter.IPConfig);
    // Delete needs the filter on and a non-empty list; the list control then follows the delete
    // button's state, so an empty list stays disabled even with the filter on.
    view.setEnabled(PageControl::cmdDelIP, filter.IPConfig && view.patternCount() > 0);
    view.setEnabled(PageControl::ListViewIP, view.enabled(PageControl::cmdDelIP));

    filter.OnlyLocalhost = stored.OnlyLocalhost;
    view.setChecked(PageControl::CheckBoxLocalhost, filter.OnlyLocalhost);
    state.UseProtocol = stored.UseProtocol;
    view.setChecked(PageControl::CheckBoxProtokoll, state.UseProtocol);
    state.LogTime = stored.LogTime;
    view.setChecked(PageControl::CheckBoxLogTime, state.LogTime);
    state.LogDate = stored.LogDate;
    view.setChecked(PageControl::CheckBoxLogDate, state.LogDate);

    parts_.language->updateStatusCaption(1);
}

void VelmoraSettings::loadAccount(const GatewayAccount& stored) {
    // Timers and already started gateways may run here; the list is complete up to this account.
    parts_.pump->run();
    const std::size_t index = accounts_.size();
    PageGateway& gateway = accounts_.append(parts_.gateways->make());
    GatewayAccount& account = gateway.account();
    account = stored;
    // MayStayActive is asked about the index this account is about to take in the list; a refusal
    // loads the account switched off, so it is never started.
    if (!accounts_.MayStayActive(index))
        account.Active = false;

    // Start gives an empty text on success or the reason it could not listen; an inactive account
    // skips it and counts as a success.
    const std::string reason = account.Active ? gateway.Start() : std::string();
    if (!reason.empty()) {
        account.Active = false;
        LogListenFailure(*parts_.log, account.Name, reason);
        parts_.dialogs->messageBox(BoxKind::Warning,
                                   "Error initializing Account  \"" + account.Name + "\":\r\r" + reason,
                                   {BoxButton::Ok}, BoxButton::Ok, "Velmora");
    }
    // A row is added whether or not the start failed, so the view keeps one row per loaded
    // account, in list order.
    parts_.view->appendRow(AccountRow(account));
}

void VelmoraSettings::Velmora_Speichern() {
    // Skipped while the state says Loading, when the in-memory account list may still be
    // incomplete.
    if (parts_.state->Loading)
        return;
    VelmoraSectionData data;
    for (std::size_t i = 0; i < accounts_.size(); ++i)
        data.accounts.push_back(accounts_.at(i).account());
    data.OnlyLocalhost = parts_.filter->OnlyLocalhost;
    data.IPConfig = parts_.filter->IPConfig;
    data.patterns = parts_.filter->patterns;
    data.UseProtocol = parts_.state->UseProtocol;
    data.LogTime = parts_.state->LogTime;
    data.LogDate = parts_.state->LogDate;
    // One replace of the whole file: a failure anywhere leaves every stored account in place.
    ProfileFile(parts_.settingsFile).Update([&](IniDocument& file) {
        WriteVelmoraSection(file, data, *parts_.scrambler);
    });
}

}  // namespace korvane
