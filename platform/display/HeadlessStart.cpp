/*
 * Builds the toolkit's argument list and adds the offscreen platform only when nothing chooses a
 * platform and no display answers within kDisplayAnswer.
 */
#include "HeadlessStart.h"

#include <chrono>
#include <string>

namespace korvane {

namespace {

// Long enough for a display on another host over ssh; a start without display waits no longer.
constexpr std::chrono::milliseconds kDisplayAnswer{3000};

bool ChoosesPlatform(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        // This matches "-platform", "--platform" and anything starting with "-platform=".
        const std::string argument = argv[i];
        if (argument == "-platform" || argument == "--platform" || argument.rfind("-platform=", 0) == 0)
            return true;
    }
    return false;
}

}  // namespace

std::vector<char*> ToolkitArguments(int argc, char** argv, const DisplaySettings& displays,
                                    const char* chosenPlatform, std::ostream& err) {
    std::vector<char*> arguments(argv, argv + argc);
    // The choice is checked first, so a start with a chosen platform waits on no connection.
    const bool chosen = (chosenPlatform != nullptr && *chosenPlatform != '\0') || ChoosesPlatform(argc, argv);
    if (!chosen && !DisplayReachable(displays, kDisplayAnswer)) {
        // Static, writable arrays, so the pointers outlive this call and match argv's char* type.
        static char option[] = "-platform";
        static char offscreen[] = "offscreen";
        // The option goes in right after the program name, or at the front when argc is 0.
        arguments.insert(arguments.begin() + (argc > 0 ? 1 : 0), {option, offscreen});
        err << "Korvane: no display can be reached; running headless on the offscreen platform "
               "(log entries go to standard output)"
            << std::endl;
    }
    arguments.push_back(nullptr);
    return arguments;
}

}  // namespace korvane
