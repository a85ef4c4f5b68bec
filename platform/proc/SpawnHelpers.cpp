/*
 * Shared pieces for starting programs. The environment is merged as name=value texts, and
 * exec-style pointer arrays are made over caller-owned strings. Spawn attributes reset the signal
 * mask and dispositions, and a spawn call is retried with growing pauses while it fails with
 * ETXTBSY.
 */
#include "SpawnHelpers.h"

#include <signal.h>

#include <cerrno>
#include <chrono>
#include <thread>

extern char** environ;

namespace korvane {

std::vector<std::string> EnvironmentWith(const std::map<std::string, std::string>& added) {
    std::vector<std::string> result;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const std::string text(*entry);
        // The name is the text before the first '='; an entry without '=' is compared whole. A
        // caller entry whose name is in `added` is dropped.
        if (added.count(text.substr(0, text.find('='))) == 0)
            result.push_back(text);
    }
    for (const auto& [name, value] : added)
        result.push_back(name + "=" + value);
    return result;
}

std::vector<char*> CStringPointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (auto& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

void ResetSignalsOnSpawn(posix_spawnattr_t& attributes) {
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigdefault(&attributes, &all);
    // Without these flags the mask and default set stored above are not applied.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
}

int SpawnRetryingWhileBusy(const std::function<int()>& spawn) {
    // A child holds the copies only until it starts its own program: far less than these 0.4 s.
    constexpr int kAttempts = 28;
    int result = spawn();
    // Up to 28 attempts in all, sleeping 1, 2, … 27 ms between them, which is 378 ms at most. Any
    // result other than ETXTBSY, including success, ends the loop.
    for (int attempt = 1; result == ETXTBSY && attempt < kAttempts; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(attempt));
        result = spawn();
    }
    return result;
}

}  // namespace korvane
