// A session that relays: header rewrite, byte transparency, the reply-code rewrite, the data log and the
// ends of the session.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "SessionHarness.h"

namespace korvane {
namespace {

using namespace std::string_literals;
using test::Harness;
using test::RecordingIo;
using test::TestAccount;
using Report = RecordingIo::Report;

const std::string kSuffix = " [via Velmora 2.01, via.test]";

std::string Envelope() {
    return "MAIL FROM:<a@b.example>\r\nRCPT TO:<c@d.example>\r\nDATA\r\n";
}

// Only header lines of a message get the suffix, and only the two mailer headers in exact case.
TEST(SessionRelay, HeaderRewriteTable) {
    const struct {
        std::string line;
        std::string sent;
    } cases[] = {
        {"X-Mailer: Mailer 5\r\n", "X-Mailer: Mailer 5" + kSuffix + "\r\n"},
        {"User-Agent: Client/1.0\r\n", "User-Agent: Client/1.0" + kSuffix + "\r\n"},
        {"X-Mailer: \r\n", "X-Mailer: " + kSuffix + "\r\n"},
        {"x-mailer: Mailer 5\r\n", "x-mailer: Mailer 5\r\n"},
        {" X-Mailer: Mailer 5\r\n", " X-Mailer: Mailer 5\r\n"},
        {"X-Mailer:Mailer 5\r\n", "X-Mailer:Mailer 5\r\n"},
        {"USER-AGENT: x\r\n", "USER-AGENT: x\r\n"},
        {"X-Mailer: with\nbare LF\r\n", "X-Mailer: with\nbare LF" + kSuffix + "\r\n"},
    };
    for (const auto& c : cases) {
        Harness h;
        h.relay();
        h.core->clientData(Envelope() + "Subject: t\r\n" + c.line + "\r\nbody\r\n.\r\n");
        EXPECT_EQ(h.io.toServer, Envelope() + "Subject: t\r\n" + c.sent + "\r\nbody\r\n.\r\n") << c.line;
        // The data log shows the line as it was sent.
        EXPECT_EQ(h.io.reports[4], (Report{true, c.sent}));
    }
}

// Outside a message's header block the mailer lines pass unchanged: commands, the body, a forwarded
// message inside the body; the next message's header block is rewritten again.
TEST(SessionRelay, HeaderRewriteOnlyInTheHeaderBlock) {
    Harness h;
    h.relay();
    const std::string input = "X-Mailer: before DATA\r\n" + Envelope() +
                              "X-Mailer: one\r\n\r\nX-Mailer: in body\r\nUser-Agent: forwarded\r\n.\r\n" +
                              Envelope() + "User-Agent: two\r\n.\r\nX-Mailer: after\r\n";
    const std::string expected = "X-Mailer: before DATA\r\n" + Envelope() + "X-Mailer: one" + kSuffix +
                                 "\r\n\r\nX-Mailer: in body\r\nUser-Agent: forwarded\r\n.\r\n" + Envelope() +
                                 "User-Agent: two" + kSuffix + "\r\n.\r\nX-Mailer: after\r\n";
    h.core->clientData(input);
    EXPECT_EQ(h.io.toServer, expected);
}

// Whatever a message holds reaches the server byte for byte: dot-stuffed lines, bare LF and CR, NUL, 8-bit
// bytes, a 5,000-byte line, a line that only looks like a header; wherever the stream is cut into reads and
// whatever the line cap.
TEST(SessionRelay, DataIsByteTransparent) {
    const std::string body =
        "Subject: bytes\r\n\r\n..leading dot\r\n.X-Mailer: not a header\r\nbare\nLF\r\nbare\rCR\r\n"s +
        "NUL\0inside\r\n"s + "8-bit \xe4\xf6\xfc\xff\x80\r\n" + std::string(5000, 'L') + "\r\n" +
        "\r\n\r\nX-Mailer: body\r\n";
    const std::string stream = Envelope() + body + ".\r\nQUIT\r\n";
    for (const size_t cap : {size_t{64}, size_t{65536}}) {
        for (size_t cut = 0; cut <= stream.size(); cut += 97) {
            SessionSettings settings = test::TestSettings();
            settings.maxLine = cap;
            Harness h(TestAccount(), settings);
            h.relay();
            h.core->clientData(stream.substr(0, cut));
            h.core->clientData(stream.substr(cut));
            ASSERT_EQ(h.io.toServer, stream) << "cap " << cap << " cut " << cut;
        }
    }
}

// A line longer than the cap is passed on unchanged, never rewritten, even in the header block.
TEST(SessionRelay, OverlongHeaderLineIsNotRewritten) {
    SessionSettings settings = test::TestSettings();
    settings.maxLine = 32;
    Harness h(TestAccount(), settings);
    h.relay();
    const std::string longMailer = "X-Mailer: " + std::string(100, 'm') + "\r\n";
    h.core->clientData(Envelope() + longMailer + "X-Mailer: short\r\n\r\n.\r\n");
    EXPECT_EQ(h.io.toServer, Envelope() + longMailer + "X-Mailer: short" + kSuffix + "\r\n\r\n.\r\n");
}

// Only the reply code of the answer to the AUTH exchange changes; "235" anywhere later is data.
TEST(SessionRelay, ReplyCodeRewriteOnlyForTheAuthAnswer) {
    Harness h;
    h.relay();
    const std::string replies =
        "250 2.0.0 Ok: queued as A235B\r\n235 looks like a code\r\n250-235\r\n250 235\r\n";
    h.core->serverData(replies);
    EXPECT_EQ(h.io.toClient, replies);
}

TEST(SessionRelay, AuthAnswerCodeSplitAcrossReads) {
    const std::string answer = "235 2.7.0 Authentication successful\r\n";
    for (size_t cut = 0; cut <= answer.size(); ++cut) {
        Harness h;
        h.core->clientData("EHLO pc1\r\n");
        h.core->serverData("220 ready\r\n");
        h.core->serverData("250 AUTH PLAIN\r\n");
        h.core->serverData(answer.substr(0, cut));
        h.core->serverData(answer.substr(cut));
        h.core->serverData("250 2.1.0 Ok\r\n");
        EXPECT_EQ(h.io.toClient, "250 2.7.0 Authentication successful\r\n250 2.1.0 Ok\r\n") << cut;
    }
}

// A multi-line answer keeps its shape: every line of it carries the new code.
TEST(SessionRelay, MultiLineAuthAnswer) {
    Harness h;
    h.core->clientData("EHLO pc1\r\n");
    h.core->serverData("220 ready\r\n250 AUTH PLAIN\r\n235-first\r\n235 second\r\n");
    EXPECT_EQ(h.io.toClient, "250-first\r\n250 second\r\n");
}

// A mail program that runs its own AUTH through the relay: its credentials never reach the log.
TEST(SessionRelay, ClientAuthWhileRelayingIsMasked) {
    Harness h;
    h.relay();
    h.core->clientData("AUTH LOGIN\r\n");
    h.core->serverData("334 VXNlcm5hbWU6\r\n");
    h.core->clientData("c2VjcmV0dXNlcg==\r\n");
    h.core->serverData("334 UGFzc3dvcmQ6\r\n");
    h.core->clientData("c2VjcmV0cGFzcw==\r\n");
    h.core->serverData("235 2.7.0 Authentication successful\r\n");
    h.core->clientData("MAIL FROM:<a@b.example>\r\n");
    h.core->clientData("AUTH PLAIN c2VjcmV0\r\n");
    h.core->serverData("503 5.5.1 Error: already authenticated\r\n");
    h.core->clientData("QUIT\r\n");

    std::vector<std::string> clientLog;
    for (const auto& r : h.io.reports) {
        if (r.client)
            clientLog.push_back(r.text);
    }
    EXPECT_EQ(clientLog, (std::vector<std::string>{"AUTH LOGIN\r\n", "********\r\n", "********\r\n",
                                                   "MAIL FROM:<a@b.example>\r\n", "AUTH PLAIN ********\r\n",
                                                   "QUIT\r\n"}));
    EXPECT_EQ(h.io.toServer,
              "AUTH LOGIN\r\nc2VjcmV0dXNlcg==\r\nc2VjcmV0cGFzcw==\r\nMAIL FROM:<a@b.example>\r\n"
              "AUTH PLAIN c2VjcmV0\r\nQUIT\r\n");
    // The server's replies are reported as received; the rewrite of 235 was only for the gateway's own AUTH.
    EXPECT_NE(h.io.toClient.find("235 2.7.0"), std::string::npos);
}

// The log leaves out attachments: the marker texts in the current language stand for them.
TEST(SessionRelay, AttachmentSuppressionInTheLog) {
    Harness h;
    h.relay();
    h.core->clientData(
        Envelope() +
        "Content-Type: multipart/mixed; boundary=\"b1\"\r\n\r\n--b1\r\nContent-Type: "
        "text/plain\r\n\r\nhello\r\n"
        "--b1\r\nContent-Type: application/pdf\r\n\r\nJVBERi0xLjQK\r\nJUVPRgo=\r\n------b1--\r\n"
        "Content-Disposition: attachment; x=\"-----\"\r\nafter\r\n.\r\n");
    std::vector<std::string> clientLog;
    for (const auto& r : h.io.reports) {
        if (r.client)
            clientLog.push_back(r.text);
    }
    const std::vector<std::string> expected = {
        "MAIL FROM:<a@b.example>\r\n", "RCPT TO:<c@d.example>\r\n", "DATA\r\n",
        "Content-Type: multipart/mixed; boundary=\"b1\"\r\n", "\r\n", "--b1\r\n",
        "Content-Type: text/plain\r\n", "\r\n", "hello\r\n", "--b1\r\n", " -- Start Attachement -- ",
        " -- End Attachement -- ", "------b1--\r\n",
        // A starting line that holds "-----" itself ends the suppression at once.
        " -- Start Attachement -- ", " -- End Attachement -- ",
        "Content-Disposition: attachment; x=\"-----\"\r\n", "after\r\n", ".\r\n"};
    EXPECT_EQ(clientLog, expected);
}

// A normal session ends with two reports: the server closes after QUIT, then the mail program.
TEST(SessionRelay, TwoDisconnectReportsInANormalEnd) {
    Harness h;
    h.relay();
    EXPECT_TRUE(h.core->online());
    h.core->clientData("QUIT\r\n");
    h.core->serverData("221 2.0.0 Bye\r\n");
    h.core->serverClosed();
    EXPECT_FALSE(h.core->online());
    EXPECT_FALSE(h.core->ended());
    h.core->clientClosed();
    EXPECT_TRUE(h.core->ended());
    EXPECT_EQ(h.io.reports, (std::vector<Report>{{true, "QUIT\r\n"},
                                                 {false, "221 2.0.0 Bye\r\n"},
                                                 {true, "Disconnected."},
                                                 {true, "Disconnected."}}));
    EXPECT_EQ(h.io.toClient, "221 2.0.0 Bye\r\n");
    EXPECT_EQ(h.io.aborts, 0);
}

// After the server has gone, the mail program's next line cuts its connection.
TEST(SessionRelay, LineAfterTheServerClosedAbortsTheClient) {
    Harness h;
    h.relay();
    h.core->serverClosed();
    h.core->clientData("MAIL FROM:<a@b.example>\r\nRCPT TO:<c@d.example>\r\n");
    EXPECT_EQ(h.io.aborts, 1);
    EXPECT_EQ(h.io.toServer, "");
    h.core->clientClosed();
    EXPECT_EQ(std::count(h.io.reports.begin(), h.io.reports.end(), Report{true, "Disconnected."}), 2);
}

// When the server goes, a mail program that still waits for it (for the answer to a command, or in the middle
// of a message whose answer comes at its end) gets the gateway's 421 and is closed; one whose server said
// farewell (221 after QUIT, or a 421 of its own) is closed; one that has all its answers keeps its connection
// until it closes it or sends its next line.
TEST(SessionRelay, ServerEndReachesTheMailProgram) {
    const std::string told(SessionCore::kServerClosed);
    const struct {
        const char* name;
        std::string client;
        std::string server;
        std::string toldAtTheEnd;  // what the mail program gets after the server's replies
        int closes;
    } cases[] = {
        {"answered QUIT", "QUIT\r\n", "221 bye\r\n", "", 1},
        {"answered command", "MAIL FROM:<a@b.example>\r\n", "250 ok\r\n", "", 0},
        {"server's own farewell", "", "421 idle too long\r\n", "", 1},
        {"farewell while a reply is due", "NOOP\r\n", "421 shutting down\r\n", "", 1},
        {"unanswered command", "MAIL FROM:<a@b.example>\r\n", "", told, 1},
        {"multi-line answer not ended", "EHLO again\r\n", "250-one\r\n", told, 1},
        {"inside a message", Envelope() + "Subject: x\r\n", "250 ok\r\n250 ok\r\n354 go\r\n", told, 1},
        {"message sent, answer due", Envelope() + "body\r\n.\r\n", "250 ok\r\n250 ok\r\n354 go\r\n", told, 1},
        {"message answered", Envelope() + "body\r\n.\r\n", "250 ok\r\n250 ok\r\n354 go\r\n250 queued\r\n", "",
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        h.relay();
        h.core->clientData(c.client);
        h.core->serverData(c.server);
        h.core->serverClosed();
        EXPECT_EQ(h.io.closes, c.closes);
        EXPECT_EQ(h.io.toClient, c.server + c.toldAtTheEnd);
        EXPECT_EQ(h.io.aborts, 0);
        EXPECT_EQ(h.io.reports.back(), (Report{true, "Disconnected."}));
    }

    // Before the answer to the AUTH exchange the mail program waits for the answer to its greeting, from the
    // moment it greeted.
    for (const std::string before :
         {"", "220 smtp.example.net ESMTP\r\n", "220 smtp.example.net ESMTP\r\n250 AUTH PLAIN\r\n"}) {
        SCOPED_TRACE(before);
        Harness waiting;
        waiting.core->clientData("EHLO pc1\r\n");
        waiting.core->serverData(before);
        waiting.core->serverClosed();
        EXPECT_EQ(waiting.io.toClient, told);
        EXPECT_EQ(waiting.io.closes, 1);
    }
}

// The mail program ends its stream (and may still read): the session goes on while the server owes it
// answers; once it has them all, the server's connection is closed and reported, then the mail program's.
TEST(SessionRelay, EndOfTheMailProgramsStream) {
    const struct {
        const char* name;
        std::string client;
        std::string before;  // the server's answers before the end
        std::string after;   // and after it
        bool closedAtTheEnd;
    } cases[] = {
        {"QUIT answered after the end", "QUIT\r\n", "", "221 bye\r\n", false},
        {"whole transaction sent at once", Envelope() + "body\r\n.\r\nQUIT\r\n", "250 ok\r\n250 ok\r\n",
         "354 go\r\n250 queued\r\n221 bye\r\n", false},
        {"multi-line answer not ended", "EHLO again\r\n", "250-one\r\n", "250 two\r\n", false},
        {"every answer in", "NOOP\r\n", "250 ok\r\n", "", true},
        {"in the middle of a message", Envelope() + "Subject: x\r\n", "250 ok\r\n250 ok\r\n354 go\r\n", "",
         true},
        {"nothing sent", "", "", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        h.relay();
        h.core->clientData(c.client);
        h.core->serverData(c.before);
        h.core->clientInputEnded();
        EXPECT_EQ(h.io.closes, c.closedAtTheEnd ? 1 : 0);
        h.core->serverData(c.after);
        EXPECT_EQ(h.io.closes, 1);
        EXPECT_EQ(h.io.serverCloses, 1);
        EXPECT_EQ(h.io.toServer, c.client);
        EXPECT_EQ(h.io.toClient, c.before + c.after);
        EXPECT_EQ(h.io.reports.back(), (Report{true, "Disconnected."}));
        EXPECT_FALSE(h.core->ended());
        h.core->serverData("250 late\r\n");  // the server's connection is no longer the session's
        EXPECT_EQ(h.io.toClient, c.before + c.after);
        h.core->clientClosed();
        EXPECT_TRUE(h.core->ended());
        EXPECT_EQ(std::count(h.io.reports.begin(), h.io.reports.end(), Report{true, "Disconnected."}), 2);
    }
}

// The server closes first after QUIT, as usual, while the mail program only reads: its connection is closed
// after the server's answer, and nothing of the server is closed twice.
TEST(SessionRelay, ServerClosesFirstAfterTheEndOfTheStream) {
    Harness h;
    h.relay();
    h.core->clientData("QUIT\r\n");
    h.core->clientInputEnded();
    h.core->serverData("221 bye\r\n");
    h.core->serverClosed();
    EXPECT_EQ(h.io.toClient, "221 bye\r\n");
    EXPECT_EQ(h.io.closes, 1);
    EXPECT_EQ(h.io.serverCloses, 1);
    EXPECT_EQ(std::count(h.io.reports.begin(), h.io.reports.end(), Report{true, "Disconnected."}), 1);

    Harness first;  // the server's close comes before the answer's count is in
    first.relay();
    first.core->clientData("MAIL FROM:<a@b.example>\r\n");
    first.core->clientInputEnded();
    first.core->serverClosed();
    EXPECT_EQ(first.io.closes, 1);
    EXPECT_EQ(first.io.serverCloses, 0);
}

// A last line without its line end goes to the server when the stream ends.
TEST(SessionRelay, LastLineWithoutLineEndAtTheEndOfTheStream) {
    Harness h;
    h.relay();
    h.core->clientData("QUIT\r\nNOOP");
    EXPECT_EQ(h.io.toServer, "QUIT\r\n");
    h.core->clientInputEnded();
    EXPECT_EQ(h.io.toServer, "QUIT\r\nNOOP");
}

// Before it relays, a mail program that ends its stream waits only for the answer to its greeting.
TEST(SessionRelay, EndOfTheStreamBeforeRelaying) {
    Harness greeting;
    greeting.core->clientData("EHLO pc1\r\n");
    greeting.core->clientInputEnded();
    greeting.core->serverData("220 smtp.example.net ESMTP\r\n");
    greeting.core->serverData("250 AUTH PLAIN\r\n");
    EXPECT_EQ(greeting.io.closes, 0);
    greeting.core->serverData("235 2.7.0 Authentication successful\r\n");
    EXPECT_EQ(greeting.io.toClient, "250 2.7.0 Authentication successful\r\n");
    EXPECT_EQ(greeting.io.closes, 1);
    EXPECT_EQ(greeting.io.serverCloses, 1);

    Harness silent;
    silent.core->clientInputEnded();
    EXPECT_EQ(silent.io.closes, 1);
    EXPECT_EQ(silent.io.serverCloses, 0);
    EXPECT_TRUE(silent.io.connects.empty());
}

// The end of the stream read while a line is being reported (the log writer lets other events run): every
// line queued before it goes to the server first, and the session waits for their answers.
TEST(SessionRelay, EndOfTheStreamInsideAReport) {
    Harness h;
    h.relay();
    int nested = 0;
    h.io.onReport = [&](bool client, const std::string& text) {
        if (client && text == "MAIL FROM:<a@b.example>\r\n" && nested++ == 0) {
            h.core->clientData("RCPT TO:<c@d.example>\r\nDATA\r\nbody\r\n.\r\nQUIT\r\n");
            h.core->clientInputEnded();
            EXPECT_EQ(h.io.closes, 0);
        }
    };
    h.core->clientData("MAIL FROM:<a@b.example>\r\n");
    EXPECT_EQ(h.io.toServer, Envelope() + "body\r\n.\r\nQUIT\r\n");
    EXPECT_EQ(h.io.closes, 0);
    h.core->serverData("250 ok\r\n250 ok\r\n354 go\r\n250 queued\r\n221 bye\r\n");
    EXPECT_EQ(h.io.closes, 1);
}

// The log writer lets other events run inside a report. A line that arrives there, and the end of the
// connection, wait until the line being reported has gone to the server. The session outlives its mail
// program while the server owes answers to what it sent, and ends with the last of them.
TEST(SessionRelay, DataArrivingInsideAReportKeepsItsOrder) {
    Harness h;
    h.relay();
    int nested = 0;
    h.io.onReport = [&](bool client, const std::string& text) {
        if (client && text == "RCPT TO:<c@d.example>\r\n" && nested++ == 0) {
            h.core->clientData("DATA\r\nSubject: x\r\n\r\nbody\r\n.\r\n");
            h.core->serverData("250 2.1.5 Ok\r\n");
            h.core->clientData("QUIT\r\npartial without line end");
            h.core->clientClosed();
        }
    };
    h.core->clientData("MAIL FROM:<a@b.example>\r\nRCPT TO:<c@d.example>\r\n");
    EXPECT_EQ(h.io.toServer, Envelope() + "Subject: x\r\n\r\nbody\r\n.\r\nQUIT\r\npartial without line end");
    EXPECT_EQ(h.io.toClient, "250 2.1.5 Ok\r\n");
    EXPECT_EQ(h.io.reports.back(), (Report{true, "Disconnected."}));
    EXPECT_FALSE(h.core->ended());
    EXPECT_EQ(h.core->awaitedReply(), SessionWait::Reply);
    h.core->serverData("250 ok\r\n354 go\r\n250 queued\r\n");
    EXPECT_FALSE(h.core->ended());
    EXPECT_EQ(h.io.serverCloses, 0);
    h.core->serverData("221 bye\r\n");  // the last line, without its line end, is answered by none
    EXPECT_TRUE(h.core->ended());
    EXPECT_EQ(h.io.serverCloses, 1);
}

// The server's answers to a whole transaction come cut into two reads at every point. The mail program gets
// the same bytes; each answer, once whole and not before, ends the wait for it and begins the wait for the
// next, which is what that next answer answers (DATA and the end of the message have limits of their own);
// a mail program that has ended its stream is closed once the last answer is whole, the server first.
TEST(SessionRelay, AnswersAtEverySplitPoint) {
    const std::string commands = Envelope() + "Subject: x\r\n\r\nbody\r\n.\r\nQUIT\r\n";
    const struct {
        std::string answer;
        SessionWait next;  // what the session waits for once this answer is whole
    } answers[] = {
        {"250 2.1.0 Ok\r\n", SessionWait::Reply},
        {"250-2.1.5 Ok\r\n250 2.1.5 Recipient ok\r\n", SessionWait::DataReply},
        {"354 End data with <CR><LF>.<CR><LF>\r\n", SessionWait::MessageReply},
        {"250 2.0.0 Ok: queued as A235B\r\n", SessionWait::Reply},
        {"221 2.0.0 Bye\r\n", SessionWait::None},
    };
    std::string stream;
    for (const auto& a : answers)
        stream += a.answer;
    for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
        SCOPED_TRACE(cut);
        Harness h;
        h.relay();
        h.core->clientData(commands);
        h.core->clientInputEnded();
        h.core->serverData(stream.substr(0, cut));
        SessionWait awaited = SessionWait::Reply;  // for the answer to MAIL FROM
        std::size_t whole = 0;
        for (const auto& a : answers) {
            whole += a.answer.size();
            if (whole <= cut)
                awaited = a.next;
        }
        ASSERT_EQ(h.core->awaitedReply(), awaited);
        ASSERT_EQ(h.io.closes, cut == stream.size() ? 1 : 0);
        h.core->serverData(stream.substr(cut));
        ASSERT_EQ(h.io.toClient, stream);
        ASSERT_EQ(h.core->awaitedReply(), SessionWait::None);
        ASSERT_EQ(h.io.serverCloses, 1);
        ASSERT_EQ(h.io.closes, 1);
    }
}

// A refused DATA begins no message: the mail program's next line is a command the server answers, and a
// mail program that has ended its stream gets that answer before its connection is closed.
TEST(SessionRelay, RefusedDataBeginsNoMessage) {
    Harness h;
    h.relay();
    h.core->clientData(Envelope());
    h.core->serverData("250 2.1.0 Ok\r\n250 2.1.5 Ok\r\n554 5.5.1 No valid recipients\r\n");
    h.core->clientData("QUIT\r\n");
    h.core->clientInputEnded();
    EXPECT_EQ(h.core->awaitedReply(), SessionWait::Reply);
    EXPECT_EQ(h.io.closes, 0);
    h.core->serverData("221 2.0.0 Bye\r\n");
    EXPECT_TRUE(h.io.toClient.ends_with("554 5.5.1 No valid recipients\r\n221 2.0.0 Bye\r\n"));
    EXPECT_EQ(h.io.closes, 1);

    Harness accepted;  // the same line after a 354 is the message's
    accepted.relay();
    accepted.core->clientData(Envelope());
    accepted.core->serverData("250 2.1.0 Ok\r\n250 2.1.5 Ok\r\n354 go\r\n");
    accepted.core->clientData("QUIT\r\n");
    EXPECT_EQ(accepted.core->awaitedReply(), SessionWait::None);
}

// The server's connection ends and the mail program sends a line while that end is being reported (the log
// writer lets other events run): the line meets a session that has already answered and is closing the mail
// program, so the mail program still gets the answer that says why, and is closed, not cut.
TEST(SessionRelay, LineWhileTheServersEndIsReported) {
    const std::string reason = "no reply from the SMTP server within 5 minutes";
    const struct {
        const char* name;
        bool relaying;
        std::function<void(SessionCore&)> end;
        std::string answer;
    } cases[] = {
        {"closed with an answer due", true, [](SessionCore& core) { core.serverClosed(); },
         std::string(SessionCore::kServerClosed)},
        {"kept waiting too long", true, [&](SessionCore& core) { core.serverTimedOut(reason); },
         SessionCore::TimedOutReply(reason)},
        {"not reached", false, [](SessionCore& core) { core.serverFailed("Connection refused"); },
         SessionCore::ConnectFailedReply("Connection refused")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        if (c.relaying) {
            h.relay();
            h.core->clientData("MAIL FROM:<a@b.example>\r\n");
        } else {
            h.core->clientData("EHLO pc1\r\n");
        }
        const std::string sent = h.io.toServer;
        bool nested = false;
        h.io.onReport = [&](bool, const std::string&) {
            if (!std::exchange(nested, true))
                h.core->clientData("NOOP\r\n");
        };
        c.end(*h.core);
        EXPECT_TRUE(nested);
        EXPECT_TRUE(h.io.toClient.ends_with(c.answer)) << h.io.toClient;
        EXPECT_EQ(h.io.closes, 1);
        EXPECT_EQ(h.io.aborts, 0);
        EXPECT_EQ(h.io.toServer, sent);
    }
}

// What the server sent before it closed reaches the mail program before the close is reported.
TEST(SessionRelay, ServerCloseInsideAReportWaitsForQueuedData) {
    Harness h;
    h.relay();
    h.io.onReport = [&](bool client, const std::string& text) {
        if (!client && text == "250 ok\r\n") {
            h.core->serverData("221 bye\r\n");
            h.core->serverClosed();
        }
    };
    h.core->serverData("250 ok\r\n");
    EXPECT_EQ(h.io.toClient, "250 ok\r\n221 bye\r\n");
    EXPECT_EQ(h.io.reports.back(), (Report{true, "Disconnected."}));
    EXPECT_FALSE(h.core->online());
}

}  // namespace
}  // namespace korvane
