/*
 * Plays POP3 and SMTP servers for tests through a scripted peer's respond callback, which gets
 * each received line and returns the reply bytes, an empty string to send nothing yet, or nullopt
 * to close. Each server keeps its State behind a shared_ptr. Attach copies that pointer into the
 * callback, so the test's object reads back the commands, deletions and messages the callback
 * recorded. Configuring calls add to that State and belong before Attach, and the accessors copy
 * under the State's mutex. SignedOn and ReadyForData instead script the usual opening exchanges
 * straight onto a peer.
 */
#include "ScriptedMailServers.h"

#include <cstdlib>

namespace korvane::oskelt::test {

Pop3Mailbox::Pop3Mailbox(std::vector<std::string> messages) : state_(std::make_shared<State>()) {
    state_->messages = std::move(messages);
}

Pop3Mailbox& Pop3Mailbox::Reply(std::string commandPrefix, std::string reply) {
    // Replies are kept in order, and Attach uses the first whose prefix matches, so an earlier
    // Reply wins when prefixes overlap. Either way, a configured reply overrides the standard
    // answers below.
    state_->replies.emplace_back(std::move(commandPrefix), std::move(reply));
    return *this;
}

Pop3Mailbox& Pop3Mailbox::CloseOn(std::string commandPrefix) {
    // A nullopt reply is returned from the callback as it stands, which is how CloseOn closes
    // without replying.
    state_->replies.emplace_back(std::move(commandPrefix), std::nullopt);
    return *this;
}

Pop3Mailbox& Pop3Mailbox::Before(std::string commandPrefix, std::function<void()> action) {
    state_->before.emplace_back(std::move(commandPrefix), std::move(action));
    return *this;
}

void Pop3Mailbox::Attach(korvane::test::ScriptedPeer& peer, std::string greeting) {
    // The callback holds its own copy of the pointer, so the state outlives a reassigned or
    // destroyed Pop3Mailbox.
    auto state = state_;
    peer.send(std::move(greeting)).respond([state](const std::string& line) -> std::optional<std::string> {
        // The actions run before the mutex is taken, so an action that waits on another server
        // does not block the accessors.
        for (const auto& [prefix, action] : state->before) {
            if (line.compare(0, prefix.size(), prefix) == 0)
                action();
        }
        std::lock_guard lock(state->mutex);
        state->commands.push_back(line);
        // QUIT is noted even when a configured reply replaces its answer.
        if (line == "QUIT")
            state->quit = true;
        // Prefix "RETR 2" matches "RETR 2" and also "RETR 20", and an empty prefix matches every
        // line.
        for (const auto& [prefix, reply] : state->replies) {
            if (line.compare(0, prefix.size(), prefix) == 0)
                return reply;
        }
        // Reads the number after the five characters of verb and space: "RETR 2" gives 2. Text
        // that is not a number gives 0, which fails the range checks and falls through to "-ERR
        // unknown".
        const auto number = [&] { return std::atoi(line.c_str() + 5); };
        const int count = static_cast<int>(state->messages.size());
        if (line.rfind("USER ", 0) == 0 || line.rfind("PASS ", 0) == 0)
            return "+OK\r\n";
        if (line == "STAT") {
            size_t octets = 0;
            // The size counts each message's bytes as given, dot-stuffed and without the final
            // ".\r\n".
            for (const auto& m : state->messages)
                octets += m.size();
            return "+OK " + std::to_string(count) + " " + std::to_string(octets) + "\r\n";
        }
        if (line.rfind("RETR ", 0) == 0 && number() >= 1 && number() <= count) {
            return "+OK message follows\r\n" + state->messages[static_cast<size_t>(number() - 1)] + ".\r\n";
        }
        if (line.rfind("DELE ", 0) == 0 && number() >= 1 && number() <= count) {
            // Deletion is only recorded: the message can still be retrieved, and a repeated DELE
            // changes nothing.
            state->deleted.insert(number());
            return "+OK deleted\r\n";
        }
        if (line == "QUIT")
            return "+OK bye\r\n";
        return "-ERR unknown\r\n";
    });
}

std::vector<std::string> Pop3Mailbox::commands() const {
    std::lock_guard lock(state_->mutex);
    return state_->commands;
}

bool Pop3Mailbox::quitReceived() const {
    std::lock_guard lock(state_->mutex);
    return state_->quit;
}

std::set<int> Pop3Mailbox::deleted() const {
    std::lock_guard lock(state_->mutex);
    return state_->deleted;
}

// For example, DELE 1 followed by a close without QUIT leaves InMailbox(1) true.
bool Pop3Mailbox::InMailbox(int number) const {
    std::lock_guard lock(state_->mutex);
    return !(state_->quit && state_->deleted.count(number) > 0);
}

SmtpServer& SmtpServer::Reply(std::string verb, int occurrence, std::string reply) {
    state_->replies.emplace_back(std::move(verb), occurrence, std::move(reply));
    return *this;
}

SmtpServer& SmtpServer::DropOnDataLine(std::string containing) {
    state_->dropOn = std::move(containing);
    return *this;
}

SmtpServer& SmtpServer::StallOnDataLine(std::string containing, std::shared_future<void> release) {
    state_->stallOn = std::move(containing);
    state_->release = std::move(release);
    return *this;
}

void SmtpServer::Attach(korvane::test::ScriptedPeer& peer, std::string greeting) {
    auto state = state_;
    peer.send(std::move(greeting)).respond([state](const std::string& line) -> std::optional<std::string> {
        // A unique_lock, so that the stall branch can let go of the mutex while it waits.
        std::unique_lock lock(state->mutex);
        auto answer = [&](const std::string& verb, std::string standard) {
            // Each call counts one use of the verb, and the first override with occurrence 0 or an
            // equal count wins. With Reply("MAIL", 2, x), the first MAIL gets the standard answer
            // and the second gets x.
            const int use = ++state->uses[verb];
            for (const auto& [v, occurrence, reply] : state->replies) {
                if (v == verb && (occurrence == 0 || occurrence == use))
                    return reply;
            }
            return standard;
        };
        if (state->inData) {
            if (line == ".") {
                state->inData = false;
                const std::string reply = answer(".", "250 2.0.0 queued\r\n");
                // The message is recorded whatever the verdict; accepted only says whether the
                // reply began with 250.
                state->current.accepted = reply.rfind("250", 0) == 0;
                state->messages.push_back(state->current);
                state->current = {};
                return reply;
            }
            state->dataStarted = true;
            // Dropping returns before the message is stored, so a dropped message never appears in
            // messages().
            if (state->dropOn && line.find(*state->dropOn) != std::string::npos)
                return std::nullopt;
            if (state->stallOn && line.find(*state->stallOn) != std::string::npos) {
                // The mutex is released so that accessors are not blocked. If release never
                // becomes ready, the wait ends after two minutes and the connection still closes.
                lock.unlock();
                state->release.wait_for(std::chrono::minutes(2));
                return std::nullopt;
            }
            // The CR LF that ended the line is put back, so data matches the wire bytes, and no
            // reply goes out per data line.
            state->current.data += line + "\r\n";
            return std::string();
        }
        state->commands.push_back(line);
        // "MAIL FROM: <a@x>" gives "MAIL". A line of fewer than four characters matches no verb
        // and gets 502 without counting a use.
        const std::string verb = line.substr(0, 4);
        if (verb == "HELO")
            return answer("HELO", "250 test\r\n");
        if (verb == "MAIL") {
            state->current = {};
            state->current.mailFrom = line;
            return answer("MAIL", "250 2.1.0 ok\r\n");
        }
        if (verb == "RCPT") {
            state->current.rcptTo = line;
            return answer("RCPT", "250 2.1.5 ok\r\n");
        }
        if (verb == "DATA") {
            const std::string reply = answer("DATA", "354 go ahead\r\n");
            // Data mode begins only if the reply starts with 354; an override such as "354 go
            // ahead\r\n421 ..." still enters it.
            state->inData = reply.rfind("354", 0) == 0;
            return reply;
        }
        if (verb == "RSET")
            return answer("RSET", "250 2.0.0 reset\r\n");
        if (verb == "QUIT")
            return answer("QUIT", "221 2.0.0 bye\r\n");
        return "502 unknown\r\n";
    });
}

std::vector<std::string> SmtpServer::commands() const {
    std::lock_guard lock(state_->mutex);
    return state_->commands;
}

std::vector<SmtpServer::Message> SmtpServer::messages() const {
    std::lock_guard lock(state_->mutex);
    return state_->messages;
}

std::vector<SmtpServer::Message> SmtpServer::accepted() const {
    std::vector<Message> result;
    for (const Message& m : messages()) {
        if (m.accepted)
            result.push_back(m);
    }
    return result;
}

bool SmtpServer::dataStarted() const {
    std::lock_guard lock(state_->mutex);
    return state_->dataStarted;
}

// Answers the greeting and then USER, PASS and STAT with one line each; STAT always reports 200
// octets, whatever the message count.
korvane::test::ScriptedPeer& SignedOn(korvane::test::ScriptedPeer& pop, int messages) {
    return pop.send("+OK ready\r\n")
        .expectLine()
        .send("+OK\r\n")
        .expectLine()
        .send("+OK\r\n")
        .expectLine()
        .send("+OK " + std::to_string(messages) + " 200\r\n");
}

korvane::test::ScriptedPeer& ReadyForData(korvane::test::ScriptedPeer& smtp) {
    return smtp.send("220 ready\r\n")
        .expectLine()
        .send("250 test\r\n")
        .expectLine()
        .send("250 ok\r\n")
        .expectLine()
        .send("250 ok\r\n")
        .expectLine()
        .send("354 go ahead\r\n");
}

}  // namespace korvane::oskelt::test
