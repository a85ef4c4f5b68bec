#pragma once

#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "ScriptedPeer.h"

namespace korvane::oskelt::test {

// A POP3 mailbox played by a scripted peer: messages are given as the exact bytes the server sends after
// "+OK" to RETR (already dot-stuffed, lines ended by CR LF), without the final ".\r\n". Any command can be
// given another reply. What happened is read once the peer is done.
class Pop3Mailbox {
public:
    explicit Pop3Mailbox(std::vector<std::string> messages = {});

    // The reply to every command line that begins with `commandPrefix` ("PASS", "RETR 2", "STAT").
    Pop3Mailbox& Reply(std::string commandPrefix, std::string reply);
    // Closes the connection, without a reply, at the first command line that begins with the prefix.
    Pop3Mailbox& CloseOn(std::string commandPrefix);
    // Runs `action` before the reply to every command line that begins with the prefix: to hold the reply
    // until another server has done something (the action bounds its own wait).
    Pop3Mailbox& Before(std::string commandPrefix, std::function<void()> action);
    void Attach(korvane::test::ScriptedPeer& peer, std::string greeting = "+OK ready\r\n");

    std::vector<std::string> commands() const;
    bool quitReceived() const;
    std::set<int> deleted() const;
    // A message leaves the mailbox only when it was deleted and the session ended with QUIT.
    bool InMailbox(int number) const;

private:
    struct State {
        std::mutex mutex;
        std::vector<std::string> messages;
        std::vector<std::pair<std::string, std::optional<std::string>>> replies;
        std::vector<std::pair<std::string, std::function<void()>>> before;  // fixed once attached
        std::vector<std::string> commands;
        std::set<int> deleted;
        bool quit = false;
    };
    std::shared_ptr<State> state_;
};

// An SMTP server played by a scripted peer. Replies can be changed for the n-th use of a command ("HELO",
// "MAIL", "RCPT", "DATA", "." for the reply after the data, "RSET", "QUIT"); the connection can be dropped
// when a data line holds a given text. Records the commands and each message's data bytes exactly as they
// came between the 354 reply and the end line.
class SmtpServer {
public:
    struct Message {
        std::string mailFrom;  // the command lines as received
        std::string rcptTo;
        std::string data;
        bool accepted = false;
    };

    // occurrence 0: every use of the command.
    SmtpServer& Reply(std::string verb, int occurrence, std::string reply);
    SmtpServer& DropOnDataLine(std::string containing);
    // At the first data line that holds the text, stops reading until `release` is ready (a minute at
    // most), then drops the connection: a server that stalls in the middle of a message.
    SmtpServer& StallOnDataLine(std::string containing, std::shared_future<void> release);
    void Attach(korvane::test::ScriptedPeer& peer, std::string greeting = "220 test ready\r\n");

    std::vector<std::string> commands() const;  // command lines, data excluded
    std::vector<Message> messages() const;      // every message whose data ended with the end line
    std::vector<Message> accepted() const;
    bool dataStarted() const;  // some data arrived after a 354

private:
    struct State {
        std::mutex mutex;
        std::vector<std::tuple<std::string, int, std::string>> replies;
        std::map<std::string, int> uses;
        std::optional<std::string> dropOn;
        std::optional<std::string> stallOn;
        std::shared_future<void> release;
        std::vector<std::string> commands;
        std::vector<Message> messages;
        Message current;
        bool inData = false;
        bool dataStarted = false;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

// A scripted POP3 server through its greeting and the replies to USER, PASS and STAT.
korvane::test::ScriptedPeer& SignedOn(korvane::test::ScriptedPeer& pop, int messages);

// A scripted SMTP server through its greeting and the replies to HELO, MAIL FROM, RCPT TO and DATA.
korvane::test::ScriptedPeer& ReadyForData(korvane::test::ScriptedPeer& smtp);

}  // namespace korvane::oskelt::test
