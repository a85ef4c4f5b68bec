#pragma once

#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "LogBuffer.h"
#include "LogWriter.h"
#include "LoopClient.h"
#include "MainFormState.h"
#include "QtMessagePump.h"
#include "TMailGateway.h"

namespace korvane::test {

// Every limit of a gateway's sessions the same.
constexpr GatewayTimings AllLimits(std::chrono::milliseconds limit) {
    return {.connect = limit,
            .greeting = limit,
            .reply = limit,
            .dataReply = limit,
            .dataBlock = limit,
            .messageReply = limit};
}

// A gateway on a free loopback port with a test account, its filter and prompt faked. Its data log is kept,
// and also written through the main window's real log writer with data logging and both header switches on,
// which lets pending events run once per log line, as in the program.
struct GatewayFixture : ::testing::Test {
    // Its sessions wait for peers that never answer for longer than any of its tests waits for anything: on a
    // busy machine a peer, or the test's own thread, may stand still for seconds, and a test of something
    // else must never meet these bounds. A test of a bound makes a gateway with a short one of its own.
    static constexpr GatewayTimings kTimings = AllLimits(std::chrono::minutes(10));

    // The test's bounds, but one limit (`which`) short.
    static constexpr GatewayTimings OneLimit(std::chrono::milliseconds GatewayTimings::*which,
                                             std::chrono::milliseconds limit) {
        GatewayTimings timings = kTimings;
        timings.*which = limit;
        return timings;
    }

    struct Logged {
        bool client;
        std::string text;
        bool operator==(const Logged&) const = default;
        friend void PrintTo(const Logged& logged, std::ostream* out) {
            *out << (logged.client ? "client: " : "server: ") << ::testing::PrintToString(logged.text);
        }
    };

    GatewayFixture() {
        makeGateway(kTimings);
        formState.UseProtocol = true;
        formState.LogDate = true;
        formState.LogTime = true;
    }

    // A new gateway, not yet started, whose sessions wait for their peers as long as `timings` say.
    void makeGateway(GatewayTimings timings) {
        gateway = std::make_unique<TMailGateway>(
            nullptr, GatewayServices{&admission, &prompter, {}, "via.test", timings});
        gateway->LocalPort = FreePort();
        gateway->Server = "127.0.0.1";
        gateway->Port = FreePort();
        gateway->Username = "user";
        gateway->Password = "pass";
        gateway->OnData = [this](bool client, std::string_view text) {
            log.push_back({client, std::string(text)});
            logWriter.SMTPGatewayData(client, text);
        };
    }

    // Starts the gateway listening. Its port was free when it was chosen, but a test running beside this one
    // may have taken it since: the gateway then moves to another free port.
    std::string startGateway() {
        std::string error = gateway->Start();
        for (int attempt = 0; attempt < 20 && !error.empty() && error.find("in use") != std::string::npos;
             ++attempt) {
            do
                gateway->LocalPort = FreePort();
            while (gateway->LocalPort == gateway->Port);
            error = gateway->Start();
        }
        return error;
    }

    int disconnects() const {
        int count = 0;
        for (const auto& entry : log)
            count += entry.text == "Disconnected." ? 1 : 0;
        return count;
    }

    FakeAdmission admission;
    FakePrompter prompter;
    MainFormState formState;
    LogBuffer logBuffer;
    // Every line looks for pending events, so that sessions end and data arrive at the worst moments.
    QtMessagePump pump{std::chrono::microseconds(0)};
    LogWriter logWriter{logBuffer, formState, pump, [] { return std::time(nullptr); }};
    std::unique_ptr<TMailGateway> gateway;
    std::vector<Logged> log;
};

}  // namespace korvane::test
