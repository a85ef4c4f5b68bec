/*
 * Tests CurlHttpClient against a local HTTP server that records each request it receives. Extra
 * entries whose path adds a suffix such as ".status", ".stall" or ".cookie" change how the server
 * answers the base path. Each get either returns the whole body or throws. Around the body, the
 * progress handlers are called as begin with the announced length, then work, then end. The tests
 * cover exact bodies, error messages, the stall time-out, cancelling from a handler, nested calls,
 * the body limit and cookies. The last test checks that ResponseHead parses status lines and
 * headers on its own.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "CurlHttpClient.h"
#include "LocalHttpServer.h"
#include "ResponseHead.h"
#include "ServerProcess.h"

namespace korvane {
namespace {

using test::LocalHttpServer;

// Time-outs that a server on loopback never comes near, however busy the machine, unless it is made to
// stall.
HttpSettings Settings() {
    HttpSettings settings;
    settings.userAgent = "Mozilla/3.0 (compatible; Indy Library)";
    settings.accept = "text/html, */*";
    settings.connectTimeout = std::chrono::minutes(2);
    settings.stallTimeout = std::chrono::minutes(2);
    return settings;
}

// Everything the progress handlers saw, in order: "begin M", "work n", "end".
struct ProgressLog {
    std::vector<std::string> events;
    // The handlers come back in the order begin, work, end. Work always returns true, so these
    // handlers never stop a transfer.
    HttpProgress handlers() {
        return {[this](std::int64_t m) { events.push_back("begin " + std::to_string(m)); },
                [this](std::int64_t n) {
                    events.push_back("work " + std::to_string(n));
                    return true;
                },
                [this] { events.push_back("end"); }};
    }
};

// The step of 7 is odd, so within every 256 bytes each byte value, zero included, occurs once: 0,
// 7, 14, and so on, wrapping at 256. A dropped, added or changed byte, or a cut at a zero byte,
// therefore changes the body.
std::string Bytes(std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i)
        out += static_cast<char>(i * 7 % 256);
    return out;
}

class CurlHttpClientTest : public testing::Test {
protected:
    LocalHttpServer server;
    CurlHttpClient client{Settings()};
};

TEST_F(CurlHttpClientTest, FetchesTheBodyExactlyAndReportsProgressUpToTheAnnouncedLength) {
    const std::string body = Bytes(300000);
    server.put("/pack.dll", body);
    ProgressLog log;
    const HttpResponse response = client.get(server.url("/pack.dll"), log.handlers());
    EXPECT_EQ(response.body, body);
    EXPECT_EQ(response.contentType, "application/octet-stream");
    // The log holds at least begin, one work and end. The last work reports 300000, the length
    // announced in begin, so work counts the bytes received so far.
    ASSERT_GE(log.events.size(), 3u);
    EXPECT_EQ(log.events.front(), "begin 300000");
    EXPECT_EQ(log.events[log.events.size() - 2], "work 300000");
    EXPECT_EQ(log.events.back(), "end");

    // There is exactly one request, and it carries the user agent and accept texts from Settings.
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].path, "/pack.dll");
    EXPECT_EQ(requests[0].userAgent, "Mozilla/3.0 (compatible; Indy Library)");
    EXPECT_EQ(requests[0].accept, "text/html, */*");
}

TEST_F(CurlHttpClientTest, AnAnswerWithoutLengthBeginsWithZero) {
    server.put("/page.html", Bytes(2500));
    // The ".chunked" entry has the server send /page.html without a length, so begin gets 0 even
    // though a body follows.
    server.put("/page.html.chunked", "");
    ProgressLog log;
    EXPECT_EQ(client.get(server.url("/page.html"), log.handlers()).body, Bytes(2500));
    EXPECT_EQ(log.events.front(), "begin 0");
    EXPECT_EQ(log.events.back(), "end");
}

TEST_F(CurlHttpClientTest, AnEmptyBodyStillBeginsAndEnds) {
    server.put("/empty.dll", "");
    ProgressLog log;
    EXPECT_EQ(client.get(server.url("/empty.dll"), log.handlers()).body, "");
    // An empty body gets no work call at all: begin 0 is followed directly by end.
    EXPECT_EQ(log.events, (std::vector<std::string>{"begin 0", "end"}));
}

