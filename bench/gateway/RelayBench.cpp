// Relay throughput and per-message latency through the gateway, against the same mail programs sending
// straight to the same server (postfix's smtp-sink), measured side by side in one run. The gateway runs on
// this program's event loop, as in Korvane; the mail programs are threads.
//
// With --log the gateway with its data log on is measured against the gateway with it off: the traffic goes
// through the program's own log writer, with both header switches on, into the log page's text box, shown
// (offscreen). The peak memory of the whole run is printed after it. --line sets the length of the
// messages' lines: long lines flood the data log with long log lines.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "BenchClient.h"
#include "LogBuffer.h"
#include "LogWriter.h"
#include "MainFormState.h"
#include "MemoStatusView.h"
#include "QtMessagePump.h"
#include "TMailGateway.h"

// Handed to posix_spawnp so that smtp-sink gets this process's environment.
extern char** environ;

namespace {

using namespace korvane;
using Clock = std::chrono::steady_clock;

// Defaults: 2000 messages of about 20000 bytes per phase, once with 1 client and once with 20,
// best of 3 rounds, in 78-byte lines.
struct Options {
    int messages = 2000;
    int size = 20000;
    std::vector<int> clients = {1, 20};
    int rounds = 3;
    int line = 78;
    bool log = false;
};

// Each flag takes the next argument as its value. A missing value reads as "", which atoi makes 0,
// and the clamps lift it to that flag's minimum, so a bare --rounds gives 1 round. Any unknown
// argument prints the usage and exits with 2.
Options Parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : "";
        if (arg == "--messages") {
            options.messages = std::max(1, std::atoi(value));
            ++i;
        } else if (arg == "--size") {
            options.size = std::max(0, std::atoi(value));
            ++i;
        } else if (arg == "--rounds") {
            options.rounds = std::max(1, std::atoi(value));
            ++i;
        } else if (arg == "--line") {
            // At least 3 bytes, so each line keeps one byte besides its CR LF.
            options.line = std::max(3, std::atoi(value));
            ++i;
        } else if (arg == "--clients") {
            // A comma list such as "1,20": atoi stops at each comma, and every entry is at least 1
            // client.
            options.clients.clear();
            for (const char* p = value; *p != '\0';) {
                options.clients.push_back(std::max(1, std::atoi(p)));
                p = std::strchr(p, ',');
                if (p == nullptr)
                    break;
                ++p;
            }
            ++i;
        } else if (arg == "--log") {
            options.log = true;
        } else {
            std::fprintf(
                stderr,
                "usage: %s [--messages N] [--size BYTES] [--line BYTES] [--clients 1,20] [--rounds R] "
                "[--log]\n",
                argv[0]);
            std::exit(2);
        }
    }
    return options;
}

// Binding to port 0 lets the kernel pick a free loopback port. The port is read back and the
// socket closed at once, so smtp-sink or the gateway can bind it.
int FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// Up to 100 connects 50 ms apart, about five seconds in all; each probe's socket closes as soon as
// it connects.
bool WaitForPort(int port) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        try {
            bench::BenchClient probe(port);
            return true;
        } catch (const std::exception&) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    return false;
}

