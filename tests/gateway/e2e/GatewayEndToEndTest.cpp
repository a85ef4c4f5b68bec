// A mail program sends through the gateway to a real SMTP server that demands authentication: the server
// records the authenticated user and the message with the gateway's header suffix.
#include <gtest/gtest.h>

#include <QProcess>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "GatewayFixture.h"
#include "LoopClient.h"
#include "ServerProcess.h"
#include "SmtpRecorderServer.h"
#include "TMailGateway.h"

namespace korvane {
namespace {

using test::ProgramEnd;
using test::SpinUntil;

const char* const kUser = "alice@example.org";
const char* const kPassword = "s3cret pw";
const std::string kSuffix = " [via Velmora 2.01, via.test]";

struct Program {
    int exitCode = -1;
    std::string output;
};

// The mail programs' own time-outs: a program that waits for the gateway in vain says itself what for.
constexpr int kMailProgramTimeoutS = 120;
// How long a mail program may take: longer than its own time-outs.
constexpr int kMailProgramMs = 5 * 60 * 1000;

// Runs a mail program to its end while the gateway serves it on this thread.
Program RunMailProgram(QProcess& process, const QString& program, const QStringList& arguments,
                       const std::function<void()>& meanwhile = {}) {
    process.setProcessChannelMode(QProcess::MergedChannels);
    ProgramEnd end(process);
    process.start(program, arguments);
    if (meanwhile)
        meanwhile();
    Program result;
    if (const auto ended = end.wait(kMailProgramMs); !ended) {
        process.kill();
        process.waitForFinished(test::kPatienceMs);
        result.output = std::string(ended.message()) + "\n";
    }
    result.output += process.readAll().toStdString();
    if (process.exitStatus() == QProcess::NormalExit)
        result.exitCode = process.exitCode();
    return result;
}

class EndToEnd : public test::GatewayFixture {
protected:
    void SetUp() override {
        const uint16_t port = test::FreeLoopbackPort();
        test::SmtpRecorderServer::Options options;
        options.authUser = kUser;
        options.authPassword = kPassword;
        options.authRequired = true;
        server = std::make_unique<test::SmtpRecorderServer>(port, options);
        gateway->Port = port;
        gateway->Username = kUser;
        gateway->Password = kPassword;
        ASSERT_EQ(startGateway(), "");
    }

    Program Swaks() {
        QProcess process;
        return RunMailProgram(process, "swaks", SwaksArguments());
    }

    QStringList SwaksArguments() const {
        return {"--server",  "127.0.0.1",
                "--port",    QString::number(gateway->LocalPort),
                "--from",    "sender@example.org",
                "--to",      "rcpt@example.net",
                "--header",  "Subject: through the gateway",
                "--timeout", QString::number(kMailProgramTimeoutS)};
    }

    // Everything the data log showed, one entry a line.
    std::string logText() const {
        std::string text;
        for (const auto& entry : log)
            text += entry.text + "\n";
        return text;
    }

