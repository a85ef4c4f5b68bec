/*
 * Parses the text of a registry export or a Wine registry hive into keys and values.
 * ParseRegistryFile turns the raw bytes into text and hands it to a one-shot Parser, which reads
 * line by line. The header fixes the file kind, each key line switches between reading and
 * skipping, and each value line stores into the current key. Keys and value names are indexed in
 * ASCII lower case, so lookups ignore case. Only text values keep their contents; other values
 * record just their type, which ReadString uses to reject them.
 */
#include "RegistryFile.h"

#include <optional>

#include "AsciiText.h"
#include "ProfileValues.h"
#include "RegistryText.h"
#include "Trim.h"
#include "Utf16.h"

namespace korvane {

namespace {

constexpr std::string_view kRegedit4 = "REGEDIT4";
constexpr std::string_view kRegedit5 = "Windows Registry Editor Version 5.00";
constexpr std::string_view kWineHive = "WINE REGISTRY Version 2";

// Reads a number of up to `maxDigits` digits of `base` from the front of `text`; nothing when none is there.
std::optional<unsigned> TakeNumber(std::string_view& text, unsigned base, std::size_t maxDigits) {
    // Every base reads its digits through HexDigitValue and stops at the first one not below the
    // base: base 8 on "129" takes "12", giving 10, and leaves "9".
    unsigned value = 0;
    std::size_t used = 0;
    while (used < maxDigits && used < text.size()) {
        const int digit = HexDigitValue(text[used]);
        if (digit < 0 || static_cast<unsigned>(digit) >= base)
            break;
        value = value * base + static_cast<unsigned>(digit);
        ++used;
    }
    if (used == 0)
        return std::nullopt;
    text.remove_prefix(used);
    return value;
}

std::string StripTrailingNuls(std::string text) {
    // Removes every trailing NUL, so a terminator stored in hex string data does not end up in the
    // text.
    while (!text.empty() && text.back() == '\0')
        text.pop_back();
    return text;
}

// Holds a view of the text and moves its result out of run, so each Parser is run once.
class Parser {
public:
    Parser(std::string_view text, const RegistryKeyFilter& wanted) : text_(text), wanted_(wanted) {}

    RegistryFile run() {
        std::string_view header;
        // A text without a single line is rejected before the header test.
        if (!nextLine(header))
            throw RegistryFormatError("the file is empty");
        header = TrimBlanks(header);
        if (header == kRegedit4) {
            file_.kind = RegistryFile::Kind::Regedit4;
        } else if (header == kRegedit5) {
            file_.kind = RegistryFile::Kind::Regedit5;
        } else if (header == kWineHive) {
            file_.kind = RegistryFile::Kind::WineHive;
        } else {
            fail(
                "the file starts with neither \"REGEDIT4\", \"Windows Registry Editor Version 5.00\" nor \"" +
                std::string(kWineHive) + "\", so it is no registry file");
        }
        std::string_view line;
        while (nextLine(line)) {
            line = TrimBlanks(line);
            // Blank lines and ";" comments are skipped in every state.
            if (line.empty() || line.front() == ';')
                continue;
            if (line.front() == '#' && wine())
                continue;  // the hive's own notes: times, architecture, classes, links
            if (line.front() == '[') {
                keyLine(line);
            } else if (state_ == State::Reading) {
                valueLine(line);
            } else if (state_ == State::BeforeFirstKey) {
                fail("a line before the first key: " + Shown(line));
            }
        }
        return std::move(file_);
    }

private:
    enum class State { BeforeFirstKey, Reading, Skipping };

    bool wine() const { return file_.kind == RegistryFile::Kind::WineHive; }

    static std::string Shown(std::string_view line) {
        constexpr std::size_t kShown = 60;
        // A 75-character line shows its first 60 characters followed by "...".
        return "\"" + std::string(line.substr(0, kShown)) + (line.size() > kShown ? "...\"" : "\"");
    }

    [[noreturn]] void fail(const std::string& why) const {
        throw RegistryFormatError("line " + std::to_string(lineNumber_) + ": " + why);
    }

