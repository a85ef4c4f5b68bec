/*
 * Drives the gateway page's account editor through its modes, Browsing, Adding and Editing, by
 * enabling and locking groups of controls. Each handler reads and writes the view through parts_,
 * and keeps list row i aligned with account i in accounts_. Saving copies the fields into the
 * account, restarts its listener when it may listen, then writes the settings; removing takes the
 * account out before its row. A handler that shows a box or writes settings may let other events
 * run, so the selection is read again afterwards.
 */
#include "GatewayEditor.h"

#include <exception>
#include <optional>

#include "ListenFailure.h"
#include "ProfileValues.h"
#include "Trim.h"

namespace korvane {

namespace {

using C = PageControl;

// Indices into the window language's texts.
constexpr int kRequiredFieldsText = 89;
constexpr int kRemoveTitleText = 20;
constexpr int kRemoveQuestionText = 88;
constexpr int kDefaultPort = 25;
// A new account proposes row count plus this as its local port: with two rows the field shows 27.
constexpr int kLocalPortBase = 25;

constexpr C kEdits[] = {C::edtSMTPServer, C::edtSMTPPort, C::edtSMTPUsername, C::edtSMTPPasswort,
                        C::edtProgrammPort};
constexpr C kSwitches[] = {C::cbVelmora_Aktiv, C::cbVelmora_HELO, C::cbVelmora_Passwort, C::ComboBoxLogin};
constexpr C kBrowseButtons[] = {C::cmdVelmora_Edit, C::cmdVelmora_Neu, C::cmdVelmora_Loeschen};
constexpr C kEditButtons[] = {C::cmdVelmora_Save, C::cmdVelmora_Abbrechen};

// The login combo's item index equals the enum's value, which is why Save accepts only items 0
// through lCramMD5.
int LoginItem(TLoginType login) {
    return static_cast<int>(login);
}

}  // namespace

// localtime_r fills a tm of its own, and strftime's returned count gives the length, so the 14
// characters come without the terminator; a count of 0 yields an empty string.
std::string GatewayIdentifier(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char buffer[32];
    const std::size_t n = std::strftime(buffer, sizeof buffer, "%m%d%Y%H%M%S", &local);
    return std::string(buffer, n);
}

// Back to Browsing: fields emptied and locked, only the browse buttons open. The list itself is
// left as it is; callers enable it.
void GatewayEditor::Velmora_FelderLeeren() {
    GatewayPageView& view = *parts_.view;
    view.setText(C::edtSMTPKonto, "");
    for (const C edit : kEdits)
        view.setText(edit, "");
    view.setChecked(C::cbVelmora_Aktiv, false);
    view.setChecked(C::cbVelmora_HELO, false);
    view.setChecked(C::cbVelmora_Passwort, false);
    view.setLoginItem(0);
    for (const C edit : kEdits)
        view.setEnabled(edit, false);
    for (const C control : kEditButtons)
        view.setEnabled(control, false);
    for (const C control : kSwitches)
        view.setEnabled(control, false);
    for (const C control : kBrowseButtons)
        view.setEnabled(control, true);
}

// Nothing is added to accounts_ or the list yet; Save does that while newGatewayMode_ is set.
void GatewayEditor::cmdVelmora_NeuClick() {
    GatewayPageView& view = *parts_.view;
    const std::string identifier = GatewayIdentifier(parts_.now());
    newGatewayMode_ = true;

    view.setText(C::edtSMTPKonto, identifier);
    view.setText(C::edtSMTPServer, "");
    view.setText(C::edtSMTPPort, std::to_string(kDefaultPort));
    view.setText(C::edtSMTPUsername, "");
    view.setText(C::edtSMTPPasswort, "");
    view.setText(C::edtProgrammPort, std::to_string(view.rowCount() + kLocalPortBase));
    view.setChecked(C::cbVelmora_Aktiv, true);
    view.setLoginItem(0);
    view.setChecked(C::cbVelmora_HELO, false);
    view.setChecked(C::cbVelmora_Passwort, false);

    for (const C edit : kEdits)
        view.setEnabled(edit, true);
    for (const C control : kSwitches)
        view.setEnabled(control, true);
    view.setEnabled(C::Velmora_ListView, false);
    for (const C control : kBrowseButtons)
        view.setEnabled(control, false);
    for (const C control : kEditButtons)
        view.setEnabled(control, true);
    view.setFocus(C::edtSMTPServer);
}

// A row may be selected that has no account, so the row is checked against accounts_ and not only
// against -1.
std::optional<std::size_t> GatewayEditor::selectedAccount() const {
    const int selected = parts_.view->selectedRow();
    if (selected < 0 || static_cast<std::size_t>(selected) >= accounts_.size())
        return std::nullopt;
    return static_cast<std::size_t>(selected);
}

void GatewayEditor::cmdVelmora_EditClick() {
    GatewayPageView& view = *parts_.view;
    const std::optional<std::size_t> selected = selectedAccount();
    if (!selected) {
        parts_.dialogs->beep();
        return;
    }
    newGatewayMode_ = false;
    const GatewayAccount& g = accounts_.at(*selected).account();
    showAccount(g);
    for (const C edit : kEdits)
        view.setEnabled(edit, true);
    for (const C control : kSwitches)
        view.setEnabled(control, true);
    // An account that asks for its password at every connection keeps no stored one worth editing.
    view.setEnabled(C::edtSMTPPasswort, !view.checked(C::cbVelmora_Passwort));

    for (const C control : kEditButtons)
        view.setEnabled(control, true);
    view.setEnabled(C::Velmora_ListView, false);
    for (const C control : kBrowseButtons)
        view.setEnabled(control, false);
    view.setFocus(C::edtSMTPServer);
}

// Name and password may stay empty; the other four must hold more than control characters or
// spaces once trimmed.
bool GatewayEditor::requiredFieldsFilled() const {
    for (const C edit : {C::edtSMTPServer, C::edtSMTPPort, C::edtSMTPUsername, C::edtProgrammPort}) {
        if (TrimControls(parts_.view->text(edit)).empty())
            return false;
    }
    return true;
}

void GatewayEditor::cmdVelmora_SaveClick() {
    GatewayPageView& view = *parts_.view;
    if (!requiredFieldsFilled()) {
        parts_.dialogs->messageBox(BoxKind::Error, parts_.language->text(kRequiredFieldsText),
                                   {BoxButton::Ok}, BoxButton::Ok);
        return;
    }

    std::size_t index = 0;
    // The new account's index is the size before appending, and its row is appended at that same
    // index, keeping row i as account i.
    if (newGatewayMode_) {
        index = accounts_.size();
        accounts_.append(parts_.gateways->make());
        view.appendRow({"", "", "", "", kGatewayActivePicture});
    } else {
        const std::optional<std::size_t> selected = selectedAccount();
        if (!selected) {
            parts_.dialogs->beep();
            return;
        }
        index = *selected;
    }

    PageGateway& gateway = accounts_.at(index);
    GatewayAccount& g = gateway.account();
    g.Name = view.text(C::edtSMTPKonto);
    g.Server = view.text(C::edtSMTPServer);
    // Unparsable text falls back: a local port of "x" on the account at index 3 becomes 28.
    g.Port = ParseProfileInteger(view.text(C::edtSMTPPort)).value_or(kDefaultPort);
    g.Username = view.text(C::edtSMTPUsername);
    g.Password = view.text(C::edtSMTPPasswort);
    g.LocalPort =
        ParseProfileInteger(view.text(C::edtProgrammPort)).value_or(static_cast<int>(index) + kLocalPortBase);
    // Read before it is overwritten, because whether a listener runs follows the old value, not
    // the box.
    const bool wasActive = g.Active;
    g.Active = view.checked(C::cbVelmora_Aktiv);
    const int login = view.loginItem();
    // An item outside the enum's range leaves the previous login type in place.
    if (login >= 0 && login <= LoginItem(TLoginType::lCramMD5))
        g.Login = static_cast<TLoginType>(login);
    g.UseEHLO = view.checked(C::cbVelmora_HELO);
    g.EnterPassword = view.checked(C::cbVelmora_Passwort);

    // Restarting cuts the account's open sessions; the page's hint tells the user so.
    if (wasActive)
        gateway.Stop();
    startIfValid(index);

    // The write is caught so that the editor, the row and the selection are back in Browsing
    // before the failure leaves.
    std::exception_ptr writeFailure;
    try {
        settings_.Velmora_Speichern();
    } catch (...) {
        writeFailure = std::current_exception();
    }
    Velmora_FelderLeeren();
    // Built after startIfValid, so the row shows Active as it ended up, switched off when the
    // account may not or could not listen.
    view.setRow(static_cast<int>(index), AccountRow(g));
    view.setEnabled(C::Velmora_ListView, true);
    view.selectRow(-1);
    if (writeFailure)
        std::rethrow_exception(writeFailure);
}

// MayStayActive sees the values just stored; a Start that fails returns its reason, which switches
// the account off and is logged under its name.
void GatewayEditor::startIfValid(std::size_t index) {
    PageGateway& gateway = accounts_.at(index);
    GatewayAccount& g = gateway.account();
    if (!accounts_.MayStayActive(index))
        g.Active = false;
    if (!g.Active)
        return;
    const std::string reason = gateway.Start();
    if (reason.empty())
        return;
    g.Active = false;
    LogListenFailure(*parts_.log, g.Name, reason);
}

// Editing shows the selected account again and reopens Edit and Delete; Adding leaves the emptied
// fields.
void GatewayEditor::cmdVelmora_AbbrechenClick() {
    Velmora_FelderLeeren();
    parts_.view->setEnabled(C::Velmora_ListView, true);
    if (!newGatewayMode_)
        Velmora_ListViewSelectItem();
    parts_.view->setFocus(C::Velmora_ListView);
}

void GatewayEditor::cmdVelmora_LoeschenClick() {
    GatewayPageView& view = *parts_.view;
    if (!selectedAccount()) {
        parts_.dialogs->beep();
        return;
    }
    const BoxButton answer = parts_.dialogs->messageBox(
        BoxKind::Warning, parts_.language->text(kRemoveQuestionText), {BoxButton::Yes, BoxButton::No},
        BoxButton::No, parts_.language->text(kRemoveTitleText));
    if (answer != BoxButton::Yes)
        return;
    // The box let other handlers run; the selection is what the user confirmed and is still the list's.
    const std::optional<std::size_t> confirmed = selectedAccount();
    if (!confirmed)
        return;

    // The account goes first and its row second, so no handler running meanwhile finds an account
    // without a row at the same index.
    accounts_.remove(*confirmed);
    view.deleteRow(static_cast<int>(*confirmed));
    if (view.rowCount() > 0) {
        view.selectRow(0);
        Velmora_ListViewSelectItem();
    }
    settings_.Velmora_Speichern();
    Velmora_FelderLeeren();
    view.setFocus(C::Velmora_ListView);
}

// Without a valid selection the buttons and fields stay as they are.
void GatewayEditor::Velmora_ListViewSelectItem() {
    GatewayPageView& view = *parts_.view;
    const std::optional<std::size_t> selected = selectedAccount();
    if (!selected)
        return;
    view.setEnabled(C::cmdVelmora_Edit, true);
    view.setEnabled(C::cmdVelmora_Loeschen, true);
    showAccount(accounts_.at(*selected).account());
}

// Ports appear as decimal text and the login type as its combo item; the fields' enabled state is
// left to the caller.
void GatewayEditor::showAccount(const GatewayAccount& g) {
    GatewayPageView& view = *parts_.view;
    view.setText(C::edtSMTPKonto, g.Name);
    view.setText(C::edtSMTPServer, g.Server);
    view.setText(C::edtSMTPUsername, g.Username);
    view.setText(C::edtSMTPPort, std::to_string(g.Port));
    view.setText(C::edtSMTPPasswort, g.Password);
    view.setText(C::edtProgrammPort, std::to_string(g.LocalPort));
    view.setChecked(C::cbVelmora_Aktiv, g.Active);
    view.setChecked(C::cbVelmora_HELO, g.UseEHLO);
    view.setChecked(C::cbVelmora_Passwort, g.EnterPassword);
    view.setLoginItem(LoginItem(g.Login));
}

}  // namespace korvane
