// Any bytes as a settings file: parsing never fails, and what it yields survives writing and reading again.
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "IniDocument.h"

namespace {

constexpr std::string_view kCasedPrefix = "AC: ";

void Require(bool condition) {
    if (!condition)
        std::abort();
}

// Every section, key and value that `a` shows, `b` shows the same.
void RequireSameContent(const korvane::IniDocument& a, const korvane::IniDocument& b) {
    Require(a.SectionNames() == b.SectionNames());
    for (const std::string& section : a.SectionNames()) {
        Require(a.KeyNames(section) == b.KeyNames(section));
        for (const std::string& key : a.KeyNames(section))
            Require(a.Value(section, key) == b.Value(section, key));
    }
}

korvane::IniDocument Reread(const korvane::IniDocument& doc, bool casedPrefix) {
    korvane::IniDocument reread = korvane::IniDocument::Parse(doc.Serialize());
    if (casedPrefix)
        reread.TellApartByCaseOf(kCasedPrefix);
    return reread;
}

// The name in another mix of letter case, which still names the same section or key.
std::string OtherCase(std::string name, unsigned pattern) {
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (((pattern >> (i % 8)) & 1) == 0)
            continue;
        if (c >= 'a' && c <= 'z')
            name[i] = static_cast<char>(c - 'a' + 'A');
        else if (c >= 'A' && c <= 'Z')
            name[i] = static_cast<char>(c - 'A' + 'a');
    }
    return name;
}

// Edits that the input's bytes choose, on sections and keys the document has or on new ones. Each one reads
// back at once, and in the end the document reads as its own bytes read afresh, the sections and keys that
// were edited included, so its lookups followed every change.
void EditAsTheBytesSay(std::string_view bytes) {
    const bool casedPrefix = !bytes.empty() && (bytes.back() & 1) != 0;
    korvane::IniDocument doc = korvane::IniDocument::Parse(bytes);
    if (casedPrefix)
        doc.TellApartByCaseOf(kCasedPrefix);
    std::vector<std::pair<std::string, std::string>> edited;
    for (std::size_t i = 0; i + 1 < bytes.size() && i < 16; i += 2) {
        const auto op = static_cast<unsigned char>(bytes[i]);
        const auto pick = static_cast<unsigned char>(bytes[i + 1]);
        const std::vector<std::string> sections = doc.SectionNames();
        const std::string section = pick % 5 == 0 || sections.empty()
                                        ? "New" + std::to_string(pick % 3)
                                        : OtherCase(sections[pick % sections.size()], op);
        const std::vector<std::string> keys = doc.KeyNames(section);
        const std::string key = op % 3 == 0 || keys.empty() ? "K" + std::to_string(op % 4)
                                                            : OtherCase(keys[op % keys.size()], pick);
        // Every name the document lists can be written again: no edit here is refused.
        switch (op % 4) {
            case 0:
            case 1:
                doc.SetValue(section, key, std::to_string(i));
                Require(doc.Value(section, key) == std::to_string(i));
                break;
            case 2:
                doc.DeleteKey(section, key);
                Require(doc.Value(section, key) == std::nullopt);
                break;
            default:
                doc.EraseSection(section);
                Require(doc.Value(section, key) == std::nullopt);
                break;
        }
        edited.emplace_back(section, key);
    }
    const korvane::IniDocument reread = Reread(doc, casedPrefix);
    RequireSameContent(doc, reread);
    for (const auto& [section, key] : edited) {
        Require(doc.KeyNames(section) == reread.KeyNames(section));
        Require(doc.Value(section, key) == reread.Value(section, key));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    korvane::IniDocument doc = korvane::IniDocument::Parse(bytes);
    const std::string written = doc.Serialize();
    const korvane::IniDocument reread = korvane::IniDocument::Parse(written);
    RequireSameContent(doc, reread);
    Require(reread.Serialize() == written);

    // A change made with a piece of the input reads back exactly, or is refused without a trace.
    const std::string_view piece = bytes.substr(0, std::min<std::size_t>(bytes.size(), 24));
    const std::string section = doc.SectionNames().empty() ? std::string(piece) : doc.SectionNames().front();
    try {
        doc.SetValue(section, "Key", piece);
        Require(korvane::IniDocument::Parse(doc.Serialize()).Value(section, "Key") == std::string(piece));
    } catch (const std::invalid_argument&) {
        Require(doc.Serialize() == written);
    }
    doc.EraseSection(section);
    Require(korvane::IniDocument::Parse(doc.Serialize()).Value(section, "Key") == std::nullopt);

    EditAsTheBytesSay(bytes);
    return 0;
}
