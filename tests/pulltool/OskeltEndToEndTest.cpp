// Oskelt against real servers: dovecot as the mailbox, the aiosmtpd recorder and postfix as the SMTP
// server. Each test runs in a network namespace of its own, so the servers sit on the well-known ports
// that Oskelt finds by service name (pop3, smtp).
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "DovecotPop3Server.h"
#include "FakeResolver.h"
#include "PostfixServer.h"
#include "PrivateNetwork.h"
#include "ProgramRun.h"
#include "PullHarness.h"
#include "PullTool.h"
#include "ScriptedMailServers.h"
#include "ScriptedPeer.h"
#include "SmtpRecorderServer.h"

namespace korvane::oskelt {
namespace {

using namespace std::chrono_literals;
using korvane::test::DovecotPop3Server;
using korvane::test::PostfixServer;
using korvane::test::ProgramResult;
using korvane::test::SmtpRecorderServer;

const std::string kOskelt = std::string(KORVANE_BIN_DIR) + "/Oskelt";
const std::string kUser = "anna";
const std::string kPassword = "pass word & \"more\"";

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Line ends made comparable: CR LF, a bare CR and a bare LF all count as one line end.
std::string Normalised(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The mail corpus of Debian's Python test suite: real messages with MIME parts, odd headers, a line of
// 917 bytes and a message with CR LF line ends.
std::map<std::string, std::string> Corpus() {
    std::map<std::string, std::string> corpus;
    const std::filesystem::path folder = "/usr/lib/python3.11/test/test_email/data";
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("msg_", 0) == 0 && entry.path().extension() == ".txt")
            corpus[name] = ReadFile(entry.path());
    }
    return corpus;
}

// Runs Oskelt as Korvane does: server, account, options; the password in the environment.
ProgramResult RunOskelt(std::vector<std::string> options) {
    std::vector<std::string> argv = {kOskelt, "127.0.0.1", kUser};
    argv.insert(argv.end(), options.begin(), options.end());
    return korvane::test::RunProgram(argv, {"OSKELT_PASSWORD=" + kPassword}, 120s);
}

class OskeltEndToEnd : public testing::Test {
protected:
    void SetUp() override {
        if (const std::string why = korvane::test::EnterPrivateNetwork(); !why.empty())
            GTEST_SKIP() << why;
        ASSERT_TRUE(std::filesystem::exists(kOskelt)) << kOskelt;
    }
};

// Which corpus messages a set of delivered contents holds: name -> how often.
std::map<std::string, int> Identify(const std::map<std::string, std::string>& corpus,
                                    const std::vector<std::string>& delivered) {
    std::map<std::string, int> found;
    for (const std::string& content : delivered) {
        const std::string got = Normalised(content);
        bool known = false;
        for (const auto& [name, text] : corpus) {
            if (Normalised(text) == got) {
                ++found[name];
                known = true;
            }
        }
        if (!known)
            ADD_FAILURE() << "a delivered message matches no corpus message:\n" << content.substr(0, 300);
    }
    return found;
}

TEST_F(OskeltEndToEnd, CorpusMovesWholeToTheRecorder) {
    const auto corpus = Corpus();
    ASSERT_GE(corpus.size(), 40u) << "Debian package libpython3.11-testsuite is needed";
    DovecotPop3Server pop(110, kUser, kPassword);
    for (const auto& [name, text] : corpus)
        pop.mailbox().Add(text);
    SmtpRecorderServer smtp(25);

    // One header names a group ("To: IETF-Announce:;") for which the server refuses the recipient: that
    // message stays in the mailbox, and the others move.
    const ProgramResult run = RunOskelt({"/s:127.0.0.1"});
    EXPECT_EQ(1, run.exitStatus);
    EXPECT_EQ("SMTP RCPT TO command failed, reply \r\n501 Syntax: RCPT TO: <address>\n", run.err);
    EXPECT_NE(std::string::npos, run.out.find(std::to_string(corpus.size()) + " messages waiting\n"));
    EXPECT_EQ(static_cast<int>(corpus.size()) - 1, test::OkLines(run.out));
    const auto left = pop.mailbox().Messages();
    ASSERT_EQ(1u, left.size());
    EXPECT_EQ(Normalised(corpus.at("msg_36.txt")), Normalised(left[0]));

    // The next run, told where to deliver, takes the last one.
    const ProgramResult again = RunOskelt({"/s:127.0.0.1", "/to:announce@example.test"});
    EXPECT_EQ(0, again.exitStatus) << again.err;
    EXPECT_NE(std::string::npos, again.out.find("1 messages waiting\n"));

    const auto messages = smtp.Messages();
    std::vector<std::string> contents;
    for (const auto& m : messages)
        contents.push_back(m.content);
    const auto found = Identify(corpus, contents);
    for (const auto& [name, text] : corpus)
        EXPECT_EQ(1, found.count(name) ? found.at(name) : 0) << name;
    EXPECT_EQ(0u, pop.mailbox().Count());

    // Sender and recipient as read off a few headers by hand.
    const std::map<std::string, std::pair<std::string, std::string>> envelopes = {
        {"msg_07.txt", {"barry@digicool.com", "cravindogs@cravindogs.com"}},
        {"msg_11.txt", {"OSKELT-DAEMON", "root"}},
        {"msg_15.txt", {"xx@xx.dk", "XX"}},
        {"msg_36.txt", {"Internet-Drafts@ietf.org", "announce@example.test"}},
        {"msg_43.txt", {"<>", "webmaster@python.org"}},  // the null sender as the server records it
        {"msg_45.txt", {"foo@bar.baz", "baz@bar.foo"}},
    };
    for (const auto& m : messages) {
        for (const auto& [name, envelope] : envelopes) {
            if (Normalised(corpus.at(name)) != Normalised(m.content))
                continue;
            EXPECT_EQ(envelope.first, m.mailFrom) << name;
            EXPECT_EQ(std::vector<std::string>{envelope.second}, m.rcptTo) << name;
            EXPECT_EQ("", m.authUser);
        }
    }
}

// The message as it was given to postfix: the lines its delivery put in front taken off (Return-Path,
// X-Original-To, Delivered-To and its own Received field, which names our test host). The message's own
// trace lines stay.
std::string WithoutDeliveryLines(const std::string& delivered) {
    const std::string text = Normalised(delivered);
    size_t at = text.find("\n\tby korvane-postfix.test (Postfix)");
    if (at == std::string::npos)
        return text;
    // The end of that Received field: the first line after it that does not continue it.
    for (at = text.find('\n', at + 1); at != std::string::npos; at = text.find('\n', at + 1)) {
        if (at + 1 < text.size() && text[at + 1] != ' ' && text[at + 1] != '\t')
            return text.substr(at + 1);
    }
    return text;
}

// A message as postfix stores what it was given: postfix turns a leading mbox "From " line into a header
// field of its own, and puts an empty line where the header runs into a line that is no header field.
std::string AsPostfixStoresIt(const std::string& original) {
    std::string text = Normalised(original);
    if (text.rfind("From ", 0) == 0)
        text = "X-Mailbox-Line: " + text;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        const std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (line.empty())
            break;  // the header's own end
        const size_t colon = line.find(':');
        const bool field = colon != std::string::npos && colon > 0 && line.find_first_of(" \t") > colon;
        const bool continuation = at > 0 && (line[0] == ' ' || line[0] == '\t');
        if (!field && !continuation) {
            text.insert(at, "\n");
            break;
        }
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    return text;
}

TEST_F(OskeltEndToEnd, CorpusMovesWholeToPostfix) {
    const auto corpus = Corpus();
    ASSERT_GE(corpus.size(), 40u);
    DovecotPop3Server pop(110, kUser, kPassword);
    for (const auto& [name, text] : corpus)
        pop.mailbox().Add(text);
    PostfixServer smtp(25, "example.test", {"collector"});

    const ProgramResult run = RunOskelt({"/s:127.0.0.1", "/to:Collector@Example.Test"});
    EXPECT_EQ(0, run.exitStatus) << run.err;
    EXPECT_EQ(0u, pop.mailbox().Count());
    ASSERT_TRUE(smtp.WaitForCount("collector", corpus.size()));
    // Everything the tool handed over is delivered now, a duplicate included.
    ASSERT_TRUE(smtp.WaitUntilQueueEmpty());
    std::map<std::string, std::string> asStored;
    for (const auto& [name, text] : corpus)
        asStored[name] = AsPostfixStoresIt(text);
    std::vector<std::string> contents;
    for (const std::string& m : smtp.Mailbox("collector").Messages())
        contents.push_back(WithoutDeliveryLines(m));
    const auto found = Identify(asStored, contents);
    for (const auto& [name, text] : corpus)
        EXPECT_EQ(1, found.count(name) ? found.at(name) : 0) << name;
}

// Six small messages, told apart by their subject.
std::vector<std::string> SixMessages() {
    std::vector<std::string> messages;
    for (int i = 1; i <= 6; ++i) {
        messages.push_back("From: sender" + std::to_string(i) +
                           "@example.test\nTo: box@example.test\nSubject: number " + std::to_string(i) +
                           "\n\nbody of message " + std::to_string(i) + "\n");
    }
    return messages;
}

std::vector<std::string> Sorted(std::vector<std::string> v) {
    for (std::string& s : v)
        s = Normalised(s);
    std::sort(v.begin(), v.end());
    return v;
}

TEST_F(OskeltEndToEnd, WatchdogStopLeavesEveryMessageInTheMailbox) {
    const auto six = SixMessages();
    DovecotPop3Server pop(110, kUser, kPassword);
    for (const std::string& m : six)
        pop.mailbox().Add(m);
    {
        SmtpRecorderServer::Options stall;
        stall.stallAfter = 3;  // the fourth message's end is never answered
        SmtpRecorderServer smtp(25, stall);
        const auto start = std::chrono::steady_clock::now();
        const ProgramResult run = RunOskelt({"/s:127.0.0.1", "/t:3"});
        // The server never answers: only the watchdog ends the run before the program's own limit.
        EXPECT_LT(std::chrono::steady_clock::now() - start, 1min);
        EXPECT_EQ(3, run.exitStatus);
        EXPECT_EQ("Timeout occured whilst waiting for response from smtp server\n", run.err);
        EXPECT_EQ(3, test::OkLines(run.out));  // the lines before the stop reached the output
        EXPECT_EQ(3u, smtp.Messages().size());
    }
    // No QUIT reached the POP3 server: nothing was deleted, also not what was delivered.
    EXPECT_EQ(Sorted(six), Sorted(pop.mailbox().Messages()));

    // The next run delivers everything; the first three arrive a second time, nothing is lost.
    SmtpRecorderServer smtp(25);
    const ProgramResult again = RunOskelt({"/s:127.0.0.1"});
    EXPECT_EQ(0, again.exitStatus) << again.err;
    EXPECT_EQ(6u, smtp.Messages().size());
    EXPECT_EQ(0u, pop.mailbox().Count());
}

TEST_F(OskeltEndToEnd, SmtpServerKilledInTheMiddleLeavesTheRestInTheMailbox) {
    const auto six = SixMessages();
    DovecotPop3Server pop(110, kUser, kPassword);
    for (const std::string& m : six)
        pop.mailbox().Add(m);
    SmtpRecorderServer::Options die;
    die.dieAfter = 3;  // killed when the fourth message has arrived, before it answers
    SmtpRecorderServer smtp(25, die);

    const ProgramResult run = RunOskelt({"/s:127.0.0.1"});
    EXPECT_EQ(1, run.exitStatus);
    EXPECT_EQ(0, run.signal);
    EXPECT_NE(std::string::npos, run.err.find("SMTP message rejected, reply"));
    EXPECT_EQ(3, test::OkLines(run.out));

    std::vector<std::string> delivered;
    for (const auto& m : smtp.Messages())
        delivered.push_back(m.content);
    ASSERT_EQ(3u, delivered.size());
    // Every message is in exactly one place: delivered and deleted, or still in the mailbox.
    std::vector<std::string> everywhere = pop.mailbox().Messages();
    everywhere.insert(everywhere.end(), delivered.begin(), delivered.end());
    EXPECT_EQ(Sorted(six), Sorted(everywhere));
}

TEST_F(OskeltEndToEnd, PostfixRefusingOneRecipientDoesNotStopTheNext) {
    // Without RSET after the refused RCPT, postfix answers the next MAIL FROM with "503 nested MAIL
    // command" and message 3 would never move.
    DovecotPop3Server pop(110, kUser, kPassword);
    pop.mailbox().Add("To: collector@example.test\nSubject: one\n\n1\n");
    pop.mailbox().Add("To: nobody@example.test\nSubject: two\n\n2\n");
    pop.mailbox().Add("To: collector@example.test\nSubject: three\n\n3\n");
    PostfixServer smtp(25, "example.test", {"collector"});

    const ProgramResult run = RunOskelt({"/s:127.0.0.1"});
    EXPECT_EQ(1, run.exitStatus);
    EXPECT_NE(std::string::npos, run.err.find("SMTP RCPT TO command failed, reply \r\n550 5.1.1"));
    EXPECT_EQ(std::string::npos, run.err.find("503"));
    ASSERT_TRUE(smtp.WaitForCount("collector", 2));
    const auto left = pop.mailbox().Messages();
    ASSERT_EQ(1u, left.size());
    EXPECT_NE(std::string::npos, left[0].find("Subject: two"));
}

// postfix waits for a client's next command only so long (smtpd_timeout); then it says 421 and closes. Here
// it gives up while the POP3 server is slow to hand over message 2: message 1, which it accepted, stays
// deleted, and messages 2 and 3 stay in the mailbox.
TEST_F(OskeltEndToEnd, PostfixEndingTheSessionBetweenMessagesLeavesWhatItAcceptedDeleted) {
    PostfixServer smtp(25, "example.test", {"collector"}, {"smtpd_timeout=2s"});
    std::vector<std::string> three;
    for (const char* number : {"one", "two", "three"}) {
        three.push_back(test::WireMessage({"From: a@example.test", "To: collector@example.test",
                                           std::string("Subject: ") + number, "", "b"}));
    }
    korvane::test::ScriptedPeer popPeer;
    test::Pop3Mailbox mailbox(three);
    // Message 2 is handed over only once postfix has ended the session: it logs the end of one that said
    // HELO (the check that it listens says nothing) after its 421.
    mailbox.Before("RETR 2", [&smtp] { smtp.WaitForLog("disconnect from localhost[127.0.0.1] helo="); });
    mailbox.Attach(popPeer);
    popPeer.start(110);

    const ProgramResult run = RunOskelt({"/s:127.0.0.1", "/t:60"});
    EXPECT_EQ(1, run.exitStatus);
    EXPECT_EQ(
        "SMTP MAIL FROM command failed, reply \r\n421 4.4.2 korvane-postfix.test Error: timeout exceeded\n",
        run.err);
    ASSERT_TRUE(popPeer.waitDone());
    EXPECT_EQ((std::vector<std::string>{"USER " + kUser, "PASS " + kPassword, "STAT", "RETR 1", "DELE 1",
                                        "RETR 2", "QUIT"}),
              mailbox.commands());
    EXPECT_FALSE(mailbox.InMailbox(1));
    EXPECT_TRUE(mailbox.InMailbox(2));
    EXPECT_TRUE(mailbox.InMailbox(3));
    ASSERT_TRUE(smtp.WaitUntilQueueEmpty());
    EXPECT_EQ(1u, smtp.Mailbox("collector").Count());
}

// The message a stranger could mail into the box: ".<LF>" and a transaction of its own behind it.
const std::string kSmuggling =
    "From: stranger@example.org\r\nTo: collector@example.test\r\nSubject: hello\r\n\r\n"
    "hello\n.\r\nMAIL FROM:<evil@example.org>\r\nRCPT TO:<victim@example.test>\r\nDATA\r\n"
    "Subject: smuggled\r\n\r\nsmuggled body\r\n";

// Whether the bytes end with a complete reply: a line end after a last line "ddd text" (not "ddd-text").
bool EndsWithReply(const std::string& received) {
    if (received.size() < 6 || received.compare(received.size() - 2, 2, "\r\n") != 0)
        return false;
    const std::size_t previous = received.rfind("\r\n", received.size() - 3);
    const std::size_t start = previous == std::string::npos ? 0 : previous + 2;
    return received.size() - start >= 6 && received[start + 3] == ' ';
}

// Reads until the server has given a complete reply, or it has closed.
void AwaitReply(int fd) {
    std::string received;
    char buffer[4096];
    pollfd readable{fd, POLLIN, 0};
    while (!EndsWithReply(received) && ::poll(&readable, 1, 20000) > 0) {
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0)
            return;
        received.append(buffer, static_cast<std::size_t>(got));
    }
}

