#include "QtMessagePump.h"

#include <QCoreApplication>

namespace korvane {

void QtMessagePump::run() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

}  // namespace korvane
