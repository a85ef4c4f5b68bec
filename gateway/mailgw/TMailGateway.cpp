#include "TMailGateway.h"

#include <unistd.h>

#include <QHostAddress>
#include <QTcpServer>
#include <algorithm>
#include <deque>
#include <functional>

#include "StreamSocket.h"
#include "TMailGWClient.h"

namespace korvane {

// The listening socket: each connection it accepts is handed over as its descriptor, of which the gateway
// makes a socket of its own.
class ConnectionListener final : public QTcpServer {
public:
    ConnectionListener(QObject* parent, std::function<void()> accepted)
        : QTcpServer(parent), accepted_(std::move(accepted)) {}
    ~ConnectionListener() override { dropWaiting(); }

    std::deque<qintptr> descriptors;  // accepted, not yet taken

    void dropWaiting() {
        for (const qintptr descriptor : descriptors)
            ::close(static_cast<int>(descriptor));
        descriptors.clear();
    }

protected:
    void incomingConnection(qintptr descriptor) override {
        descriptors.push_back(descriptor);
        accepted_();
    }

private:
    std::function<void()> accepted_;
};

TMailGateway::TMailGateway(QObject* owner, GatewayServices services)
    : QObject(owner),
      lifetime_(*this, [this] { delete this; }),
      services_(std::move(services)),
      listener_(new ConnectionListener(this, [this] { acceptClients(); })) {}

TMailGateway::~TMailGateway() {
    detachSessions();
}

void TMailGateway::Dispose(TMailGateway* gateway) {
    if (gateway == nullptr)
        return;
    gateway->listener_->close();
    gateway->listening_ = false;
    gateway->detachSessions();
    gateway->lifetime_.releaseOwnerNow();
}

// Sessions are cut without a report: the program that would log them is going away with the gateway.
void TMailGateway::detachSessions() {
    const std::vector<TMailGWClient*> sessions = sessions_;
    sessions_.clear();
    for (TMailGWClient* session : sessions)
        session->detach();
}

std::string TMailGateway::Start() {
    if (listening_)
        return {};
    if (LocalPort < 1 || LocalPort > 65535) {
        return "Local port " + std::to_string(LocalPort) + " is outside the range 1-65535";
    }
    if (!listener_->listen(QHostAddress::AnyIPv4, static_cast<quint16>(LocalPort))) {
        return listener_->errorString().toStdString();
    }
    listening_ = true;
    return {};
}

void TMailGateway::Stop() {
    const std::vector<TMailGWClient*> sessions = sessions_;
    for (TMailGWClient* session : sessions)
        session->close();
    listener_->close();
    listening_ = false;
}

TStatus TMailGateway::Status() const {
    const bool online =
        std::any_of(sessions_.begin(), sessions_.end(), [](const TMailGWClient* s) { return s->online(); });
    return online ? TStatus::sOnline : TStatus::sOffline;
}

int TMailGateway::connectionCount() const {
    return static_cast<int>(std::count_if(sessions_.begin(), sessions_.end(),
                                          [](const TMailGWClient* s) { return s->connected(); }));
}

int TMailGateway::servedClients() const {
    return static_cast<int>(std::count_if(sessions_.begin(), sessions_.end(),
                                          [](const TMailGWClient* s) { return s->served(); }));
}

void TMailGateway::acceptClients() {
    LifetimeGuard::Scope scope(lifetime_);
    while (!lifetime_.ownerReleased() && listening_ && !listener_->descriptors.empty()) {
        const qintptr descriptor = listener_->descriptors.front();
        listener_->descriptors.pop_front();
        admit(new StreamSocket(descriptor, nullptr));
    }
    if (!lifetime_.ownerReleased() && !listening_)
        listener_->dropWaiting();
}

void TMailGateway::admit(StreamSocket* socket) {
    SessionSettings settings;
    settings.viaDomain = services_.viaDomain;
    settings.texts = services_.texts;
    auto* session = new TMailGWClient(*this, socket, static_cast<const GatewayAccount&>(*this), settings,
                                      services_.timings);
    sessions_.push_back(session);
    LifetimeGuard::Scope hold(session->lifetime());

    // The filter's log writer may let other events run, this gateway's disposal among them.
    const bool allowed = services_.admission != nullptr && services_.admission->CheckIP(socket->peerIPv4());
    if (lifetime_.ownerReleased())
        return;

    // The address check comes first: a refused client never gets the busy text.
    if (!allowed) {
        session->refuse(kRefused);
    } else if (servedClients() >= kMaxClients) {
        session->refuse(kBusy);
    } else {
        session->admit(kBanner);
    }
}

// The handler may let other events run, this gateway's disposal among them: the gateway, and the handler
// with it, stay until it has returned, and a disposed gateway reports nothing more.
void TMailGateway::report(bool client, std::string_view text) {
    LifetimeGuard::Scope scope(lifetime_);
    if (OnData && !lifetime_.ownerReleased())
        OnData(client, text);
}

void TMailGateway::forget(TMailGWClient* session) {
    sessions_.erase(std::remove(sessions_.begin(), sessions_.end(), session), sessions_.end());
}

}  // namespace korvane