// Spawned through PATH; a spawn failure returns -1, which main reports as a sink that cannot
// start.
pid_t StartSink(int port) {
    std::vector<std::string> args = {"smtp-sink"};
    if (::geteuid() == 0)
        args.insert(args.end(), {"-u", "nobody"});  // it refuses to run as root otherwise
    args.push_back("127.0.0.1:" + std::to_string(port));
    args.push_back("256");
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (::posix_spawnp(&pid, "smtp-sink", nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    return pid;
}

// A message of at least `size` bytes in lines of `lineLength` bytes (CR LF included), with its end mark.
bench::BenchMessage Message(int size, int lineLength) {
    const std::string head =
        "From: sender@example.org\r\nTo: rcpt@example.net\r\nSubject: bench\r\nX-Mailer: bench 1.0\r\n\r\n";
    const std::string line = std::string(static_cast<std::size_t>(lineLength) - 2, 'x') + "\r\n";
    // Lines are rounded up to cover `size`. With the 87-byte head, size 20000 and 78-byte lines
    // give (20000 - 87 + 77) / 78 = 256 lines. That is one block of 256, under the 840 lines that
    // fit in 64 KB, so the whole 20055-byte message goes out in `first`.
    const std::size_t lines =
        size > static_cast<int>(head.size()) ? (size - head.size() + line.size() - 1) / line.size() : 0;
    // Lines go out in blocks of up to 64 KB; a message of one block goes out in one write.
    const std::size_t perBlock = std::max<std::size_t>(1, std::min(lines, (64 * 1024) / line.size()));
    bench::BenchMessage message;
    message.block.reserve(perBlock * line.size());
    for (std::size_t i = 0; i < perBlock; ++i)
        message.block += line;
    // Above one block, the line count rounds up to whole blocks. Size 1000000 gives 12820 lines,
    // 16 blocks of 840, and a message of 87 + 16 * 840 * 78 = 1048407 bytes.
    const std::size_t blocks = (lines + perBlock - 1) / perBlock;
    message.size = head.size() + (blocks <= 1 ? lines : blocks * perBlock) * line.size();
    if (blocks <= 1) {
        message.first = head + (lines > 0 ? message.block : std::string()) + ".\r\n";
        message.block.clear();
        return message;
    }
    message.first = head;
    message.repeats = static_cast<int>(blocks);
    message.last = ".\r\n";
    return message;
}

struct Result {
    double seconds = 0;
    std::vector<double> latenciesMs;
};

// What the event loop's thread (the gateway's, as in Korvane) spends: its processor time and how often it
// went to sleep and was woken again.
class LoopMeter {
public:
    // Takes the thread it is built on, so it must be made on the event loop's thread; that
    // thread's CPU clock is kept for read.
    LoopMeter() : thread_(::pthread_self()), tid_(static_cast<pid_t>(::gettid())) {
        ::pthread_getcpuclockid(thread_, &clock_);
    }

    struct Reading {
        double cpuMicroseconds = 0;
        long wakeUps = 0;
    };

    Reading read() const {
        Reading reading;
        timespec cpu{};
        ::clock_gettime(clock_, &cpu);
        reading.cpuMicroseconds =
            static_cast<double>(cpu.tv_sec) * 1e6 + static_cast<double>(cpu.tv_nsec) / 1e3;
        // Linux only: the voluntary context switches of that one thread, counted as times it slept
        // and was woken.
        std::ifstream status("/proc/self/task/" + std::to_string(tid_) + "/status");
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                reading.wakeUps = std::atol(line.c_str() + line.find(':') + 1);
        }
        return reading;
    }

private:
    pthread_t thread_;
    pid_t tid_;
    clockid_t clock_{};
};

// Splits `messages` over the clients, with the first messages % clients each getting one more:
// 2000 over 3 gives 667, 667 and 666. Each thread writes only its own slot. The elapsed time runs
// from before the first thread starts to after the last one joins.
Result RunPhase(int port, bool authenticate, int clients, int messages, const bench::BenchMessage& message) {
    std::vector<std::vector<std::chrono::nanoseconds>> perClient(static_cast<size_t>(clients));
    std::vector<std::thread> threads;
    const auto start = Clock::now();
    for (int c = 0; c < clients; ++c) {
        const int share = messages / clients + (c < messages % clients ? 1 : 0);
        threads.emplace_back([&, c, share] {
            perClient[static_cast<size_t>(c)] = bench::RunSession({port, authenticate, share, &message});
        });
    }
    for (auto& t : threads)
        t.join();
    Result result;
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    for (const auto& list : perClient) {
        for (const auto& l : list)
            result.latenciesMs.push_back(std::chrono::duration<double, std::milli>(l).count());
    }
    return result;
}

// Returns the value at index floor(p * (n - 1)) of the sorted copy: 2000 values at 0.95 give index
// 1899. An empty list gives 0.
double Percentile(std::vector<double> values, double p) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<size_t>(p * static_cast<double>(values.size() - 1))];
}

