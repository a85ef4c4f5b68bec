// Plays the main program for the tests of starting programs and of the service program: appends one line
// to $START_REPORT telling how it was started, and with $START_REPORT_LISTEN set listens on the "stop"
// channel like the main window, reporting each record, until it receives "stop". A SIGTERM while it
// listens ends it as File/Exit ends the main program: it reports "ended" and leaves. One that hears
// neither gives up after three minutes, longer than any test waits for it, and reports "timeout".
#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ProgramNames.h"
#include "StopChannelFolder.h"
#include "StopChannelReceiver.h"

namespace {

void Report(const std::string& line) {
    const char* file = std::getenv("START_REPORT");
    if (file == nullptr)
        return;
    if (FILE* out = std::fopen(file, "a")) {
        std::fprintf(out, "%s\n", line.c_str());
        std::fclose(out);
    }
}

bool StdinIsEmpty() {
    struct stat in {};
    struct stat null {};
    return ::fstat(0, &in) == 0 && ::stat("/dev/null", &null) == 0 && S_ISCHR(in.st_mode) &&
           in.st_rdev == null.st_rdev;
}

int ExtraDescriptors() {
    int count = 0;
    DIR* folder = ::opendir("/proc/self/fd");
    if (folder == nullptr)
        return -1;
    while (const dirent* entry = ::readdir(folder)) {
        const int fd = std::atoi(entry->d_name);
        if (entry->d_name[0] != '.' && fd > 2 && fd != ::dirfd(folder))
            ++count;
    }
    ::closedir(folder);
    return count;
}

std::string SignalHandling() {
    sigset_t blocked;
    ::sigprocmask(SIG_SETMASK, nullptr, &blocked);
    int blockedCount = 0;
    int ignoredCount = 0;
    for (int signal = 1; signal < NSIG; ++signal) {
        if (sigismember(&blocked, signal) == 1)
            ++blockedCount;
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN)
            ++ignoredCount;
    }
    return "blocked=" + std::to_string(blockedCount) + " ignored=" + std::to_string(ignoredCount);
}

volatile sig_atomic_t endRequested = 0;

void RequestEnd(int) {
    endRequested = 1;
}

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? "-" : value;
}

}  // namespace

int main(int argc, char** argv) {
    std::string arguments;
    for (int i = 1; i < argc; ++i)
        arguments += (i > 1 ? "|" : "") + std::string(argv[i]);
    Report("start pid=" + std::to_string(::getpid()) + " ppid=" + std::to_string(::getppid()) +
           " sid=" + std::to_string(::getsid(0)) + " args=" + std::to_string(argc - 1) + ":" + arguments +
           " marker=" + Variable(korvane::names::kServiceLaunchMarker) +
           " unit=" + Variable("FAKE_SYSTEMCTL_STARTED") + " platform=" + Variable("QT_QPA_PLATFORM") +
           " stdin-empty=" + (StdinIsEmpty() ? "1" : "0") +
           " extra-fds=" + std::to_string(ExtraDescriptors()) + " " + SignalHandling());
    if (std::getenv("START_REPORT_LISTEN") == nullptr)
        return 0;

    struct sigaction onTerm {};
    onTerm.sa_handler = RequestEnd;
    ::sigaction(SIGTERM, &onTerm, nullptr);
    std::string problem;
    const auto folder = korvane::StopChannelFolder(true, problem);
    if (!folder) {
        Report("no-channel " + problem);
        return 1;
    }
    try {
        {
            korvane::StopChannelReceiver receiver(*folder);
            Report("listening");
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
            while (endRequested == 0 && std::chrono::steady_clock::now() < deadline) {
                // Short looks, since a SIGTERM does not end the receiver's wait: only how soon it is
                // noticed depends on them.
                const auto record = receiver.waitForRecord(std::chrono::milliseconds(200));
                if (!record)
                    continue;
                const std::string text = korvane::CommandText(*record);
                Report("record dwData=" + std::to_string(record->dwData) +
                       " cbData=" + std::to_string(record->data.size()) + " text=" + text);
                if (text == "stop")
                    return 0;
            }
        }
        // Reported once the channel is closed, so nothing sent after this line can reach it.
        if (endRequested != 0) {
            Report("ended");
            return 0;
        }
        Report("timeout");
    } catch (const std::exception& e) {
        Report(std::string("no-channel ") + e.what());
    }
    return 1;
}