TEST_F(CurlHttpClientTest, FailuresRaiseAClearErrorAndNeverBeginWork) {
    server.put("/moved.dll.location", "/pack.dll");
    server.put("/pack.dll", "MZ");
    server.put("/broken.dll.status", "500");
    // This is a loopback port with nothing listening, so the connection is refused and the message
    // names the host.
    const std::string refused = "http://127.0.0.1:" + std::to_string(test::FreeLoopbackPort()) + "/x.dll";
    struct Row {
        std::string url;
        std::string inMessage;
    };
    const std::vector<Row> rows = {
        {server.url("/missing.dll"), "404"},
        {server.url("/broken.dll"), "500"},
        {server.url("/moved.dll"), "302"},  // redirections are not followed
        {refused, "127.0.0.1"},
        {"file:///etc/passwd", "http"},
        {"ftp://127.0.0.1/x.dll", "http"},
        {"gopher://" + server.host() + "/", "http"},
    };
    for (const Row& row : rows) {
        ProgressLog log;
        try {
            client.get(row.url, log.handlers());
            ADD_FAILURE() << row.url << " did not fail";
        } catch (const HttpError& e) {
            EXPECT_NE(std::string(e.what()).find(row.inMessage), std::string::npos) << e.what();
        }
        // A failure before the body never calls begin, and so never calls end either.
        EXPECT_TRUE(log.events.empty()) << row.url;
    }
    // Only the two http addresses that the server knows reached it, and the redirection target did not.
    std::vector<std::string> paths;
    for (const auto& r : server.requests())
        paths.push_back(r.path);
    EXPECT_EQ(paths, (std::vector<std::string>{"/missing.dll", "/broken.dll", "/moved.dll"}));
}

// The server stalls for minutes and then ends the answer short, which fails the transfer too: only a
// failure that comes while the server still stalls is the client's own.
TEST_F(CurlHttpClientTest, AStalledTransferFailsAfterTheStallTimeAndEndsItsWork) {
    server.put("/slow.dll", Bytes(1000));
    // The server holds the answer for 240 seconds. A stall time of one second must fail the
    // transfer long before the server would cut it short.
    server.put("/slow.dll.stall", "240");
    HttpSettings settings = Settings();
    settings.stallTimeout = std::chrono::seconds(1);
    CurlHttpClient impatient(settings);
    ProgressLog log;
    EXPECT_THROW(impatient.get(server.url("/slow.dll"), log.handlers()), HttpError);
    EXPECT_FALSE(server.stallEnded("/slow.dll")) << "the transfer failed only when the server cut it short";
    ASSERT_FALSE(log.events.empty());
    // The head arrived with its length, so begin was called, and end still follows the failure.
    EXPECT_EQ(log.events.front(), "begin 1000");
    EXPECT_EQ(log.events.back(), "end");
}

TEST_F(CurlHttpClientTest, TheReceiverCanStopTheTransfer) {
    server.put("/pack.dll", Bytes(200000));
    int works = 0;
    bool ended = false;
    // Work counts its calls and returns false on the second, since 2 < 2 is false. That stops the
    // transfer with HttpCancelled, and end is still called; 200000 bytes is enough for a second
    // work call to come.
    HttpProgress progress{{}, [&](std::int64_t) { return ++works < 2; }, [&] { ended = true; }};
    EXPECT_THROW(client.get(server.url("/pack.dll"), progress), HttpCancelled);
    EXPECT_EQ(works, 2);
    EXPECT_TRUE(ended);
}

TEST_F(CurlHttpClientTest, AHandlersExceptionComesOutUnchangedAndTheClientStaysUsable) {
    server.put("/pack.dll", Bytes(5000));
    struct Own {};
    // Own is a type no client code knows, so catching it as Own shows the exception passed through
    // unwrapped.
    HttpProgress progress{{}, [](std::int64_t) -> bool { throw Own{}; }, {}};
    EXPECT_THROW(client.get(server.url("/pack.dll"), progress), Own);
    // The same client fetches again afterwards, so the throwing handler left no transfer marked as
    // running.
    EXPECT_EQ(client.get(server.url("/pack.dll")).body, Bytes(5000));
}

