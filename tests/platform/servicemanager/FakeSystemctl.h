#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "TempDir.h"

namespace korvane::test {

// The state folder of the stand-in for `systemctl --user` and of the stand-in for `loginctl`, which
// keeps its state beside it (see the scripts' heads for their files).
class FakeSystemctl {
public:
    static std::string Program() {
        return KORVANE_SOURCE_DIR "/tests/platform/servicemanager/fake-systemctl";
    }
    static std::string LoginctlProgram() {
        return KORVANE_SOURCE_DIR "/tests/platform/servicemanager/fake-loginctl";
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
    void setStatusText(const std::string& unit, const std::string& text) const {
        state_.write("status-" + unit, text);
    }
    // `verb` answers only after `seconds`, or once release() is called.
    void setSlow(const std::string& verb, int seconds) const {
        state_.write("slow-" + verb, std::to_string(seconds));
    }
    // Whether a slow verb has been asked and is waiting to answer.
    bool waiting(const std::string& verb) const {
        return std::filesystem::exists(state_ / ("waiting-" + verb));
    }
    void release() const { state_.write("release", ""); }
    // Lingering for the user: on or off, or not to be told; enabling and disabling it refused.
    void setLingering(bool on) const {
        if (on)
            state_.write("linger", "");
        else
            std::filesystem::remove(state_ / "linger");
    }
    void setLingeringUnknown() const { state_.write("linger-unknown", ""); }
    void setLingeringRefused(const std::string& message) const { state_.write("linger-refused", message); }
    bool lingering() const { return std::filesystem::exists(state_ / "linger"); }
    std::vector<std::string> loginctlCalls() const;
    bool enabled(const std::string& unit) const {
        return std::filesystem::exists(state_ / ("enabled-" + unit));
    }

private:
    TempDir state_;
};

}  // namespace korvane::test
