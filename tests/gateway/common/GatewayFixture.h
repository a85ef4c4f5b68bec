#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <memory>
#include <string>
#include <vector>

#include "LoopClient.h"
#include "TMailGateway.h"

namespace korvane::test {

// A gateway on a free loopback port with a test account, its filter and prompt faked and its data log kept.
struct GatewayFixture : ::testing::Test {
    struct Logged {
        bool client;
        std::string text;
        bool operator==(const Logged&) const = default;
    };

    GatewayFixture() {
        gateway =
            std::make_unique<TMailGateway>(nullptr, GatewayServices{&admission, &prompter, {}, "via.test"});
        gateway->LocalPort = FreePort();
        gateway->Server = "127.0.0.1";
        gateway->Port = FreePort();
        gateway->Username = "user";
        gateway->Password = "pass";
        gateway->OnData = [this](bool client, const std::string& text) {
            log.push_back({client, text});
            // The main window's log writer lets pending window messages run.
            if (pumpInLog)
                QCoreApplication::processEvents();
        };
    }

    int disconnects() const {
        int count = 0;
        for (const auto& entry : log)
            count += entry.text == "Disconnected." ? 1 : 0;
        return count;
    }

    FakeAdmission admission;
    FakePrompter prompter;
    std::unique_ptr<TMailGateway> gateway;
    std::vector<Logged> log;
    bool pumpInLog = false;
};

}  // namespace korvane::test
