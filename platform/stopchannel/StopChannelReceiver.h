#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "CopyDataRecord.h"

namespace korvane {

// The listening end of the command channel of one running Korvane, without an event loop of its own: the
// owner watches the descriptors it hands out and calls back when they are readable, so commands are taken
// on the owner's thread. Each connection carries one record. Only a peer running as this process's user
// or as root is heard; others are cut off as soon as they connect.
class StopChannelReceiver {
public:
    // Listens on a socket of its own in `folder`, which the caller has checked, beside those of every
    // other Korvane of the user; the socket appears there only once it listens, and goes when this ends.
    // Throws std::system_error.
    explicit StopChannelReceiver(const std::string& folder);
    ~StopChannelReceiver();
    StopChannelReceiver(const StopChannelReceiver&) = delete;
    StopChannelReceiver& operator=(const StopChannelReceiver&) = delete;

    int listeningDescriptor() const { return listening_; }
    const std::string& socketPath() const { return path_; }

    // Takes every connection waiting on the listening descriptor and returns those that may send.
    std::vector<int> acceptWaiting();

    struct ReadOutcome {
        bool finished = false;                 // the connection is closed and forgotten
        std::optional<CopyDataRecord> record;  // a complete record arrived on it
    };
    // Reads what has arrived on a connection that acceptWaiting returned.
    ReadOutcome readFrom(int connection);

    // For owners without an event loop: waits up to `limit` for the next record.
    std::optional<CopyDataRecord> waitForRecord(std::chrono::milliseconds limit);

    static bool PeerMayCommand(uid_t peer, uid_t own) { return peer == own || peer == 0; }

private:
    void forget(int connection);

    std::string path_;
    int listening_ = -1;
    ino_t inode_ = 0;
    std::map<int, std::string> connections_;  // descriptor -> bytes so far
};

}  // namespace korvane
