#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "ServerProcess.h"
#include "TempDir.h"

namespace korvane::test {

// A web server on 127.0.0.1 for one test, serving the files of its own folder; see http-server.py for the
// marker files that make it misbehave. Stopped with the test.
class LocalHttpServer {
public:
    struct Request {
        std::string method;
        std::string path;  // as sent, query included
        std::string userAgent;
        std::string accept;
        std::string cookie;
    };

    LocalHttpServer();

    std::uint16_t port() const { return port_; }
    std::string host() const;                        // "127.0.0.1:<port>"
    std::string url(const std::string& path) const;  // "http://127.0.0.1:<port>" + path

    // Puts a file at `path` (beginning with "/") under the served folder.
    void put(const std::string& path, const std::string& bytes);
    void remove(const std::string& path);
    // Whether the stall that a "<path>.stall" file asked for has ended (see http-server.py).
    bool stallEnded(const std::string& path) const;
    std::vector<Request> requests() const;

private:
    TempDir folder_;
    std::filesystem::path root_;
    std::filesystem::path log_;
    std::uint16_t port_ = 0;
    ServerProcess process_;
};

}  // namespace korvane::test