    // Accepts "\r\n", "\n" and a lone "\r" as line ends. The last line needs none, and a final
    // line end adds no empty line. lineNumber_ also counts continuation lines of binary data, so
    // errors name the line actually read.
    bool nextLine(std::string_view& line) {
        if (position_ >= text_.size())
            return false;
        const std::size_t end = text_.find_first_of("\r\n", position_);
        const std::size_t stop = end == std::string_view::npos ? text_.size() : end;
        line = text_.substr(position_, stop - position_);
        position_ = stop;
        if (position_ < text_.size() && text_[position_] == '\r')
            ++position_;
        if (position_ < text_.size() && text_[position_] == '\n')
            ++position_;
        ++lineNumber_;
        return true;
    }

    void keyLine(std::string_view line) {
        std::string path;
        bool deleted = false;
        if (wine()) {
            // A hive key name is unescaped up to the first unescaped "]", optionally followed by a
            // decimal time of up to 20 digits.
            std::string_view rest = line.substr(1);
            path = unescape(rest, ']');
            rest = TrimBlanks(rest);
            if (!rest.empty() && !TakeNumber(rest, 10, 20))
                fail("a key followed by something else than its time: " + Shown(line));
        } else {
            // The last "]" closes an export key, so a "]" inside the name is kept.
            const std::size_t close = line.rfind(']');
            if (close == std::string_view::npos)
                fail("a key without its closing \"]\": " + Shown(line));
            std::string_view inside = line.substr(1, close - 1);
            // A leading "-" marks the key for deletion.
            if (!inside.empty() && inside.front() == '-') {
                deleted = true;
                inside.remove_prefix(1);
            }
            path = std::string(inside);
        }
        if (path.empty())
            fail("a key without a name");
        const std::string id = ToAsciiLower(path);
        if (deleted) {
            // Removes only the key with exactly this path, ignoring case. Keys below it stay, and
            // deleting a key not read yet is no error.
            file_.keys.erase(id);
            state_ = State::Skipping;
            return;
        }
        if (!wanted_(path)) {
            state_ = State::Skipping;
            return;
        }
        // A repeated section reuses the existing entry, which keeps the first spelling of the path
        // and gains or replaces values.
        current_ = &file_.keys.try_emplace(id, path).first->second;
        state_ = State::Reading;
    }

    void valueLine(std::string_view line) {
        std::string name;
        std::string_view rest = line;
        // The line is never empty here, since run skips empty lines. "@" stands for the default
        // value, whose name is empty.
        if (rest.front() == '@') {
            rest.remove_prefix(1);
        } else if (rest.front() == '"') {
            rest.remove_prefix(1);
            name = unescape(rest, '"');
        } else {
            fail("a line that is no key, value or comment: " + Shown(line));
        }
        rest = TrimBlanks(rest);
        if (rest.empty() || rest.front() != '=')
            fail("a value name without \"=\": " + Shown(line));
        rest = TrimBlanks(rest.substr(1));
        // "-" deletes the value instead of setting one.
        if (rest == "-") {
            current_->erase(name);
            return;
        }
        current_->set(name, value(rest, line));
    }

