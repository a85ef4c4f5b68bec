#include <gtest/gtest.h>

#include <deque>
#include <ostream>
#include <string>
#include <vector>

#include "ServiceDispatcher.h"

namespace korvane::svc {
namespace {

// The handlers run and the reports to the service manager, in one sequence, so their order shows.
class RecordingEvents final : public ServiceEvents, public ServiceNotifier {
public:
    void ServiceStart() override { calls.push_back("start"); }
    void ServiceStop() override { calls.push_back("stop"); }
    void ServicePause() override { calls.push_back("pause"); }
    void ServiceContinue() override { calls.push_back("continue"); }
    void notify(const std::string& state) override { calls.push_back(state); }
    std::vector<std::string> calls;
};

class ScriptedControls final : public ControlSource {
public:
    explicit ScriptedControls(std::deque<ControlRequest> script) : script_(std::move(script)) {}
    ControlRequest next() override {
        const ControlRequest request = script_.front();
        script_.pop_front();
        return request;
    }

private:
    std::deque<ControlRequest> script_;
};

using R = ControlRequest;

struct LifeCase {
    const char* name;
    std::deque<ControlRequest> requests;
    std::vector<std::string> handlers;
};

void PrintTo(const LifeCase& c, std::ostream* os) {
    *os << c.name;
}

class ServiceDispatcherTest : public ::testing::TestWithParam<LifeCase> {};

// The manager hears that the service is ready only once it has started, and that it stops before the
// stop handler runs.
TEST_P(ServiceDispatcherTest, RunsTheHandlersOfTheRequestsThatChangeTheState) {
    RecordingEvents events;
    ScriptedControls controls(GetParam().requests);
    RunService(events, controls, events);
    EXPECT_EQ(events.calls, GetParam().handlers);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ServiceDispatcherTest,
    ::testing::Values(
        LifeCase{"StartThenStop", {R::Stop}, {"start", "READY=1", "STOPPING=1", "stop"}},
        LifeCase{"PauseContinue",
                 {R::Pause, R::Continue, R::Stop},
                 {"start", "READY=1", "pause", "STATUS=Paused", "STATUS=", "continue", "STOPPING=1", "stop"}},
        LifeCase{"StopWhilePaused",
                 {R::Pause, R::Stop},
                 {"start", "READY=1", "pause", "STATUS=Paused", "STOPPING=1", "stop"}},
        // A second pause would tell a main program that is not there to end; a continue
        // while running would start a second one.
        LifeCase{"RepeatsChangeNothing",
                 {R::Pause, R::Pause, R::Continue, R::Continue, R::Stop},
                 {"start", "READY=1", "pause", "STATUS=Paused", "STATUS=", "continue", "STOPPING=1", "stop"}},
        LifeCase{"ContinueWhileRunning", {R::Continue, R::Stop}, {"start", "READY=1", "STOPPING=1", "stop"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korvane::svc
