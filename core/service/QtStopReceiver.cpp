/*
 * Watches the channel's listening descriptor on the window's thread, accepts waiting connections,
 * watches each one for bytes and passes every complete record to the handler, dropping a
 * connection's notifier once the channel reports it finished. OpenStopChannel makes the channel,
 * or reports on standard error why it cannot.
 */
#include "QtStopReceiver.h"

#include <QSocketNotifier>
#include <cstdio>
#include <system_error>

#include "StopChannelFolder.h"

namespace korvane {

QtStopReceiver::QtStopReceiver(std::unique_ptr<StopChannelReceiver> channel, Handler handler, QObject* parent)
    : QObject(parent), channel_(std::move(channel)), handler_(std::move(handler)) {
    listening_ = new QSocketNotifier(channel_->listeningDescriptor(), QSocketNotifier::Read, this);
    connect(listening_, &QSocketNotifier::activated, this, [this] { acceptWaiting(); });
}

// The notifiers go with this object, before the channel closes their descriptors.
QtStopReceiver::~QtStopReceiver() {
    for (auto& [fd, notifier] : connections_)
        delete notifier;
    delete listening_;
}

void QtStopReceiver::acceptWaiting() {
    for (const int fd : channel_->acceptWaiting()) {
        auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        // Keyed by descriptor so readFrom can find and drop this notifier when the connection
        // finishes.
        connections_[fd] = notifier;
        connect(notifier, &QSocketNotifier::activated, this, [this, fd] { readFrom(fd); });
        // Bytes may have come with the connection already.
        readFrom(fd);
    }
}

void QtStopReceiver::readFrom(int connection) {
    // An activation for a connection that already finished and was erased is ignored.
    const auto found = connections_.find(connection);
    if (found == connections_.end())
        return;
    StopChannelReceiver::ReadOutcome outcome = channel_->readFrom(connection);
    if (outcome.finished) {
        // The descriptor is closed already; the notifier must not watch it again.
        found->second->setEnabled(false);
        // deleteLater, not delete: this may run inside this notifier's own activated signal.
        found->second->deleteLater();
        connections_.erase(found);
    }
    // The handler runs after the map is updated, because it may let pending events run and
    // re-enter readFrom.
    if (outcome.record)
        handler_(*outcome.record);
}

std::unique_ptr<StopChannelReceiver> OpenStopChannel() {
    std::string problem;
    const auto folder = StopChannelFolder(true, problem);
    if (!folder) {
        std::fprintf(stderr, "Korvane: no channel for the service's commands: %s\n", problem.c_str());
        return nullptr;
    }
    try {
        return std::make_unique<StopChannelReceiver>(*folder);
    } catch (const std::system_error& e) {
        std::fprintf(stderr, "Korvane: no channel for the service's commands: %s\n", e.what());
        return nullptr;
    }
}

}  // namespace korvane
