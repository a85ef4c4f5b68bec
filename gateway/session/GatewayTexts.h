#pragma once

#include <functional>
#include <string>

namespace korvane {

// The program's text lookup by text id, bound by the main window to the current language.
using TextLookup = std::function<std::string(int id)>;

namespace text_id {
inline constexpr int kOk = 1;
inline constexpr int kCancel = 2;
inline constexpr int kServerAddress = 50;
inline constexpr int kServerUser = 52;
inline constexpr int kServerPassword = 53;
inline constexpr int kAttachmentStart = 99;
inline constexpr int kAttachmentEnd = 100;
inline constexpr int kPasswordCaption = 101;
inline constexpr int kAccount = 102;
}  // namespace text_id

// The domain named in the suffix of rewritten mailer headers, as the build fixed it.
const std::string& DefaultViaDomain();

}  // namespace korvane
