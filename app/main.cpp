// Korvane's main block: the application object, the program's parts and the message loop.
#include <QApplication>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "HeadlessStart.h"
#include "KorvaneProgram.h"

int main(int argc, char** argv) {
    // The toolkit takes its own options out of argv; the one-shot pull must see the command line whole.
    std::vector<std::string> arguments(argv + 1, argv + argc);

    // Without a display the toolkit would abort: a pull from cron or over ssh runs offscreen instead.
    std::vector<char*> toolkitArguments = korvane::ToolkitArguments(
        argc, argv, korvane::DisplaySettingsFromEnvironment(), std::getenv("QT_QPA_PLATFORM"), std::cerr);
    int toolkitCount = static_cast<int>(toolkitArguments.size()) - 1;
    QApplication app(toolkitCount, toolkitArguments.data());
    QApplication::setApplicationName("Korvane");
    // The window hides into the tray; only an explicit end stops the program.
    QApplication::setQuitOnLastWindowClosed(false);

    korvane::KorvaneProgram program(std::move(arguments));
    return program.run();
}