    std::unique_ptr<test::SmtpRecorderServer> server;
};

// swaks greets with EHLO and sends without AUTH of its own; the gateway authenticates with each method.
TEST_F(EndToEnd, SwaksWithEachMethod) {
    const struct {
        const char* name;
        TLoginType login;
    } methods[] = {
        {"PLAIN", TLoginType::lPlain}, {"LOGIN", TLoginType::lLogin}, {"CRAM-MD5", TLoginType::lCramMD5}};
    size_t count = 0;
    for (const auto& m : methods) {
        SCOPED_TRACE(m.name);
        gateway->Login = m.login;
        log.clear();
        const Program swaks = Swaks();
        ASSERT_EQ(swaks.exitCode, 0) << swaks.output << server->process().LogTail();

        const auto messages = server->Messages();
        ASSERT_EQ(messages.size(), ++count);
        const auto& message = messages.back();
        EXPECT_EQ(message.authUser, kUser);
        EXPECT_EQ(message.rcptTo, std::vector<std::string>{"rcpt@example.net"});
        EXPECT_NE(message.content.find("X-Mailer: swaks"), std::string::npos) << message.content;
        EXPECT_NE(message.content.find(kSuffix + "\r\n"), std::string::npos) << message.content;
        EXPECT_NE(message.content.find("Subject: through the gateway"), std::string::npos);
        const auto commands = server->Commands();
        EXPECT_NE(std::find(commands.begin(), commands.end(), "AUTH " + std::string(m.name)), commands.end());
        // The data log shows the exchange but never the password.
        EXPECT_EQ(logText().find(kPassword), std::string::npos) << logText();
        EXPECT_NE(logText().find("AUTH " + std::string(m.name)), std::string::npos) << logText();
    }
}

// Many mail programs at once with the data log on and both header switches set: the log writer lets pending
// events run once per line, so sessions end, and their sockets go, while other handlers wait in the middle
// of a report. Every message arrives and the program keeps running.
TEST_F(EndToEnd, ManySessionsThroughTheDataLog) {
    constexpr int kSessions = 40;
    constexpr int kAtOnce = 8;
    struct Run {
        std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
        std::unique_ptr<ProgramEnd> end = std::make_unique<ProgramEnd>(*process);
    };
    std::vector<Run> running;
    int started = 0;
    int failed = 0;
    std::string failures;
    const auto reap = [&] {
        for (auto it = running.begin(); it != running.end();) {
            if (!it->end->ended()) {
                ++it;
                continue;
            }
            if (it->process->exitStatus() != QProcess::NormalExit || it->process->exitCode() != 0) {
                ++failed;
                failures += it->process->readAll().toStdString();
            }
            it = running.erase(it);
        }
        while (started < kSessions && static_cast<int>(running.size()) < kAtOnce) {
            running.emplace_back();
            running.back().process->setProcessChannelMode(QProcess::MergedChannels);
            running.back().process->start("swaks", SwaksArguments());
            ++started;
        }
        return started == kSessions && running.empty();
    };
    ASSERT_TRUE(SpinUntil(reap, kMailProgramMs)) << started << " started, " << running.size() << " running";
    EXPECT_EQ(failed, 0) << failures;
    EXPECT_EQ(server->Messages().size(), static_cast<size_t>(kSessions));
    EXPECT_TRUE(SpinUntil([&] { return gateway->connectionCount() == 0; })) << "every session gone";
    EXPECT_GE(disconnects(), kSessions);
    EXPECT_GT(logBuffer.size(), 0u);
}

// Python's smtplib greets with HELO; with UseEHLO the server gets EHLO, for it offers AUTH only there.
TEST_F(EndToEnd, SmtplibWithHeloAndUseEhlo) {
    gateway->UseEHLO = true;
    gateway->Login = TLoginType::lLogin;
    const QString script = QString(R"(
import smtplib
s = smtplib.SMTP('127.0.0.1', %1, timeout=%2)
code, text = s.helo('pc1.example')
print(code, text.decode())
s.sendmail('sender@example.org', ['rcpt@example.net'],
           b'User-Agent: smtplib-test\r\nSubject: helo\r\n\r\n.starts with a dot\r\n\xe4 8-bit\r\n')
s.quit()
)")
                               .arg(gateway->LocalPort)
                               .arg(kMailProgramTimeoutS);
    QProcess process;
    const Program smtplib = RunMailProgram(process, test::kSystemPython, {"-c", script});
    ASSERT_EQ(smtplib.exitCode, 0) << smtplib.output << server->process().LogTail();
    EXPECT_NE(smtplib.output.find("250 2.7.0 Authentication successful"), std::string::npos)
        << smtplib.output;

    const auto messages = server->Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].helo, "pc1.example");
    EXPECT_EQ(messages[0].authUser, kUser);
    EXPECT_NE(messages[0].content.find("User-Agent: smtplib-test" + kSuffix + "\r\n"), std::string::npos)
        << messages[0].content;
    EXPECT_NE(messages[0].content.find("\r\n.starts with a dot\r\n\xe4 8-bit\r\n"), std::string::npos);
    const auto commands = server->Commands();
    EXPECT_NE(std::find(commands.begin(), commands.end(), "EHLO pc1.example"), commands.end());
}

// The server refuses the account's method: no credential follows the refusal, the mail program gets the
// refusal as the answer to its greeting, and the server, which wants authentication, takes no message.
TEST_F(EndToEnd, RefusedMethodReachesTheMailProgram) {
    test::SmtpRecorderServer::Options options;
    options.authUser = kUser;
    options.authPassword = kPassword;
    options.authMethods = "PLAIN,LOGIN";
    options.authRequired = true;
    const uint16_t port = test::FreeLoopbackPort();
    server = std::make_unique<test::SmtpRecorderServer>(port, options);
    gateway->Port = port;
    gateway->Login = TLoginType::lCramMD5;

    const Program swaks = Swaks();
    EXPECT_NE(swaks.exitCode, 0);
    EXPECT_NE(swaks.output.find("<** 504 5.5.4 Unrecognized authentication type"), std::string::npos)
        << swaks.output;
    EXPECT_TRUE(server->Messages().empty());
    const auto commands = server->Commands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "AUTH CRAM-MD5"), 1);
}

// The account's password is wrong: the server refuses it, and the mail program gets the server's refusal as
// the answer to its greeting, with each method.
TEST_F(EndToEnd, WrongPasswordReachesTheMailProgramAsTheServersRefusal) {
    gateway->Password = "not the password";
    for (const TLoginType login : {TLoginType::lPlain, TLoginType::lLogin, TLoginType::lCramMD5}) {
        SCOPED_TRACE(static_cast<int>(login));
        gateway->Login = login;
        const Program swaks = Swaks();
        EXPECT_NE(swaks.exitCode, 0);
        EXPECT_NE(swaks.output.find("<** 535 "), std::string::npos) << swaks.output;
    }
    EXPECT_TRUE(server->Messages().empty());
}