    RegistryValue value(std::string_view rest, std::string_view line) {
        RegistryValue v;
        if (!rest.empty() && rest.front() == '"') {
            rest.remove_prefix(1);
            v.text = unescape(rest, '"');
            expectEnd(rest, line);
            return v;
        }
        if (rest.starts_with("dword:")) {
            rest.remove_prefix(6);
            // The digits are only checked; the number itself is not kept.
            if (!TakeNumber(rest, 16, 8))
                fail("a number without its digits: " + Shown(line));
            expectEnd(rest, line);
            v.type = RegistryValueType::DWord;
            return v;
        }
        if (wine() && rest.starts_with("str(")) {
            rest.remove_prefix(4);
            const auto kind = TakeNumber(rest, 16, 8);
            if (!kind || !rest.starts_with("):\""))
                fail("a text of unknown form: " + Shown(line));
            rest.remove_prefix(3);
            v.text = unescape(rest, '"');
            expectEnd(rest, line);
            // A hive text whose type number is not a text type keeps its type but loses its
            // contents.
            v.type = StringType(*kind);
            if (v.type != RegistryValueType::String && v.type != RegistryValueType::ExpandString)
                v.text.clear();
            return v;
        }
        if (rest.starts_with("hex:")) {
            rest.remove_prefix(4);
            // Plain binary bytes are read only to check their syntax and are then dropped.
            hexBytes(rest);
            v.type = RegistryValueType::Binary;
            return v;
        }
        if (rest.starts_with("hex(")) {
            rest.remove_prefix(4);
            const auto kind = TakeNumber(rest, 16, 8);
            if (!kind || !rest.starts_with("):"))
                fail("binary data of unknown form: " + Shown(line));
            rest.remove_prefix(2);
            const std::string bytes = hexBytes(rest);
            v.type = StringType(*kind);
            // Version 5 exports and Wine hives have such text decoded as UTF-16LE. REGEDIT4 bytes
            // are taken as UTF-8 when they form valid UTF-8, otherwise as Windows-1252.
            if (v.type == RegistryValueType::String || v.type == RegistryValueType::ExpandString)
                v.text = StripTrailingNuls(file_.kind != RegistryFile::Kind::Regedit4 ? Utf16LeToUtf8(bytes)
                                           : IsUtf8(bytes)                            ? bytes
                                                                                      : Cp1252ToUtf8(bytes));
            return v;
        }
        // fail never returns, so no value follows.
        fail("a value of unknown form: " + Shown(line));
    }

    static RegistryValueType StringType(unsigned kind) {
        switch (kind) {
            case 1:
                return RegistryValueType::String;
            case 2:
                return RegistryValueType::ExpandString;
            case 3:
                return RegistryValueType::Binary;
            case 4:
                return RegistryValueType::DWord;
            case 7:
                return RegistryValueType::MultiString;
            // Any other number, such as the 11 of hex(b), becomes Other.
            default:
                return RegistryValueType::Other;
        }
    }

    void expectEnd(std::string_view rest, std::string_view line) const {
        if (!TrimBlanks(rest).empty())
            fail("something after the value: " + Shown(line));
    }

    // The comma-separated bytes of binary data; a line ending in "\" goes on in the next line.
    std::string hexBytes(std::string_view rest) {
        // Continuation lines are read with nextLine directly, so a comment or blank line inside
        // binary data is not skipped. A trailing comma is accepted: "01,02,\" followed by "03"
        // gives three bytes.
        std::string bytes;
        for (;;) {
            rest = TrimBlanks(rest);
            const bool continues = !rest.empty() && rest.back() == '\\';
            if (continues)
                rest.remove_suffix(1);
            while (!(rest = TrimBlanks(rest)).empty()) {
                const auto byte = TakeNumber(rest, 16, 2);
                if (!byte)
                    fail("binary data with something else than hexadecimal bytes");
                bytes += static_cast<char>(*byte);
                rest = TrimBlanks(rest);
                if (!rest.empty()) {
                    if (rest.front() != ',')
                        fail("binary data whose bytes are not separated by commas");
                    rest.remove_prefix(1);
                }
            }
            if (!continues)
                return bytes;
            if (!nextLine(rest))
                fail("binary data that goes on past the end of the file");
        }
    }

