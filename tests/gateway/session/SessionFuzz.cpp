// Feeds a session core with mail program lines, server pieces, ends and prompt answers in any order and any
// cut. Input: one byte of account settings, then records separated by 0x1F, each a kind letter and its bytes:
//   c client bytes   s server piece   S server closed   F server not reached (the reason)   T server kept
//   the session waiting too long (the reason)   E client's stream ended   C client closed   p typed password
//   P prompt cancelled
// Besides not crashing, a session must never show a password, or the Base64 that carries it, in its log
// unless one of its peers sent those bytes itself, and a session that has ended waits for nothing.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "Base64.h"
#include "SessionCore.h"

namespace {

using namespace korvane;

const std::string kStored = "St0red-secret!";
const std::string kTyped = "Typ3d-secret?";

class FuzzIo final : public SessionIo {
public:
    void sendToClient(std::string_view) override {}
    void sendToServer(std::string_view) override {}
    void connectServer(const std::string&, int) override {}
    void closeServer() override {}
    void abortClient() override {}
    void closeClient() override {}
    void askPassword(const PasswordRequest&) override {}
    void stopGateway() override {}
    void report(bool, std::string_view text) override {
        log += text;
        log += '\n';
        if (nested)
            nested();
    }
    std::string log;
    std::function<void()> nested;
};

// What the peers gave the session, each on its own: a credential a peer sent in two records stays whole in
// its own stream, whatever the other peer sent between them.
struct PeerBytes {
    std::string client;
    std::string server;
    std::vector<std::string> reasons;

    bool hold(const std::string& text) const {
        return client.find(text) != std::string::npos || server.find(text) != std::string::npos ||
               std::any_of(reasons.begin(), reasons.end(),
                           [&](const std::string& reason) { return reason.find(text) != std::string::npos; });
    }
};

void Run(SessionCore& core, std::string_view record, PeerBytes& peerBytes) {
    if (record.empty())
        return;
    const std::string_view data = record.substr(1);
    switch (record[0]) {
        case 'c':
            peerBytes.client += data;
            core.clientData(data);
            break;
        case 's':
            peerBytes.server += data;
            core.serverData(data);
            break;
        case 'S':
            core.serverClosed();
            break;
        case 'F':
            peerBytes.reasons.emplace_back(data);  // the reason is shown as it is given
            core.serverFailed(data);
            break;
        case 'T':
            peerBytes.reasons.emplace_back(data);  // the reason is shown as it is given
            core.serverTimedOut(data);
            break;
        case 'E':
            core.clientInputEnded();
            break;
        case 'C':
            core.clientClosed();
            break;
        case 'p':
            core.passwordEntered(data.empty() ? kTyped : std::string(data));
            break;
        case 'P':
            core.passwordEntered(std::nullopt);
            break;
        default:
            break;
    }
}

bool Leaks(const std::string& log, const PeerBytes& peerBytes, const std::string& secret) {
    return log.find(secret) != std::string::npos && !peerBytes.hold(secret);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const auto settingsByte = data[0];
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);

    GatewayAccount account;
    account.Server = "smtp.example.net";
    account.Username = "user";
    account.Password = kStored;
    account.Login = static_cast<TLoginType>(settingsByte % 3);
    account.UseEHLO = (settingsByte & 4) != 0;
    account.EnterPassword = (settingsByte & 8) != 0;
    SessionSettings settings;
    settings.viaDomain = "via.test";
    settings.texts = [](int id) { return "text " + std::to_string(id); };
    if ((settingsByte & 16) != 0) {
        settings.maxLine = 40;
        settings.maxReply = 60;
    }

    std::deque<std::string_view> records;
    for (size_t start = 0; start <= input.size();) {
        const size_t end = std::min(input.find('\x1f', start), input.size());
        records.push_back(input.substr(start, end - start));
        start = end + 1;
    }

    FuzzIo io;
    SessionCore core(account, settings, io);
    PeerBytes peerBytes;
    int depth = 0;
    if ((settingsByte & 32) != 0) {
        // The log writer lets other events run: the next record arrives in the middle of a report.
        io.nested = [&] {
            if (depth > 0 || records.empty())
                return;
            ++depth;
            const std::string_view record = records.front();
            records.pop_front();
            Run(core, record, peerBytes);
            --depth;
        };
    }
    while (!records.empty()) {
        const std::string_view record = records.front();
        records.pop_front();
        Run(core, record, peerBytes);
    }

    if (core.ended() && core.awaitedReply() != SessionWait::None)
        std::abort();

    for (const std::string& secret : {kStored, kTyped}) {
        std::string credentials = account.Username;
        credentials += '\0';
        credentials += account.Username;
        credentials += '\0';
        credentials += secret;
        if (Leaks(io.log, peerBytes, secret) || Leaks(io.log, peerBytes, EncodeBase64(secret)) ||
            Leaks(io.log, peerBytes, EncodeBase64(credentials))) {
            std::abort();
        }
    }
    return 0;
}
