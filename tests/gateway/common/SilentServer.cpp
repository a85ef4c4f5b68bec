#include "SilentServer.h"

#include <QHostAddress>

namespace korvane::test {

SilentServer::SilentServer() {
    filler_.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(listener_.port()));
    filler_.waitForConnected(5000);
}

}  // namespace korvane::test
