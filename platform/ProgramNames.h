#pragma once

// File names of the three programs and the names they find each other by. On Linux an executable has
// no extension, so these are the whole file names.
namespace korvane::names {

inline constexpr const char* kKorvane = "Korvane";
inline constexpr const char* kOskelt = "Oskelt";
inline constexpr const char* kKorvaneSvc = "Korvane_svc";

// The capture file of one pull-tool run, inside the run's private folder.
inline constexpr const char* kCaptureFile = "Korvane_Test.tmp";

// The service as the service manager knows it, and its display name.
inline constexpr const char* kServiceName = "KorvaneSVC";
inline constexpr const char* kServiceDisplayName = "Korvane";

// The main window's class name: the address of the service program's "stop" command.
inline constexpr const char* kMainWindowClass = "TKorvaneMainForm";

// Set in Korvane's environment by Korvane_svc; its presence means "started by the service".
inline constexpr const char* kServiceLaunchMarker = "KORVANE_SERVICE_LAUNCH";

// The pull tool takes the POP3 password from here when it is set and not empty; the command line then
// holds the server and the account only.
inline constexpr const char* kOskeltPasswordVariable = "OSKELT_PASSWORD";

}  // namespace korvane::names
