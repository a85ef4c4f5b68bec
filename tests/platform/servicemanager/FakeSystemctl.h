#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "TempDir.h"

namespace korvane::test {

// The state folder of the stand-in for `systemctl --user` (see the script's head for its files).
class FakeSystemctl {
public:
    static std::string Program() {
        return KORVANE_SOURCE_DIR "/tests/platform/servicemanager/fake-systemctl";
    }

    const std::filesystem::path& folder() const { return state_.path(); }
    // The calls so far, each as its arguments joined by blanks.
    std::vector<std::string> calls() const;
    void setDown() const { state_.write("down", ""); }
    void setFailing(const std::string& verb, const std::string& message) const {
        state_.write("fail-" + verb, message);
    }
    void setActiveState(const std::string& unit, const std::string& state) const {
        state_.write("active-" + unit, state);
    }
    bool enabled(const std::string& unit) const {
        return std::filesystem::exists(state_ / ("enabled-" + unit));
    }

private:
    TempDir state_;
};

}  // namespace korvane::test
