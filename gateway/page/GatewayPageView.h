#pragma once

#include <string>

#include "GatewayAccount.h"

namespace korvane {

// The controls of the gateway page, of the settings page's security group and the two log-header
// switches, by their names on the main window.
enum class PageControl {
    edtSMTPKonto,  // hidden: the account's identifier
    edtSMTPServer,
    edtSMTPPort,
    edtSMTPUsername,
    edtSMTPPasswort,
    edtProgrammPort,
    cbVelmora_Aktiv,
    cbVelmora_HELO,
    cbVelmora_Passwort,
    ComboBoxLogin,
    Velmora_ListView,
    cmdVelmora_Neu,
    cmdVelmora_Loeschen,
    cmdVelmora_Edit,
    cmdVelmora_Save,
    cmdVelmora_Abbrechen,
    CheckBoxLocalhost,
    CheckBoxProtokoll,
    CheckBoxIPConfig,
    lblIP,
    CEditIPAddr1,
    cmdAddIP,
    cmdDelIP,
    ListViewIP,
    CheckBoxLogTime,
    CheckBoxLogDate,
};

// Pictures of the main window's image list that the page shows.
inline constexpr int kGatewayInactivePicture = 28;
inline constexpr int kGatewayActivePicture = 29;
inline constexpr int kPatternPicture = 34;
inline constexpr int kPageInactivePicture = 19;
inline constexpr int kPageWaitingPicture = 20;
inline constexpr int kPageSendingPicture = 21;

// One row of the account list: the server as the caption, then user name, port and local port.
struct GatewayRow {
    std::string server;
    std::string username;
    std::string port;
    std::string localPort;
    int picture = kGatewayActivePicture;
    bool operator==(const GatewayRow&) const = default;
};

inline GatewayRow AccountRow(const GatewayAccount& account) {
    return {account.Server, account.Username, std::to_string(account.Port), std::to_string(account.LocalPort),
            account.Active ? kGatewayActivePicture : kGatewayInactivePicture};
}

// The gateway page and the security group as the page's handlers see them. Changes made through this
// interface raise no events: where a change made by code would run a handler, the handlers run it
// themselves.
class GatewayPageView {
public:
    virtual ~GatewayPageView() = default;

    // Edits: their text, always a single line; check boxes: their check.
    virtual std::string text(PageControl control) const = 0;
    virtual void setText(PageControl control, const std::string& text) = 0;
    virtual bool checked(PageControl control) const = 0;
    virtual void setChecked(PageControl control, bool checked) = 0;
    virtual bool enabled(PageControl control) const = 0;
    virtual void setEnabled(PageControl control, bool enabled) = 0;
    virtual void setFocus(PageControl control) = 0;
    // The login method's drop-down list: the chosen item's index.
    virtual int loginItem() const = 0;
    virtual void setLoginItem(int index) = 0;

    // The account list `Velmora_ListView`; one selected row at most.
    virtual int rowCount() const = 0;
    virtual GatewayRow row(int index) const = 0;
    virtual void setRow(int index, const GatewayRow& row) = 0;
    virtual void appendRow(const GatewayRow& row) = 0;
    virtual void deleteRow(int index) = 0;
    virtual int selectedRow() const = 0;    // -1: none
    virtual void selectRow(int index) = 0;  // -1 clears the selection

    // The pattern list `ListViewIP`, each pattern with picture 34; one selected pattern at most.
    virtual int patternCount() const = 0;
    virtual std::string pattern(int index) const = 0;
    virtual void appendPattern(const std::string& pattern) = 0;
    virtual void deletePattern(int index) = 0;
    virtual int selectedPattern() const = 0;
    virtual void selectPattern(int index) = 0;

    // The caption of the group box `GroupBox5` in the window-text colour, or in the inactive-caption
    // colour.
    virtual void setGroupBox5CaptionActive(bool active) = 0;
    // The gateway page `TabVelmora`: its picture and its caption (a CR is a line break).
    virtual void setPagePicture(int picture) = 0;
    virtual void setPageCaption(const std::string& caption) = 0;
};

}  // namespace korvane
