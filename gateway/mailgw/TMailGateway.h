#pragma once

#include <QObject>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ClientAdmission.h"
#include "GatewayAccount.h"
#include "GatewayTexts.h"
#include "GatewayTimings.h"
#include "LifetimeGuard.h"
#include "PasswordPrompter.h"
#include "SharedTypes.h"

namespace korvane {

class ConnectionListener;
class StreamSocket;
class TMailGWClient;

// The data log handler: Client is true for the mail program's lines and the gateway's own messages, false
// for what the real server sent.
// The text is valid for the call only.
using TSMTPGatewayEvent = std::function<void(bool Client, std::string_view Data)>;

// What a gateway reaches of the program around it; the main window binds these.
struct GatewayServices {
    ClientAdmission* admission = nullptr;  // the client filter; without one no client is admitted
    PasswordPrompter* prompter = nullptr;  // without one a password prompt counts as cancelled
    TextLookup texts;
    std::string viaDomain = DefaultViaDomain();
    GatewayTimings timings;
};

// One gateway account at run time: a small SMTP server on LocalPort (all IPv4 addresses of this machine)
// that a mail program uses as its outgoing server, authenticating each session toward the real server.
// The account's data are its public fields; a change takes effect at the next session (LocalPort: at the
// next Start).
class TMailGateway : public QObject, public GatewayAccount {
    Q_OBJECT

public:
    TMailGateway(QObject* owner, GatewayServices services);
    ~TMailGateway() override;

    // Frees a gateway whose handler may be on the stack (an account removed while a client's admission was
    // being logged): its sessions are cut without a report at once, and the gateway is freed as soon as no
    // handler of it runs.
    static void Dispose(TMailGateway* gateway);
    struct Disposer {
        void operator()(TMailGateway* gateway) const { Dispose(gateway); }
    };

    // Listens on LocalPort. Empty on success or when already listening; otherwise why it failed.
    std::string Start();
    // Closes every session and stops listening until the next Start.
    void Stop();
    // sOnline while a session's real server has greeted and the session has not ended; sOffline otherwise.
    TStatus Status() const;

    TSMTPGatewayEvent OnData;

    bool listening() const { return listening_; }
    // Sessions whose mail program is still connected, refused and busy ones included.
    int connectionCount() const;

    static constexpr int kMaxClients = 20;
    static constexpr std::string_view kBanner = "220 Velmora ready\r\n";
    static constexpr std::string_view kBusy = "Sorry, too many clients connected\r\n";
    static constexpr std::string_view kRefused = "500 You're not allowed to connect to this server.";

private:
    friend class TMailGWClient;

    void acceptClients();
    void admit(StreamSocket* socket);
    int servedClients() const;
    void report(bool client, std::string_view text);
    void forget(TMailGWClient* session);
    void detachSessions();
    const GatewayServices& services() const { return services_; }

    LifetimeGuard lifetime_;
    GatewayServices services_;
    ConnectionListener* listener_;
    bool listening_ = false;
    std::vector<TMailGWClient*> sessions_;  // in the order of their connections
};

}  // namespace korvane
