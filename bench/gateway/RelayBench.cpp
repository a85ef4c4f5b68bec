// Relay throughput and per-message latency through the gateway, against the same mail programs sending
// straight to the same server (postfix's smtp-sink), measured side by side in one run. The gateway runs on
// this program's event loop, as in Korvane; the mail programs are threads.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "BenchClient.h"
#include "TMailGateway.h"

extern char** environ;

namespace {

using namespace korvane;
using Clock = std::chrono::steady_clock;

struct Options {
    int messages = 2000;
    int size = 20000;
    std::vector<int> clients = {1, 20};
    int rounds = 3;
    bool log = false;
};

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
        } else if (arg == "--clients") {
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
            options.log = true;  // a data log that keeps every entry, as with data logging switched on
        } else {
            std::fprintf(stderr,
                         "usage: %s [--messages N] [--size BYTES] [--clients 1,20] [--rounds R] [--log]\n",
                         argv[0]);
            std::exit(2);
        }
    }
    return options;
}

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

std::string Message(int size) {
    std::string message =
        "From: sender@example.org\r\nTo: rcpt@example.net\r\nSubject: bench\r\nX-Mailer: bench 1.0\r\n\r\n";
    const std::string line = std::string(76, 'x') + "\r\n";
    while (static_cast<int>(message.size()) < size)
        message += line;
    return message;
}

struct Result {
    double seconds = 0;
    std::vector<double> latenciesMs;
};

Result RunPhase(int port, bool authenticate, int clients, int messages, const std::string& message) {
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

double Percentile(std::vector<double> values, double p) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<size_t>(p * static_cast<double>(values.size() - 1))];
}

class AdmitAll final : public ClientAdmission {
public:
    bool CheckIP(const std::string&) override { return true; }
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const Options options = Parse(argc, argv);
    const int sinkPort = FreePort();
    const pid_t sink = StartSink(sinkPort);
    if (sink < 0 || !WaitForPort(sinkPort)) {
        std::fprintf(stderr, "cannot start smtp-sink (package postfix)\n");
        return 1;
    }

    AdmitAll admission;
    TMailGateway gateway(nullptr, GatewayServices{&admission, nullptr, {}, "bench.example"});
    gateway.LocalPort = FreePort();
    gateway.Server = "127.0.0.1";
    gateway.Port = sinkPort;
    gateway.Username = "user";
    gateway.Password = "pass";
    std::vector<std::string> log;
    if (options.log) {
        gateway.OnData = [&log](bool, const std::string& text) {
            log.push_back(text);
            if (log.size() > 3000)
                log.erase(log.begin(), log.begin() + 1000);
        };
    }
    const std::string reason = gateway.Start();
    if (!reason.empty()) {
        std::fprintf(stderr, "gateway: %s\n", reason.c_str());
        ::kill(sink, SIGTERM);
        return 1;
    }

    const std::string message = Message(options.size);
    int status = 0;
    std::thread driver([&] {
        try {
            std::printf(
                "Relay through the gateway against straight to smtp-sink: %d messages of %zu bytes per run, "
                "best of %d rounds, data log %s\n\n",
                options.messages, message.size(), options.rounds, options.log ? "on" : "off");
            std::printf("%7s  %-8s %10s %9s %9s %9s\n", "clients", "path", "msgs/s", "MB/s", "p50 ms",
                        "p95 ms");
            for (const int clients : options.clients) {
                double best[2] = {0, 0};
                std::vector<double> latencies[2];
                for (int round = 0; round < options.rounds; ++round) {
                    for (int path = 0; path < 2; ++path) {
                        const Result r =
                            path == 0
                                ? RunPhase(sinkPort, true, clients, options.messages, message)
                                : RunPhase(gateway.LocalPort, false, clients, options.messages, message);
                        best[path] = std::max(best[path], options.messages / r.seconds);
                        latencies[path].insert(latencies[path].end(), r.latenciesMs.begin(),
                                               r.latenciesMs.end());
                    }
                }
                double p50[2], p95[2];
                for (int path = 0; path < 2; ++path) {
                    p50[path] = Percentile(latencies[path], 0.5);
                    p95[path] = Percentile(latencies[path], 0.95);
                    std::printf("%7d  %-8s %10.0f %9.1f %9.3f %9.3f\n", clients,
                                path == 0 ? "direct" : "gateway", best[path],
                                best[path] * static_cast<double>(message.size()) / 1e6, p50[path], p95[path]);
                }
                std::printf("%7d  %-8s %10.2f %9.2f %9.2f %9.2f   (gateway / direct)\n\n", clients, "ratio",
                            best[1] / best[0], best[1] / best[0], p50[1] / p50[0], p95[1] / p95[0]);
                std::fflush(stdout);
            }
        } catch (const std::exception& e) {
            std::fprintf(stderr, "benchmark failed: %s\n", e.what());
            status = 1;
        }
        QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
    });
    app.exec();
    driver.join();
    ::kill(sink, SIGTERM);
    ::waitpid(sink, nullptr, 0);
    return status;
}
