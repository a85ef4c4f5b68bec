#include "QtTerminateRequest.h"

#include <QCoreApplication>

namespace korvane {

void QtTerminateRequest::request() {
    requested_ = true;
    // exit(), not quit(): quit() would close the windows first, and closing asks and saves.
    QCoreApplication::exit(0);
}

}  // namespace korvane
