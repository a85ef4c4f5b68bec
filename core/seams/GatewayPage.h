#pragma once

namespace korvane {

// The gateway accounts as the main window sees them: loading them from the settings file (starting the
// active ones), resetting their editor, and writing the gateway's settings section (which also holds
// the log switches).
class GatewayPage {
public:
    virtual ~GatewayPage() = default;
    virtual void emptyGatewayAccounts() = 0;
    virtual void velmoraLaden() = 0;
    virtual void velmoraFelderLeeren() = 0;
    virtual void velmoraSpeichern() = 0;
};

// Until the gateway page exists: there are no gateway accounts, so nothing is loaded or listening.
class NoGatewayAccounts final : public GatewayPage {
public:
    void emptyGatewayAccounts() override {}
    void velmoraLaden() override {}
    void velmoraFelderLeeren() override {}
    void velmoraSpeichern() override {}
};

}  // namespace korvane
