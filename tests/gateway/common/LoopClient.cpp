/*
 * Test helpers that drive the test thread's Qt event loop. SpinUntil checks a condition while it
 * processes events, and every wait here is built on it. ProgramEnd, LoopClient and DeliverPending
 * attach their handlers to a context object, and those handlers set the flags and buffers that the
 * waits check. LoopClient starts connecting on construction, appends whatever its socket reads to
 * received_, and sets closed_ when the connection ends. Its handlers fire only while SpinUntil or
 * DeliverPending runs the loop.
 */
#include "LoopClient.h"

#include <sys/socket.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QThread>
#include <memory>

namespace korvane::test {

bool SpinUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        // The time is checked only after done(), so a condition that already holds succeeds even
        // with a timeoutMs of 0.
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // processEvents leaves deferred deletions alone, so objects handed to deleteLater are
        // destroyed here, and a condition that waits for them to go can hold.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A short pause keeps the loop from spinning hot while nothing is ready.
        QThread::usleep(200);
    }
    return true;
}

::testing::AssertionResult DeliverPending(QObject& context) {
    // The flag is shared so that the inner call, which can still run after a timed-out return,
    // writes to memory that is still alive.
    auto delivered = std::make_shared<bool>(false);
    // A call queued while the loop delivers queued calls waits for its next round, so the second call runs
    // only after the loop has looked at its sockets and timers once more since the first.
    QMetaObject::invokeMethod(
        &context,
        [&context, delivered] {
            QMetaObject::invokeMethod(
                &context, [delivered] { *delivered = true; }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    if (SpinUntil([&] { return *delivered; }))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "waited " << kPatienceMs / 1000 << " s for the event loop to deliver what was due";
}

int FreePort() {
    QTcpServer probe;
    // Port 0 lets the system choose a port. The probe closes when it goes out of scope, so nothing
    // listens on that port afterwards.
    probe.listen(QHostAddress::AnyIPv4, 0);
    return probe.serverPort();
}

ProgramEnd::ProgramEnd(QProcess& process) : process_(process) {
    // With context_ as the receiver, the handlers go with this object, and no signal reaches them
    // after it is gone.
    QObject::connect(&process, &QProcess::finished, &context_, [this] { ended_ = true; });
    QObject::connect(&process, &QProcess::errorOccurred, &context_, [this](QProcess::ProcessError error) {
        // A crash is followed by finished, but a failed start is not, so that case alone has to
        // end the wait here.
        if (error == QProcess::FailedToStart)
            ended_ = true;
    });
}

::testing::AssertionResult ProgramEnd::wait(int timeoutMs) {
    if (SpinUntil([this] { return ended_; }, timeoutMs))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "waited " << timeoutMs / 1000 << " s for " << process_.program().toStdString() << " to end";
}

LoopClient::LoopClient(int port) {
    const auto take = [this] {
        const QByteArray bytes = socket_.readAll();
        // Appending with an explicit size keeps any NUL bytes the gateway sends.
        received_.append(bytes.constData(), static_cast<size_t>(bytes.size()));
    };
    QObject::connect(&socket_, &QTcpSocket::readyRead, &context_, take);
    // Whatever came before the end is taken with it, so once closed_ holds nothing more arrives.
    QObject::connect(&socket_, &QTcpSocket::disconnected, &context_, [this, take] {
        take();
        closed_ = true;
    });
    QObject::connect(&socket_, &QTcpSocket::errorOccurred, &context_, [this, take] {
        // An error that leaves the socket connected does not end the connection; a refusal or a
        // remote close leaves it unconnected.
        if (socket_.state() == QAbstractSocket::UnconnectedState) {
            take();
            closed_ = true;
        }
    });
    // This returns at once; the connection and every read happen later, while the loop runs.
    socket_.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
}

void LoopClient::send(std::string_view bytes) {
    socket_.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

::testing::AssertionResult LoopClient::waitFor(std::string_view text, int timeoutMs) {
    // Nothing more comes once the connection is over.
    SpinUntil([&] { return closed_ || received_.find(text) != std::string::npos; }, timeoutMs);
    // The text is checked again after the spin, so text that arrived together with the close still
    // counts as received.
    if (received_.find(text) != std::string::npos)
        return ::testing::AssertionSuccess();
    if (closed_)
        return ::testing::AssertionFailure() << "the connection closed before the mail program received \""
                                             << text << "\"; it received \"" << received_ << "\"";
    return ::testing::AssertionFailure()
           << "waited " << timeoutMs / 1000 << " s for the mail program to receive \"" << text
           << "\"; it received \"" << received_ << "\"";
}

::testing::AssertionResult LoopClient::waitClosed(int timeoutMs) {
    if (SpinUntil([&] { return closed_; }, timeoutMs))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "waited " << timeoutMs / 1000
           << " s for the gateway to close the mail program's connection; it received \"" << received_
           << "\"";
}

void LoopClient::close() {
    // Bytes still buffered go out before the close, and closed_ is set only once the loop delivers
    // disconnected.
    socket_.disconnectFromHost();
}

void LoopClient::endStream() {
    // What was sent goes before the end; it can go only once the connection is made.
    SpinUntil([this] {
        // While the socket is still connecting, the spin keeps waiting; once the attempt has
        // failed, it stops instead of running until the timeout.
        if (socket_.state() != QAbstractSocket::ConnectedState)
            return closed_;
        socket_.flush();
        // The shutdown may come only after Qt's write buffer is empty, or the bytes still in it
        // would be cut off behind the end of the stream.
        return socket_.bytesToWrite() == 0;
    });
    ::shutdown(static_cast<int>(socket_.socketDescriptor()), SHUT_WR);
}

void LoopClient::reset() {
    // Linger on with a time of 0 makes the close send a reset instead of an orderly end, and it
    // drops unsent data.
    const linger abortive{1, 0};
    ::setsockopt(static_cast<int>(socket_.socketDescriptor()), SOL_SOCKET, SO_LINGER, &abortive,
                 sizeof abortive);
    // abort closes the descriptor at once, so the option above takes effect and the gateway sees a
    // reset.
    socket_.abort();
}

}  // namespace korvane::test
