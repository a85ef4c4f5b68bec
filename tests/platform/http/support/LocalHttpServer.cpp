/*
 * Starts http-server.py under the system Python as a child process that serves a fresh temporary
 * folder and logs each request to a file. The constructor creates the served folder and an empty
 * log first, and returns only after waiting on the port. put and remove change files under that
 * folder between requests, and requests() reads the log back as one tab-separated line per
 * request.
 */
#include "LocalHttpServer.h"

#include <fstream>
#include <sstream>

namespace korvane::test {

LocalHttpServer::LocalHttpServer()
    : root_(folder_.path() / "root"), log_(folder_.path() / "requests.log"), port_(FreeLoopbackPort()) {
    std::filesystem::create_directories(root_);
    std::ofstream(log_).close();
    const std::string script =
        std::string(KORVANE_SOURCE_DIR) + "/tests/platform/http/support/http-server.py";
    process_.Start({kSystemPython, script, "--port", std::to_string(port_), "--root", root_.string(), "--log",
                    log_.string()},
                   folder_.path() / "server.out");
    process_.WaitForPort(port_);
}

std::string LocalHttpServer::host() const {
    return "127.0.0.1:" + std::to_string(port_);
}

std::string LocalHttpServer::url(const std::string& path) const {
    return "http://" + host() + path;
}

void LocalHttpServer::put(const std::string& path, const std::string& bytes) {
    // substr(1) drops the leading "/", so "/a/b" becomes root_/"a/b"; joining an absolute path
    // would replace root_ instead.
    const std::filesystem::path file = root_ / path.substr(1);
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

void LocalHttpServer::remove(const std::string& path) {
    std::filesystem::remove(root_ / path.substr(1));
}

bool LocalHttpServer::stallEnded(const std::string& path) const {
    return std::filesystem::exists(root_ / (path.substr(1) + ".stall-ended"));
}

std::vector<LocalHttpServer::Request> LocalHttpServer::requests() const {
    std::vector<Request> out;
    std::ifstream in(log_);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::stringstream parts(line);
        std::string field;
        while (std::getline(parts, field, '\t'))
            fields.push_back(field);
        // A line with fewer than five fields is padded with empty strings, and any fields past
        // five are dropped, so the five indexes below stay valid.
        fields.resize(5);
        out.push_back({fields[0], fields[1], fields[2], fields[3], fields[4]});
    }
    return out;
}

}  // namespace korvane::test