// Plays the transaction a tool that relays lines unchanged would send, one step after each reply.
void SendUnrepaired(uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    ASSERT_EQ(0, ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address));
    AwaitReply(fd);
    for (const std::string& step :
         {std::string("HELO unrepaired\r\n"), std::string("MAIL FROM: <stranger@example.org>\r\n"),
          std::string("RCPT TO: <collector@example.test>\r\n"), std::string("DATA\r\n"),
          kSmuggling + ".\r\n"}) {
        ::send(fd, step.data(), step.size(), MSG_NOSIGNAL);
        AwaitReply(fd);
    }
    // The server answers what is still under way in order, then QUIT, and closes.
    ::send(fd, "QUIT\r\n", 6, MSG_NOSIGNAL);
    char buffer[4096];
    pollfd readable{fd, POLLIN, 0};
    while (::poll(&readable, 1, 20000) > 0 && ::recv(fd, buffer, sizeof buffer, 0) > 0) {
    }
    ::close(fd);
}

TEST_F(OskeltEndToEnd, BareLineEndsCannotSmuggleAMessageThroughPostfix) {
    PostfixServer smtp(25, "example.test", {"collector", "victim"});
    // The server really takes the bait when the bytes go to it unrepaired.
    SendUnrepaired(25);
    ASSERT_TRUE(smtp.WaitForCount("victim", 1)) << "postfix no longer reads a bare LF as a line end";
    ASSERT_TRUE(smtp.WaitForCount("collector", 1));

    // dovecot would repair the bare LF itself, so a scripted mailbox serves the bytes as they are.
    korvane::test::ScriptedPeer popPeer;
    test::Pop3Mailbox mailbox({kSmuggling});
    mailbox.Attach(popPeer);
    popPeer.start();
    test::FakeResolver resolver;
    resolver.Service("pop3", popPeer.port());
    CapturingConsole console;
    struct : EventSink {
        void LogEvent(EventType, uint32_t, const std::vector<std::string>&) override {}
    } events;
    PullPlatform platform{console,      events, resolver, [] { return std::string("testhost"); },
                          std::nullopt, true,   {}};
    EXPECT_EQ(kExitDone, RunPullTool({"127.0.0.1", kUser, kPassword, "/s:127.0.0.1"}, platform))
        << console.err();

    ASSERT_TRUE(smtp.WaitForCount("collector", 2));
    // A message smuggled in would be delivered by now.
    ASSERT_TRUE(smtp.WaitUntilQueueEmpty());
    EXPECT_EQ(1u, smtp.Mailbox("victim").Count());
    // Oskelt's message arrived whole, the would-be commands inside it as text.
    const auto delivered = smtp.Mailbox("collector").Messages();
    ASSERT_EQ(2u, delivered.size());
    EXPECT_EQ(1, std::count_if(delivered.begin(), delivered.end(), [](const std::string& m) {
                  return Normalised(m).find("hello\n.\nMAIL FROM:<evil@example.org>\n") != std::string::npos;
              }));
}

