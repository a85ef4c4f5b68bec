#pragma once

#include <QObject>
#include <functional>
#include <map>
#include <memory>

#include "StopChannelReceiver.h"

class QSocketNotifier;

namespace korvane {

// Takes the service program's commands on the thread of the window, as window messages were: a record
// is handled whenever that thread runs its events, also inside a handler that lets pending events run.
class QtStopReceiver final : public QObject {
public:
    using Handler = std::function<void(const CopyDataRecord&)>;

    QtStopReceiver(std::unique_ptr<StopChannelReceiver> channel, Handler handler, QObject* parent = nullptr);
    ~QtStopReceiver() override;

private:
    void acceptWaiting();
    void readFrom(int connection);

    std::unique_ptr<StopChannelReceiver> channel_;
    Handler handler_;
    QSocketNotifier* listening_ = nullptr;
    std::map<int, QSocketNotifier*> connections_;
};

// This Korvane's own channel in the user's channel folder, beside those of the user's other Korvanes, or
// nothing when the folder fails its checks; the reason then goes to standard error, and this Korvane runs
// on without hearing the service.
std::unique_ptr<StopChannelReceiver> OpenStopChannel();

}  // namespace korvane