// A mail program that ends its connection right after its message's end mark and QUIT: with "close" it
// closes it (having read every reply so far, so its own system sends everything before the end), with
// "half-close" it sends the whole transaction at once, ends only its sending side and reads every reply to
// the end. Prints what it read after its greeting.
const char* const kEndingMailProgram = R"(
import socket, sys
port, mode, size, tag, timeout = int(sys.argv[1]), sys.argv[2], int(sys.argv[3]), sys.argv[4], int(sys.argv[5])
s = socket.create_connection(('127.0.0.1', port), timeout=timeout)
received = b''
def reply():
    global received
    while True:
        lines = received.split(b'\r\n')
        for i, line in enumerate(lines[:-1]):
            if len(line) < 4 or line[3:4] != b'-':
                received = b'\r\n'.join(lines[i + 1:])
                return line
        chunk = s.recv(65536)
        if not chunk:
            sys.exit('connection ended')
        received += chunk
reply()
s.sendall(b'EHLO pc1\r\n')
reply()
line = (b'x' * 998) + b'\r\n'
message = b'Subject: ' + tag.encode() + b'\r\n\r\n' + line * (size // len(line))
envelope = [b'MAIL FROM:<a@example.org>\r\n', b'RCPT TO:<b@example.net>\r\n', b'DATA\r\n']
if mode == 'close':
    for command in envelope:
        s.sendall(command)
        reply()
    s.sendall(message + b'.\r\nQUIT\r\n')
    s.close()
else:
    s.sendall(b''.join(envelope) + message + b'.\r\nQUIT\r\n')
    s.shutdown(socket.SHUT_WR)
    while True:
        chunk = s.recv(65536)
        if not chunk:
            break
        received += chunk
    sys.stdout.write(received.decode())
)";

// Mail programs end their connections right after "." and QUIT while the data log lets other events run in
// the middle of their lines (the end of the stream is then read inside a report): every message reaches the
// server whole, and a program that only ended its sending side reads the answer to its message and to QUIT.
TEST_F(EndToEnd, EveryMessageArrivesWhenTheMailProgramEndsRightAfterQuit) {
    const std::vector<int> sizes = {200'000, 700'000, 1'500'000, 3'000'000};
    std::vector<std::unique_ptr<QProcess>> programs;
    std::vector<std::unique_ptr<ProgramEnd>> ends;
    std::vector<std::string> tags;
    for (const char* mode : {"close", "half-close"}) {
        for (const int size : sizes) {
            tags.push_back(std::string(mode) + "-" + std::to_string(size));
            programs.push_back(std::make_unique<QProcess>());
            ends.push_back(std::make_unique<ProgramEnd>(*programs.back()));
            programs.back()->start(
                test::kSystemPython,
                {"-c", kEndingMailProgram, QString::number(gateway->LocalPort), mode, QString::number(size),
                 QString::fromStdString(tags.back()), QString::number(kMailProgramTimeoutS)});
        }
    }
    ASSERT_TRUE(SpinUntil(
        [&] { return std::all_of(ends.begin(), ends.end(), [](const auto& end) { return end->ended(); }); },
        kMailProgramMs))
        << "the mail programs ended";
    EXPECT_TRUE(SpinUntil([&] { return gateway->connectionCount() == 0; })) << "every session gone";

    const auto messages = server->Messages();
    for (size_t i = 0; i < programs.size(); ++i) {
        SCOPED_TRACE(tags[i]);
        QProcess& program = *programs[i];
        EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
        const int size = sizes[i % sizes.size()];
        std::string expected = "Subject: " + tags[i] + "\r\n\r\n";
        const std::string line = std::string(998, 'x') + "\r\n";
        for (int n = 0; n < size / static_cast<int>(line.size()); ++n)
            expected += line;
        const auto found = std::find_if(messages.begin(), messages.end(), [&](const auto& m) {
            return m.content.rfind("Subject: " + tags[i] + "\r\n", 0) == 0;
        });
        if (found == messages.end()) {
            ADD_FAILURE() << "the message never arrived";
        } else {
            EXPECT_EQ(found->content.size(), expected.size());
            EXPECT_TRUE(found->content == expected);
        }
        if (i >= sizes.size()) {
            const std::string replies = program.readAllStandardOutput().toStdString();
            EXPECT_NE(replies.find("354 "), std::string::npos) << replies;
            EXPECT_NE(replies.find("250 2.0.0 OK recorded\r\n221 "), std::string::npos) << replies;
        }
    }
    EXPECT_EQ(messages.size(), programs.size()) << server->process().LogTail();
}

// An account that asks for its password: the typed one authenticates.
TEST_F(EndToEnd, TypedPassword) {
    gateway->EnterPassword = true;
    gateway->Password.clear();
    gateway->Login = TLoginType::lCramMD5;
    QProcess process;
    const Program swaks = RunMailProgram(process, "swaks", SwaksArguments(), [this] {
        ASSERT_TRUE(SpinUntil([&] { return prompter.pending.size() == 1; })) << "the prompt opened";
        prompter.answer(kPassword);
    });
    ASSERT_EQ(swaks.exitCode, 0) << swaks.output;
    const auto messages = server->Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].authUser, kUser);
}

}  // namespace
}  // namespace korvane
