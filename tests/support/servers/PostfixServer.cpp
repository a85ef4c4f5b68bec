#include "PostfixServer.h"

#include <thread>

namespace korvane::test {

PostfixServer::PostfixServer(uint16_t port, std::string domain, std::vector<std::string> mailboxes) {
    std::vector<std::string> argv = {kSystemPython, ServerScript("postfix-smtp.py").string(),
                                     "--dir",       dir_.path().string(),
                                     "--port",      std::to_string(port),
                                     "--domain",    domain};
    for (const std::string& name : mailboxes) {
        argv.push_back("--mailbox");
        argv.push_back(name);
    }
    process_.Start(argv, dir_ / "launch.log");
    process_.WaitForPort(port);
}

Maildir PostfixServer::Mailbox(const std::string& name) const {
    return Maildir(dir_ / ("vmail/" + name));
}

bool PostfixServer::WaitForCount(const std::string& name, std::size_t count,
                                 std::chrono::milliseconds limit) const {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (Mailbox(name).Count() < count) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

}  // namespace korvane::test
