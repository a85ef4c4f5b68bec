#pragma once

#include <string>

namespace korvane::test {

// Moves the calling thread into a network namespace of its own with only a loopback interface, which it
// brings up. Every thread and process started from this thread afterwards shares it, so servers can take
// their well-known ports (110, 25) without meeting anything else on the machine, and nothing a test
// starts can reach beyond loopback. Needs root (CI runs as root).
//
// Returns an empty text on success, else the reason it could not; tests then skip with that reason:
//
//   if (const std::string why = EnterPrivateNetwork(); !why.empty()) GTEST_SKIP() << why;
std::string EnterPrivateNetwork();

// Gives the loopback interface of the private namespace the IPv6 address `address` (with its prefix
// length) and returns once a connection to it can be routed: the kernel adds the address's local route
// after the command that added the address has returned, later still on a machine busy with other
// namespaces. Returns an empty text on success, else the reason.
std::string AddLoopbackAddress6(const std::string& address, int prefixLength);

}  // namespace korvane::test