    // A quoted text up to its unescaped `terminator`, which is taken from `rest` too. In an export only
    // "\\" and "\"" are escapes; a Wine hive also escapes control characters and every character beyond
    // ASCII as its UTF-16 code unit.
    std::string unescape(std::string_view& rest, char terminator) {
        if (!wine()) {
            std::string out;
            for (std::size_t i = 0; i < rest.size(); ++i) {
                const char c = rest[i];
                if (c == terminator) {
                    rest.remove_prefix(i + 1);
                    return out;
                }
                // A backslash before any other character is copied as it stands.
                if (c == '\\' && i + 1 < rest.size() && (rest[i + 1] == '\\' || rest[i + 1] == '"')) {
                    out += rest[++i];
                    continue;
                }
                out += c;
            }
            fail(std::string("a text without its closing \"") + terminator + "\"");
        }
        Utf16Units units;
        std::size_t literal = 0;  // start of the text not yet taken
        for (std::size_t i = 0; i < rest.size();) {
            const char c = rest[i];
            if (c != terminator && c != '\\') {
                ++i;
                continue;
            }
            // Literal runs go in as text and each escape as one UTF-16 code unit.
            units.appendText(rest.substr(literal, i - literal));
            if (c == terminator) {
                rest.remove_prefix(i + 1);
                return units.utf8();
            }
            std::string_view escape = rest.substr(i + 1);
            if (escape.empty())
                break;
            units.append(WineEscape(escape));
            // After \x with four hex digits, i lands 6 past the backslash.
            i = rest.size() - escape.size();
            literal = i;
        }
        fail(std::string("a text without its closing \"") + terminator + "\"");
    }

    // One escape after its backslash; takes what it uses from `escape`.
    static char16_t WineEscape(std::string_view& escape) {
        const char c = escape.front();
        if (c == 'x') {
            std::string_view digits = escape.substr(1);
            if (const auto unit = TakeNumber(digits, 16, 4)) {
                escape = digits;
                return static_cast<char16_t>(*unit);
            }
        } else if (c >= '0' && c <= '7') {
            if (const auto unit = TakeNumber(escape, 8, 3))
                return static_cast<char16_t>(*unit);
        }
        escape.remove_prefix(1);
        switch (c) {
            case 'a':
                return 7;
            case 'b':
                return 8;
            case 't':
                return 9;
            case 'n':
                return 10;
            case 'v':
                return 11;
            case 'f':
                return 12;
            case 'r':
                return 13;
            case 'e':
                return 27;
            default:
                return static_cast<unsigned char>(c);
        }
    }

    // Points into the string that ParseRegistryFile keeps alive for the whole run.
    std::string_view text_;
    const RegistryKeyFilter& wanted_;
    std::size_t position_ = 0;
    std::size_t lineNumber_ = 0;
    RegistryFile file_;
    State state_ = State::BeforeFirstKey;
    // Set by keyLine whenever it enters Reading and used only in that state.
    RegistryKey* current_ = nullptr;
};

// Names a value's type for the error thrown by ReadString.
const char* TypeName(RegistryValueType type) {
    switch (type) {
        case RegistryValueType::String:
        case RegistryValueType::ExpandString:
            return "text";
        case RegistryValueType::MultiString:
            return "list of texts";
        case RegistryValueType::DWord:
            return "number";
        case RegistryValueType::Binary:
            return "binary data";
        case RegistryValueType::Other:
            break;
    }
    return "data of another type";
}

}  // namespace

void RegistryKey::set(std::string_view name, RegistryValue value) {
    // A later value of the same name, in any case, replaces the earlier one.
    values_[ToAsciiLower(name)] = std::move(value);
}

void RegistryKey::erase(std::string_view name) {
    values_.erase(ToAsciiLower(name));
}

std::string RegistryKey::ReadString(std::string_view name) const {
    const auto found = values_.find(ToAsciiLower(name));
    // A missing value reads as an empty text, the same as an empty one.
    if (found == values_.end())
        return {};
    const RegistryValue& value = found->second;
    // Any non-text value throws, naming the key's path as first read.
    if (value.type != RegistryValueType::String && value.type != RegistryValueType::ExpandString) {
        throw RegistryTypeError("The value \"" + std::string(name) + "\" of the key " + path_ + " is " +
                                TypeName(value.type) + ", not a text.");
    }
    return value.text;
}

const RegistryKey* RegistryFile::find(std::string_view path) const {
    const auto found = keys.find(ToAsciiLower(path));
    // Null for a key that was never read, was deleted, or was filtered out.
    return found == keys.end() ? nullptr : &found->second;
}

RegistryFile ParseRegistryFile(std::string_view bytes, const RegistryKeyFilter& wanted) {
    // The converted text must outlive the parser, which keeps only a view of it.
    const std::string text = RegistryFileText(bytes);
    return Parser(text, wanted).run();
}

}  // namespace korvane
