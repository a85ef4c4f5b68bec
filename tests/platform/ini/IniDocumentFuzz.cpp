// Any bytes as a settings file: parsing never fails, and what it yields survives writing and reading again.
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

#include "IniDocument.h"

namespace {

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
    return 0;
}