// Admits every client address, so the gateway turns no connection away.
class AdmitAll final : public ClientAdmission {
public:
    bool CheckIP(const std::string&) override { return true; }
};

// The log page's text box as the main window has it.
void SetUpLogPage(QPlainTextEdit& memo) {
    memo.setReadOnly(true);
    memo.setFont(QFont("Courier New", 8));
    memo.setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memo.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo.resize(760, 420);
    memo.show();
}

// One way of sending the messages: to a port, authenticating first or not, with the data log on or off.
struct Path {
    const char* name;
    int port;
    bool authenticate;
    bool dataLog;
};

// ru_maxrss is in kilobytes on Linux, so dividing by 1024 gives megabytes.
double PeakMegabytes() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
    // Offscreen unless a platform is already set, so the log page can be shown without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const Options options = Parse(argc, argv);
    const int sinkPort = FreePort();
    const pid_t sink = StartSink(sinkPort);
    if (sink < 0 || !WaitForPort(sinkPort)) {
        std::fprintf(stderr, "cannot start smtp-sink (package postfix)\n");
        return 1;
    }

    AdmitAll admission;
    // The gateway listens on its own free port and relays to smtp-sink with a user and password.
    // To match that, the direct path has the client authenticate itself.
    TMailGateway gateway(nullptr,
                         GatewayServices{&admission, nullptr, {}, "bench.example", GatewayTimings{}});
    gateway.LocalPort = FreePort();
    gateway.Server = "127.0.0.1";
    gateway.Port = sinkPort;
    gateway.Username = "user";
    gateway.Password = "pass";
    // Both header switches are on, so every data log line carries a date and a time.
    MainFormState formState;
    formState.LogDate = true;
    formState.LogTime = true;
    LogBuffer logBuffer;
    QPlainTextEdit memo;
    SetUpLogPage(memo);
    BindMemoStatus(logBuffer, memo);
    QtMessagePump pump;
    LogWriter logWriter(logBuffer, formState, pump, [] { return std::time(nullptr); });
    // Every relayed chunk goes through the log writer, which shares formState with the switch that
    // is set per path below.
    gateway.OnData = [&logWriter](bool client, std::string_view text) {
        logWriter.SMTPGatewayData(client, text);
    };
    // An empty reason means the gateway is listening. Otherwise the sink is stopped and the run
    // ends with 1.
    const std::string reason = gateway.Start();
    if (!reason.empty()) {
        std::fprintf(stderr, "gateway: %s\n", reason.c_str());
        ::kill(sink, SIGTERM);
        return 1;
    }

    const bench::BenchMessage message = Message(options.size, options.line);
    // Index 0 is the baseline and index 1 the path compared with it. Without --log, direct-to-sink
    // is compared with the gateway; with --log, the gateway with the data log off is compared with
    // it on.
    const Path paths[2] = {
        options.log ? Path{"log off", gateway.LocalPort, false, false}
                    : Path{"direct", sinkPort, true, false},
        options.log ? Path{"log on", gateway.LocalPort, false, true}
                    : Path{"gateway", gateway.LocalPort, false, false},
    };
    const LoopMeter loop;  // made on the event loop's thread
    int status = 0;
    // The clients are driven from this thread, so the main thread stays in app.exec(), where the
    // gateway and the log page run.
    std::thread driver([&] {
        try {
            if (options.log) {
                std::printf(
                    "Relay through the gateway with its data log on (both header switches, the log page "
                    "shown) "
                    "against with it off: %d messages of %zu bytes per run, best of %d rounds\n\n",
                    options.messages, message.size, options.rounds);
            } else {
                std::printf(
                    "Relay through the gateway against straight to smtp-sink: %d messages of %zu bytes per "
                    "run, "
                    "best of %d rounds\n\n",
                    options.messages, message.size, options.rounds);
            }
            std::printf("%7s  %-8s %10s %9s %9s %9s %10s %9s\n", "clients", "path", "msgs/s", "MB/s",
                        "p50 ms", "p95 ms", "loop us/m", "wakes/m");
            for (const int clients : options.clients) {
                double best[2] = {0, 0};
                std::vector<double> latencies[2];
                LoopMeter::Reading spent[2];
                for (int round = 0; round < options.rounds; ++round) {
                    for (int path = 0; path < 2; ++path) {
                        const Path& p = paths[path];
                        // The switch belongs to the event loop's thread, as in the program.
                        QMetaObject::invokeMethod(
                            &app, [&formState, &p] { formState.UseProtocol = p.dataLog; },
                            Qt::BlockingQueuedConnection);
                        // The blocking call above waits until the loop thread has set the switch,
                        // so no phase starts on the old setting. The readings taken around the
                        // phase give the loop's cost for that phase alone.
                        const LoopMeter::Reading before = loop.read();
                        const Result r = RunPhase(p.port, p.authenticate, clients, options.messages, message);
                        const LoopMeter::Reading after = loop.read();
                        spent[path].cpuMicroseconds += after.cpuMicroseconds - before.cpuMicroseconds;
                        spent[path].wakeUps += after.wakeUps - before.wakeUps;
                        // Throughput keeps the best round, while CPU time, wake-ups and latencies
                        // add up over all rounds.
                        best[path] = std::max(best[path], options.messages / r.seconds);
                        latencies[path].insert(latencies[path].end(), r.latenciesMs.begin(),
                                               r.latenciesMs.end());
                    }
                }
                double p50[2], p95[2];
                for (int path = 0; path < 2; ++path) {
                    p50[path] = Percentile(latencies[path], 0.5);
                    p95[path] = Percentile(latencies[path], 0.95);
                    // Loop cost is per message over every round: with 2000 messages and 3 rounds,
                    // the summed CPU time and wake-ups are divided by 6000.
                    const double sent = static_cast<double>(options.messages) * options.rounds;
                    std::printf("%7d  %-8s %10.0f %9.1f %9.3f %9.3f %10.1f %9.2f\n", clients,
                                paths[path].name, best[path],
                                best[path] * static_cast<double>(message.size) / 1e6, p50[path], p95[path],
                                spent[path].cpuMicroseconds / sent,
                                static_cast<double>(spent[path].wakeUps) / sent);
                }
                // Ratios are path 1 over path 0. The MB/s ratio equals the msgs/s ratio because
                // both paths send the same message.
                std::printf("%7d  %-8s %10.2f %9.2f %9.2f %9.2f   (%s / %s)\n", clients, "ratio",
                            best[1] / best[0], best[1] / best[0], p50[1] / p50[0], p95[1] / p95[0],
                            paths[1].name, paths[0].name);
                if (options.log) {
                    // This is the inverse of the throughput ratio: 1000 msgs/s with the log off
                    // and 400 with it on print 2.50.
                    std::printf("%7d  %-8s %10.2f   (time with the data log on / off; goal: at most 3)\n",
                                clients, "time", best[0] / best[1]);
                }
                std::printf("\n");
                std::fflush(stdout);
            }
            if (options.log)
                std::printf("peak memory of the whole run: %.0f MB (goal: below 150 MB)\n", PeakMegabytes());
        } catch (const std::exception& e) {
            std::fprintf(stderr, "benchmark failed: %s\n", e.what());
            status = 1;
        }
        // Queued from the driver after success or a caught failure, so app.exec() returns and the
        // driver can be joined.
        QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
    });
    app.exec();
    // Once the loop has ended, the driver is joined, and then smtp-sink is stopped and reaped.
    driver.join();
    ::kill(sink, SIGTERM);
    ::waitpid(sink, nullptr, 0);
    return status;
}