// A POP3 server that greets and then never answers.
class MutePop3Server {
public:
    MutePop3Server() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int one = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(110);
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(fd_, 4) != 0) {
            ADD_FAILURE() << "cannot listen on port 110";
        }
        thread_ = std::thread([this] {
            client_ = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client_ >= 0)
                ::send(client_, "+OK hello\r\n", 11, MSG_NOSIGNAL);
        });
    }
    ~MutePop3Server() {
        ::shutdown(fd_, SHUT_RDWR);
        thread_.join();
        if (client_ >= 0)
            ::close(client_);
        ::close(fd_);
    }

private:
    int fd_ = -1;
    int client_ = -1;
    std::thread thread_;
};

TEST_F(OskeltEndToEnd, StalledServerEndsTheProgramWithStatusThreeKeepingItsOutput) {
    MutePop3Server pop;
    const auto start = std::chrono::steady_clock::now();
    const ProgramResult run = RunOskelt({"/t:1", "/le"});
    // The server never says more: only the watchdog ends the run before the program's own limit.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1min);
    EXPECT_EQ(3, run.exitStatus);
    EXPECT_EQ("Timeout occured whilst waiting for response from pop server\n", run.err);
    EXPECT_EQ("<< +OK hello\n", run.out);
}

}  // namespace
}  // namespace korvane::oskelt
