#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::oskelt {

enum class EventType { Error = 1, Information = 4 };

// Ids of the tool's event reports. There is no 0xC0000110: the delivery report took that number.
namespace event {
inline constexpr uint32_t kDelivered = 0x40000110;
inline constexpr uint32_t kNetworkStartup = 0xC0000100;
inline constexpr uint32_t kPopConnect = 0xC0000101;
inline constexpr uint32_t kPopSignon = 0xC0000102;
inline constexpr uint32_t kPopUser = 0xC0000103;
inline constexpr uint32_t kPopPass = 0xC0000104;
inline constexpr uint32_t kPopStat = 0xC0000105;
inline constexpr uint32_t kSmtpConnect = 0xC0000106;
inline constexpr uint32_t kSmtpSignon = 0xC0000107;
inline constexpr uint32_t kSmtpHelo = 0xC0000108;
inline constexpr uint32_t kSmtpQuit = 0xC0000109;
inline constexpr uint32_t kPopQuit = 0xC000010A;
inline constexpr uint32_t kPopRetr = 0xC000010B;
inline constexpr uint32_t kPopDele = 0xC000010C;
inline constexpr uint32_t kSmtpData = 0xC000010D;
inline constexpr uint32_t kSmtpMailFrom = 0xC000010E;
inline constexpr uint32_t kSmtpMessageText = 0xC000010F;
inline constexpr uint32_t kTimeout = 0xC0000111;
inline constexpr uint32_t kSmtpRcptTo = 0xC0000112;
}  // namespace event

// The message-table text of an id ("%1" and "%2" not yet filled in), or empty for an unknown id.
std::string_view EventMessageTemplate(uint32_t id);

// The text of one report: the template with "%1" and "%2" replaced by the insertion strings (a missing
// string leaves its place empty). The strings are inserted as they are, never read as a template.
std::string FormatEventMessage(uint32_t id, const std::vector<std::string>& strings);

}  // namespace korvane::oskelt
