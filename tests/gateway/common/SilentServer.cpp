/*
 * SilentServer fills the single queue place of a listener with backlog 0 by connecting a Qt socket
 * to it, synchronously, in its constructor. SystemConnectAttempt begins a nonblocking connect to
 * such a port and later polls whether the system is still trying. Both report unexpected outcomes
 * as test failures rather than throwing.
 */
#include "SilentServer.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QHostAddress>
#include <cerrno>

#include "LoopClient.h"

namespace korvane::test {

SilentServer::SilentServer() {
    filler_.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(listener_.port()));
    // This connection completes even though nothing accepts, because the system finishes it into
    // the queue.
    if (!filler_.waitForConnected(kPatienceMs))
        ADD_FAILURE() << "the silent server's one place was never taken: "
                      << filler_.errorString().toStdString();
}

SystemConnectAttempt::SystemConnectAttempt(int port)
    : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A pending nonblocking connect fails with EINPROGRESS. An immediate success or any other
    // error means the server did answer, so the attempt would prove nothing.
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 ||
        errno != EINPROGRESS)
        ADD_FAILURE() << "a connection to the silent server did not wait for the system";
}

SystemConnectAttempt::~SystemConnectAttempt() {
    ::close(fd_);
}

bool SystemConnectAttempt::waiting() const {
    pollfd outcome{fd_, POLLOUT, 0};
    // A timeout of 0 checks without waiting. Both success and failure make the socket report, so
    // no event at all means the connect is still pending.
    return ::poll(&outcome, 1, 0) == 0;
}

}  // namespace korvane::test