TEST_F(CurlHttpClientTest, ASecondGetFromInsideAProgressHandlerIsRefused) {
    server.put("/pack.dll", Bytes(5000));
    std::string inner;
    HttpProgress progress{[&](std::int64_t) {
                              try {
                                  // This nested call runs from begin while the outer transfer is
                                  // running. The client refuses it with an HttpError, and it never
                                  // reaches the server, as the request count below shows.
                                  client.get(server.url("/pack.dll"));
                              } catch (const HttpError& e) {
                                  inner = e.what();
                              }
                          },
                          {},
                          {}};
    EXPECT_EQ(client.get(server.url("/pack.dll"), progress).body, Bytes(5000));
    EXPECT_NE(inner.find("still running"), std::string::npos);
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(CurlHttpClientTest, BodiesAboveTheLimitAreRefused) {
    HttpSettings settings = Settings();
    settings.maxBodyBytes = 1000;
    CurlHttpClient small(settings);
    server.put("/big.dll", Bytes(1001));
    server.put("/fits.dll", Bytes(1000));
    // 1001 bytes is one over the limit and fails, while exactly 1000 is accepted, so the limit is
    // inclusive.
    EXPECT_THROW(small.get(server.url("/big.dll")), HttpError);
    EXPECT_EQ(small.get(server.url("/fits.dll")).body, Bytes(1000));
}

TEST_F(CurlHttpClientTest, CookiesSetByTheServerAreSentBackByTheSameClient) {
    server.put("/a.php", "a");
    // The ".cookie" entry makes the server set session=42 when answering /a.php. The same client
    // then sends it back with /b.php.
    server.put("/a.php.cookie", "session=42");
    server.put("/b.php", "b");
    client.get(server.url("/a.php"));
    client.get(server.url("/b.php"));
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].cookie, "session=42");
}

TEST(ResponseHead, ReadsStatusLengthAndTypeAndStartsAfreshOnEachStatusLine) {
    ResponseHead head;
    // addLine returns true only for the blank line that ends a head. An interim 100 status leaves
    // success false until a 2xx status line starts the head afresh.
    EXPECT_FALSE(head.addLine("HTTP/1.1 100 Continue\r\n"));
    EXPECT_TRUE(head.addLine("\r\n"));
    EXPECT_FALSE(head.success());
    head.addLine("HTTP/1.1 200 OK\r\n");
    head.addLine("content-length: 1234\r\n");
    // Header names match without regard to case, and the value loses its surrounding spaces and CR
    // LF.
    head.addLine("Content-Type:   text/html; charset=utf-8  \r\n");
    EXPECT_TRUE(head.success());
    EXPECT_EQ(head.statusLine(), "HTTP/1.1 200 OK");
    EXPECT_EQ(head.announcedLength(), 1234);
    EXPECT_EQ(head.contentType(), "text/html; charset=utf-8");

    struct Row {
        const char* line;
        int status;
        std::int64_t length;
    };
    // A status must be a three-digit code after the version, so "2000", a missing code or a
    // non-numeric one gives 0. In every row, the length that overflows 64 bits gives 0, even under
    // 204.
    for (const Row& row : std::vector<Row>{{"HTTP/2 204", 204, 0},
                                           {"HTTP/1.0 2000 Odd", 0, 0},
                                           {"HTTP/1.1", 0, 0},
                                           {"HTTP/1.1 abc", 0, 0}}) {
        ResponseHead h;
        h.addLine(row.line);
        h.addLine("Content-Length: 99999999999999999999");
        EXPECT_EQ(h.status(), row.status) << row.line;
        EXPECT_EQ(h.announcedLength(), row.length) << row.line;
    }
    ResponseHead negative;
    negative.addLine("HTTP/1.1 200 OK");
    negative.addLine("Content-Length: -5");
    // A negative announced length is read as 0, like one that overflows.
    EXPECT_EQ(negative.announcedLength(), 0);
}

}  // namespace
}  // namespace korvane
