#pragma once

#include <ctime>
#include <optional>
#include <string>

#include "GatewayAccounts.h"
#include "GatewayPageParts.h"
#include "VelmoraSettings.h"

namespace korvane {

// The identifier of an account made in the editor: the local date and time as "mmddyyyyhhnnss". Two
// accounts made within one second share it; nothing relies on it being unique.
std::string GatewayIdentifier(std::time_t when);

// The gateway account editor of the gateway page. Browsing: the fields locked, showing the selected
// account; Adding and Editing: the fields open, the list locked. Saving an account stops its listener
// if it ran and starts it again when it may listen, then writes the settings section. No handler looks
// at the state of its button, so the import drives the editor through them as a user would.
class GatewayEditor {
public:
    GatewayEditor(const GatewayPageParts& parts, GatewayAccounts& accounts, VelmoraSettings& settings)
        : parts_(parts), accounts_(accounts), settings_(settings) {}

    void Velmora_FelderLeeren();
    void cmdVelmora_NeuClick();
    void cmdVelmora_EditClick();
    // Throws what the settings section's write throws, after the editor and the list are back in
    // Browsing, so the account just stored in memory is not added a second time by another save.
    void cmdVelmora_SaveClick();
    void cmdVelmora_AbbrechenClick();
    // Throws what the settings section's write throws.
    void cmdVelmora_LoeschenClick();
    void Velmora_ListViewSelectItem();

    bool NewGatewayMode() const { return newGatewayMode_; }

private:
    // The account of the list's selected row; nothing when no row, or no account, is selected.
    std::optional<std::size_t> selectedAccount() const;
    bool requiredFieldsFilled() const;
    void showAccount(const GatewayAccount& account);
    // Validity, start and the listen-failure report for the account at `index`, whose listener is off.
    void startIfValid(std::size_t index);

    const GatewayPageParts& parts_;
    GatewayAccounts& accounts_;
    VelmoraSettings& settings_;
    bool newGatewayMode_ = false;
};

}  // namespace korvane
