/*
 * Builds the text of a user-level systemd unit from a service definition. Before any file is
 * written, it checks that the program path can appear in ExecStart= exactly as given.
 * ExecStartValue rejects relative paths, quotes, backslashes, control bytes and malformed UTF-8,
 * then quotes the path and doubles '%'. UnitFileText wraps that value in a fixed [Unit], [Service]
 * and [Install] layout and can embed the lingering record that RecordsLingeringTurnedOn later
 * searches for.
 */
#include "UnitFile.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace korvane {

namespace {

// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool IsUtf8(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        // These bounds apply to the first continuation byte only; later ones always lie in
        // 0x80..0xBF.
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            // E0 needs a second byte of A0 or more to rule out overlong forms, and ED allows at
            // most 9F to rule out surrogates: "\xED\xA0\x80" fails, "\xE2\x82\xAC" passes.
            if (lead == 0xE0)
                low = 0xA0;
            if (lead == 0xED)
                high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            // F0 needs 90 or more against overlong forms; F4 allows at most 8F so nothing passes
            // U+10FFFF; F5 and above fall to the rejection.
            if (lead == 0xF0)
                low = 0x90;
            if (lead == 0xF4)
                high = 0x8F;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text fails rather than reading past it.
        if (i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF))
                return false;
        }
        i += length;
    }
    return true;
}

// The service manager reads no key that starts with "X-"; this one is for the removal.
constexpr const char* kLingeringRecord =
    "# Installing the service turned lingering on for the user (the user's service manager runs from\n"
    "# the start of the system, without a login); removing it turns lingering off again.\n"
    "X-Korvane-Lingering=turned-on-by-install\n";

std::string DoublePercent(const std::string& text) {
    std::string out;
    for (const char c : text) {
        out.push_back(c);
        // Doubling turns "50%" into "50%%", which the manager reads back as a literal "50%".
        if (c == '%')
            out.push_back('%');
    }
    return out;
}

}  // namespace

std::optional<std::string> ExecStartValue(const std::string& program, std::string& problem) {
    if (program.empty() || program.front() != '/') {
        problem = "the program's path is not absolute: " + program;
        return std::nullopt;
    }
    for (const char c : program) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes of 0x80 and above pass this loop and are judged by the UTF-8 check after it.
        if (byte < 0x20 || byte == 0x7F || c == '"' || c == '\'' || c == '\\') {
            problem =
                "the service manager accepts no quotes, backslashes or control characters in the "
                "program's path: " +
                program;
            return std::nullopt;
        }
    }
    if (!IsUtf8(program)) {
        problem = "the service manager accepts only UTF-8 in the program's path: " + program;
        return std::nullopt;
    }
    // "$" needs nothing: the service manager substitutes variables in a command's arguments, never in
    // the path of the program it runs.
    return "\"" + DoublePercent(program) + "\"";
}

std::optional<std::string> UnitFileText(const ServiceDefinition& definition, std::string& problem,
                                        bool lingeringTurnedOn) {
    const auto execStart = ExecStartValue(definition.program, problem);
    if (!execStart)
        return std::nullopt;
    return "[Unit]\n"
           "Description=" +
           DoublePercent(definition.displayName) + "\n" + (lingeringTurnedOn ? kLingeringRecord : "") +
           "\n"
           "[Service]\n"
           "Type=notify\n"
           "ExecStart=" +
           *execStart +
           "\n"
           "# The program the service starts ends on the service's own \"stop\" command; the service\n"
           "# manager stops the service program alone.\n"
           "KillMode=process\n"
           "\n"
           "[Install]\n"
           "WantedBy=default.target\n";
}

bool RecordsLingeringTurnedOn(const std::string& unitText) {
    // Matches the whole three-line block, comments included, so a unit whose record was edited by
    // hand reads as recording nothing.
    return unitText.find(kLingeringRecord) != std::string::npos;
}

std::string UnitFileName(const std::string& service) {
    return service + ".service";
}

std::string UserUnitFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // Only an absolute XDG_CONFIG_HOME counts; a relative or empty one falls through to the home
    // folder.
    if (config != nullptr && config[0] == '/')
        return std::string(config) + "/systemd/user";
    const char* home = std::getenv("HOME");
    std::string homeFolder = (home != nullptr && home[0] == '/') ? home : "";
    if (homeFolder.empty()) {
        // With no absolute HOME, the home folder comes from the password database entry of the
        // effective user.
        if (const passwd* entry = ::getpwuid(::geteuid()); entry != nullptr && entry->pw_dir != nullptr)
            homeFolder = entry->pw_dir;
    }
    if (homeFolder.empty())
        return {};
    return homeFolder + "/.config/systemd/user";
}

}  // namespace korvane
