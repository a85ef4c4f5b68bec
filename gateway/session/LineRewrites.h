#pragma once

#include <string>
#include <string_view>

namespace korvane {

// The gateway's tests and rewrites of single protocol lines. A line includes its CR LF when it has one.

// HELO or EHLO by the first four characters alone, in any letter case.
bool IsGreetingCommand(std::string_view line);
// The command word "HELO" (any case) replaced by "EHLO"; the argument is the mail program's host name and
// stays as it is.
std::string ReplaceHeloCommand(std::string_view line);

// The DATA command, in any case, with nothing but blanks after it.
bool IsDataCommand(std::string_view line);
// AUTH, in any case, as the command word.
bool IsAuthCommand(std::string_view line);

// " [via Velmora 2.01, <domain>]": what the gateway adds to the mailer headers of a message.
std::string ViaSuffix(std::string_view viaDomain);
// A header line that begins, in exact case, with "X-Mailer: " or "User-Agent: ".
bool IsMailerHeader(std::string_view line);
// The line's text before its first CR LF, the suffix, and CR LF.
std::string AppendSuffix(std::string_view line, std::string_view suffix);

// Every line of `reply` whose reply code is `from` gets `to` in its place; nothing else changes.
std::string RewriteReplyCode(std::string_view reply, std::string_view from, std::string_view to);

}  // namespace korvane
