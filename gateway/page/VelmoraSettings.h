#pragma once

#include "GatewayAccounts.h"
#include "GatewayPageParts.h"

namespace korvane {

// The gateway's settings section as the main window keeps it: loaded once at start-up into the gateways,
// the lists and the switches, and written back whole after every change the user makes.
class VelmoraSettings {
public:
    VelmoraSettings(const GatewayPageParts& parts, GatewayAccounts& accounts)
        : parts_(parts), accounts_(accounts) {}

    // Creates a gateway per stored account and starts the active ones that may listen; an account whose
    // listener fails is switched off, reported in the log and in a box, and the load goes on. Then the
    // pattern list, the switches and their boxes, and the page caption.
    void Velmora_Laden();

    // Writes the switches, the accounts and the patterns as they are in memory, in one replace of the
    // settings file; nothing while the program is loading. Throws ProfileWriteError, which names the
    // file, and the file then stays as it was.
    void Velmora_Speichern();

private:
    void loadAccount(const GatewayAccount& stored);

    const GatewayPageParts& parts_;
    GatewayAccounts& accounts_;
};

}  // namespace korvane
