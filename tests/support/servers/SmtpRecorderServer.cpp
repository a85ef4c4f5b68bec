/*
 * Starts the recorder script under the system Python, with its message folder, command log and
 * server log all inside its own temporary folder. The constructor returns only once the port
 * accepts connections. Messages and Commands read back what the script wrote there. dir_ is
 * declared before process_, so the folder exists before the server starts and is destroyed only
 * after the server has been stopped.
 */
#include "SmtpRecorderServer.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

namespace korvane::test {

namespace {

// A missing file yields an empty string.
std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

SmtpRecorderServer::SmtpRecorderServer(uint16_t port) : SmtpRecorderServer(port, Options{}) {}

SmtpRecorderServer::SmtpRecorderServer(uint16_t port, Options options) {
    std::vector<std::string> argv = {kSystemPython, ServerScript("smtp-recorder.py").string(),
                                     "--port",      std::to_string(port),
                                     "--record",    (dir_ / "messages").string(),
                                     "--log",       (dir_ / "commands.log").string()};
    // Each option becomes script flags only when set: every refuse rule gets its own --refuse, and
    // a dieAfter of 0 is still passed. The auth flags, authRequired included, are passed only with
    // an authUser.
    for (const std::string& rule : options.refuse)
        argv.insert(argv.end(), {"--refuse", rule});
    if (options.dieAfter)
        argv.insert(argv.end(), {"--die-after", std::to_string(*options.dieAfter)});
    if (options.stallAfter)
        argv.insert(argv.end(), {"--stall-after", std::to_string(*options.stallAfter)});
    if (options.authUser) {
        argv.insert(argv.end(), {"--auth-user", *options.authUser, "--auth-password", options.authPassword,
                                 "--auth-methods", options.authMethods});
        if (options.authRequired)
            argv.push_back("--auth-required");
    }
    process_.Start(argv, dir_ / "server.log");
    process_.WaitForPort(port);
}

std::vector<SmtpRecorderServer::Message> SmtpRecorderServer::Messages() const {
    std::vector<std::filesystem::path> envelopes;
    std::error_code ignored;
    // A missing messages folder is not an error: the loop sees nothing and the result is empty.
    for (const auto& entry : std::filesystem::directory_iterator(dir_ / "messages", ignored)) {
        if (entry.path().extension() == ".env")
            envelopes.push_back(entry.path());
    }
    // Sorting by path gives the same order on every call.
    std::sort(envelopes.begin(), envelopes.end());
    std::vector<Message> messages;
    for (const auto& envelope : envelopes) {
        Message m;
        m.content = ReadFile(std::filesystem::path(envelope).replace_extension(".eml"));
        std::istringstream lines(ReadFile(envelope));
        for (std::string line; std::getline(lines, line);) {
            const auto blank = line.find(' ');
            const std::string key = line.substr(0, blank);
            const std::string value = blank == std::string::npos ? std::string() : line.substr(blank + 1);
            if (key == "helo")
                m.helo = value;
            if (key == "mail_from")
                m.mailFrom = value;
            if (key == "rcpt_to")
                m.rcptTo.push_back(value);
            if (key == "auth_user")
                m.authUser = value;
        }
        messages.push_back(std::move(m));
    }
    return messages;
}

std::vector<std::string> SmtpRecorderServer::Commands() const {
    std::istringstream lines(ReadFile(dir_ / "commands.log"));
    std::vector<std::string> commands;
    for (std::string line; std::getline(lines, line);)
        commands.push_back(line);
    return commands;
}

}  // namespace korvane::test
