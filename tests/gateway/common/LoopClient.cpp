#include "LoopClient.h"

#include <sys/socket.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QThread>

namespace korvane::test {

bool SpinUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::usleep(200);
    }
    return true;
}

void SpinFor(int ms) {
    QElapsedTimer timer;
    timer.start();
    SpinUntil([&] { return timer.elapsed() >= ms; }, ms + 1000);
}

int FreePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::AnyIPv4, 0);
    return probe.serverPort();
}

LoopClient::LoopClient(int port) {
    QObject::connect(&socket_, &QTcpSocket::readyRead, [this] {
        const QByteArray bytes = socket_.readAll();
        received_.append(bytes.constData(), static_cast<size_t>(bytes.size()));
    });
    QObject::connect(&socket_, &QTcpSocket::disconnected, [this] { closed_ = true; });
    QObject::connect(&socket_, &QTcpSocket::errorOccurred, [this] {
        if (socket_.state() == QAbstractSocket::UnconnectedState)
            closed_ = true;
    });
    socket_.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
}

void LoopClient::send(std::string_view bytes) {
    socket_.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

bool LoopClient::waitFor(std::string_view text, int timeoutMs) {
    return SpinUntil([&] { return received_.find(text) != std::string::npos; }, timeoutMs);
}

bool LoopClient::waitClosed(int timeoutMs) {
    return SpinUntil([&] { return closed_; }, timeoutMs);
}

void LoopClient::close() {
    socket_.disconnectFromHost();
}

void LoopClient::reset() {
    const linger abortive{1, 0};
    ::setsockopt(static_cast<int>(socket_.socketDescriptor()), SOL_SOCKET, SO_LINGER, &abortive,
                 sizeof abortive);
    socket_.abort();
}

}  // namespace korvane::test
