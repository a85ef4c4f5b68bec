/*
 * A test double and fixtures for driving a session core. RecordingIo appends every call the
 * session makes to strings, vectors and counters, so tests can compare exact bytes and log order.
 * Harness builds a core wired to one recorder. relay() brings it through greeting and AUTH PLAIN
 * before a test begins.
 */
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "SessionCore.h"

namespace korvane::test {

// Records what a session does, in order, and lets a test act inside a report the way the log writer's
// message pump lets other events run there.
class RecordingIo final : public SessionIo {
public:
    // One data-log entry: the side flag as the session passed it, and the text.
    struct Report {
        bool client;
        std::string text;
        bool operator==(const Report&) const = default;
    };

    void sendToClient(std::string_view bytes) override { toClient += bytes; }
    void sendToServer(std::string_view bytes) override { toServer += bytes; }
    void connectServer(const std::string& host, int port) override { connects.emplace_back(host, port); }
    void closeServer() override { ++serverCloses; }
    void abortClient() override { ++aborts; }
    void closeClient() override { ++closes; }
    void askPassword(const PasswordRequest& request) override { prompts.push_back(request); }
    void stopGateway() override { ++stops; }
    // The entry is stored before onReport runs, so a nested event sees the current report already
    // in the list.
    void report(bool client, std::string_view text) override {
        reports.push_back({client, std::string(text)});
        if (onReport)
            onReport(client, std::string(text));
    }

    std::string toClient;
    std::string toServer;
    std::vector<std::pair<std::string, int>> connects;
    std::vector<PasswordRequest> prompts;
    std::vector<Report> reports;
    int aborts = 0;
    int closes = 0;
    int serverCloses = 0;
    int stops = 0;
    std::function<void(bool client, const std::string& text)> onReport;
};

// Ids 99 and 100 map to fixed attachment markers. Any other id gives "text " plus its number, for
// example "text 7".
inline std::string GermanText(int id) {
    switch (id) {
        case 99:
            return " -- Start Attachement -- ";
        case 100:
            return " -- End Attachement -- ";
        default:
            return "text " + std::to_string(id);
    }
}

inline GatewayAccount TestAccount(TLoginType login = TLoginType::lPlain) {
    GatewayAccount account;
    account.Name = "20240101120000";
    account.Server = "smtp.example.net";
    account.Username = "user";
    account.Password = "pass";
    // Tests expect a connect to this host and port 587.
    account.Port = 587;
    account.Login = login;
    return account;
}

inline SessionSettings TestSettings() {
    SessionSettings settings;
    settings.viaDomain = "via.test";
    settings.texts = GermanText;
    return settings;
}

// A session with its recorder.
struct Harness {
    // io is declared before core, so it is built before the core that holds a reference to it. It
    // is also destroyed after that core.
    explicit Harness(GatewayAccount account = TestAccount(), SessionSettings settings = TestSettings())
        : core(std::make_unique<SessionCore>(std::move(account), std::move(settings), io)) {}

    // Greets and authenticates with AUTH PLAIN so that the session relays; the recorder starts empty after
    // it.
    void relay() {
        core->clientData("EHLO pc1\r\n");
        core->serverData("220 smtp.example.net ESMTP\r\n");
        // Only the last line, without the hyphen, ends the EHLO reply and lets AUTH PLAIN go out.
        core->serverData("250-smtp.example.net\r\n250 AUTH PLAIN LOGIN\r\n");
        core->serverData("235 2.7.0 Authentication successful\r\n");
        // Only these three are reset. Connects, prompts and counters keep their handshake values.
        io.toClient.clear();
        io.toServer.clear();
        io.reports.clear();
    }

    RecordingIo io;
    std::unique_ptr<SessionCore> core;
};

}  // namespace korvane::test
