/*
 * Runs pending Qt events, but skips any call that comes within one interval of the last run.
 */
#include "QtMessagePump.h"

#include <QCoreApplication>

namespace korvane {

void QtMessagePump::run() {
    if (interval_.count() > 0 && std::chrono::steady_clock::now() - lastLook_ < interval_)
        return;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // The time is taken after the run, so the interval counts from when the events finished.
    lastLook_ = std::chrono::steady_clock::now();
}

}  // namespace korvane
