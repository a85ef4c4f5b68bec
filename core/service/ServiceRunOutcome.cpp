/*
 * Turns one captured run of the service program into a box kind and a text whose lines are
 * separated by CR. Both of the program's streams are first rewritten into box lines. A run that
 * never started gets a fixed error naming the program. A zero status is information showing the
 * program's output, then its errors. Any other status is an error with the errors first, then the
 * output.
 */
#include "ServiceRunOutcome.h"

#include "Trim.h"

namespace korvane {

namespace {

// The program's own lines, as a box shows lines.
std::string BoxLines(const std::string& output) {
    // Each CR LF pair becomes one CR and each lone LF becomes CR, so "a\r\nb\nc" gives "a\rb\rc";
    // a lone CR stays as it is.
    std::string text = TrimControls(output);
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        out += text[i] == '\n' ? '\r' : text[i];
    }
    return out;
}

// A CR goes between the two parts only when both are non-empty, so an empty part adds no blank
// line.
std::string Joined(const std::string& first, const std::string& second) {
    if (first.empty())
        return second;
    return second.empty() ? first : first + "\r" + second;
}

}  // namespace

ServiceRunOutcome OutcomeOf(const CommandResult& run, const std::string& program) {
    const std::string said = BoxLines(run.output);
    const std::string complained = BoxLines(run.errors);
    if (!run.ran)
        return {BoxKind::Error, program + " konnte nicht gestartet werden."};
    if (run.exitCode == 0)
        return {BoxKind::Information, Joined(said, complained)};
    // A negative status puts the fixed abort sentence first, with the program's errors and then
    // its output below it.
    if (run.exitCode < 0)
        return {BoxKind::Error,
                Joined(program + " wurde abgebrochen, bevor es fertig war.", Joined(complained, said))};
    // For a positive status, only when both streams are empty does the status number stand alone;
    // for example, status 3 gives the sentence ending in "3.".
    const std::string words = Joined(complained, said);
    return {BoxKind::Error,
            words.empty() ? program + " endete mit dem Status " + std::to_string(run.exitCode) + "." : words};
}

}  // namespace korvane
