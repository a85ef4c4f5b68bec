// Reading regedit exports and Wine hives: values, encodings, escapes, and damaged files.
#include <gtest/gtest.h>

#include "RegistryFile.h"
#include "RegistryFixtures.h"

namespace korvane {
namespace {

// A filter that accepts every key path, so each key of the parsed file is kept and its values can
// be read.
const RegistryKeyFilter kEverything = [](std::string_view) { return true; };

// Looks a key up through RegistryFile::find and throws when it is absent, so a missing key fails
// the test with its path in the message rather than through a null dereference.
const RegistryKey& Key(const RegistryFile& file, std::string_view path) {
    const RegistryKey* key = file.find(path);
    if (key == nullptr)
        throw std::runtime_error("no key " + std::string(path));
    return *key;
}

// A REGEDIT4 export is read as code page 1252 and its strings come out as UTF-8. Value names match
// in any case, the default value "@" is read by the empty name, an absent value reads as empty
// text, and a dword read as text throws.
TEST(RegistryFile, Regedit4InTheWindowsCodePage) {
    const RegistryFile file = ParseRegistryFile(
        "REGEDIT4\r\n\r\n"
        "; a comment\r\n"
        "[HKEY_CURRENT_USER\\Software\\Ostrakin Software\\Velmora]\r\n"
        "\"1Name\"=\"K\xE4nto \x80\"\r\n"  // code page 1252: a-umlaut and the euro sign
        "\"1Path\"=\"C:\\\\Mail\\\\\"\r\n"
        "\"1Quote\"=\"say \\\"hi\\\"\"\r\n"
        "\"1Port\"=dword:00000019\r\n"
        "\"1Expand\"=hex(2):61,62,00\r\n"
        "@=\"default\"\r\n",
        kEverything);
    EXPECT_EQ(file.kind, RegistryFile::Kind::Regedit4);
    // The path is written all in lower case while the file spells it in mixed case, so this lookup
    // depends on find ignoring case.
    const RegistryKey& key = Key(file, "hkey_current_user\\software\\ostrakin software\\velmora");
    EXPECT_EQ(key.ReadString("1Name"), "K\xC3\xA4nto \xE2\x82\xAC");
    EXPECT_EQ(key.ReadString("1path"), "C:\\Mail\\") << "names match in any case";
    EXPECT_EQ(key.ReadString("1Quote"), "say \"hi\"");
    // In REGEDIT4, hex(2) bytes are single-byte characters, so 61,62,00 reads as "ab" with the
    // closing zero dropped.
    EXPECT_EQ(key.ReadString("1Expand"), "ab");
    EXPECT_EQ(key.ReadString(""), "default");
    // Only a value that is present but of another type throws; a value that is not there at all
    // gives empty text.
    EXPECT_EQ(key.ReadString("missing"), "");
    EXPECT_THROW(key.ReadString("1Port"), RegistryTypeError);
}

// A version 5 export in UTF-16 with a byte order mark. "=-" removes a value read before it, a
// trailing backslash carries hex data on to the next line, a key header given twice merges both
// sets of values, and "[-...]" removes a key read earlier.
TEST(RegistryFile, Version5InUtf16) {
    const RegistryFile file =
        ParseRegistryFile(test::Utf16Export(u"Windows Registry Editor Version 5.00\r\n\r\n"
                                            u"[HKEY_LOCAL_MACHINE\\SOFTWARE\\Ostrakin Software\\Velmora]\r\n"
                                            u"\"1Name\"=\"Konto \u00e4\u20ac\"\r\n"
                                            u"\"1Gone\"=\"x\"\r\n"
                                            u"\"1Gone\"=-\r\n"
                                            u"\"1Expand\"=hex(2):25,00,48,00,\\\r\n"
                                            u"  4f,00,00,00\r\n"
                                            u"\"1List\"=hex(7):61,00,00,00,00,00\r\n"
                                            u"\"1Bytes\"=hex:01,02\r\n"
                                            u"\r\n"
                                            u"[HKEY_LOCAL_MACHINE\\SOFTWARE\\Ostrakin Software\\Velmora]\r\n"
                                            u"\"2Name\"=\"merged\"\r\n"
                                            u"[HKEY_LOCAL_MACHINE\\SOFTWARE\\Old]\r\n"
                                            u"\"x\"=\"y\"\r\n"
                                            u"[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Old]\r\n"),
                          kEverything);
    EXPECT_EQ(file.kind, RegistryFile::Kind::Regedit5);
    // SOFTWARE is spelled here in a different case from the file, again relying on the case-blind
    // lookup.
    const RegistryKey& key = Key(file, "HKEY_LOCAL_MACHINE\\Software\\Ostrakin Software\\Velmora");
    EXPECT_EQ(key.ReadString("1Name"), "Konto \xC3\xA4\xE2\x82\xAC");
    EXPECT_EQ(key.ReadString("1Gone"), "");
    // In version 5, hex(2) bytes are UTF-16 little-endian: 25,00 then 48,00 then 4f,00 give three
    // characters and 00,00 ends the text, with the continued line joined first.
    EXPECT_EQ(key.ReadString("1Expand"), "%HO");
    EXPECT_EQ(key.ReadString("2Name"), "merged") << "a key named twice holds the values of both";
    // hex(7) and plain hex are not text, so ReadString refuses them instead of converting them.
    EXPECT_THROW(key.ReadString("1List"), RegistryTypeError);
    EXPECT_THROW(key.ReadString("1Bytes"), RegistryTypeError);
    EXPECT_EQ(file.find("HKEY_LOCAL_MACHINE\\SOFTWARE\\Old"), nullptr) << "a removed key";
}

// A Wine hive: doubled backslashes in the key header, a number after the header, "#" lines inside
// a key, \x escapes of UTF-16 units, str(2) for an expandable string, and C-style and octal
// escapes.
TEST(RegistryFile, WineHive) {
    const RegistryFile file = ParseRegistryFile(
        "WINE REGISTRY Version 2\n"
        ";; All keys relative to \\\\User\\\\S-1-5-21-0-0-0-1000\n"
        "\n"
        "#arch=win32\n"
        "\n"
        "[Software\\\\Ostrakin Software\\\\Velmora] 1700000000\n"
        "#time=1da0b2c3d4e5f60\n"
        "\"1Name\"=\"K\\x00e4nto\\x20ac\"\n"
        "\"1Server\"=str(2):\"%HOST%\"\n"
        "\"1Username\"=\"a\\\\b\\\"c\\td\"\n"
        "\"1Port\"=dword:00000019\n"
        "\"1Emoji\"=\"\\xd83d\\xde00\"\n"
        "\"1Octal\"=\"\\101\\0\"\n",
        kEverything);
    EXPECT_EQ(file.kind, RegistryFile::Kind::WineHive);
    // The path uses single backslashes; the doubled ones in the header are unescaped when the file
    // is read.
    const RegistryKey& key = Key(file, "Software\\Ostrakin Software\\Velmora");
    EXPECT_EQ(key.ReadString("1Name"), "K\xC3\xA4nto\xE2\x82\xAC");
    EXPECT_EQ(key.ReadString("1Server"), "%HOST%");
    EXPECT_EQ(key.ReadString("1Username"), "a\\b\"c\td");
    // The two \x units form a surrogate pair, which is joined into one code point and written as
    // four UTF-8 bytes.
    EXPECT_EQ(key.ReadString("1Emoji"), "\xF0\x9F\x98\x80");
    // \101 is octal and \0 is a zero character that stays inside the text, so the expected string
    // is built with an explicit length of 2.
    EXPECT_EQ(key.ReadString("1Octal"), std::string("A\0", 2));
    EXPECT_THROW(key.ReadString("1Port"), RegistryTypeError);
}

// The message quotes the value name, gives the key path as the file wrote it, and names the type
// that was found.
TEST(RegistryFile, TypeErrorNamesValueAndKey) {
    const RegistryFile file =
        ParseRegistryFile("REGEDIT4\n[HKEY_CURRENT_USER\\Velmora]\n\"3Port\"=dword:00000019\n", kEverything);
    try {
        Key(file, "HKEY_CURRENT_USER\\Velmora").ReadString("3Port");
        FAIL() << "no error";
    } catch (const RegistryTypeError& e) {
        EXPECT_STREQ(e.what(),
                     "The value \"3Port\" of the key HKEY_CURRENT_USER\\Velmora is number, not a text.");
    }
}

// Each damaged input must throw RegistryFormatError whose message begins with the line number and
// the reason. A dword takes at most eight digits, so a ninth is reported as something after the
// value, and "#" lines are refused in a regedit export.
TEST(RegistryFile, DamagedFilesAreRefusedWithTheirLine) {
    const struct {
        const char* name;
        std::string bytes;
        std::string message;
    } cases[] = {
        {"empty", "", "the file is empty"},
        {"another kind of file", "[Velmora]\r\n1Server=a\r\n", "line 1: the file starts with neither"},
        {"a binary file",
         std::string("\x7F"
                     "ELF\x02\x01\x01\0\0",
                     9),
         "line 1: the file starts with neither"},
        {"a value before any key", "REGEDIT4\n\"a\"=\"b\"\n", "line 2: a line before the first key"},
        {"an unclosed text", "REGEDIT4\n[HKCU\\K]\n\"a\"=\"b\n", "line 3: a text without its closing"},
        {"an unclosed name", "REGEDIT4\n[HKCU\\K]\n\"a=1\n", "line 3: a text without its closing"},
        {"no equals sign", "REGEDIT4\n[HKCU\\K]\n\"a\" \"b\"\n", "line 3: a value name without \"=\""},
        {"a value of unknown form", "REGEDIT4\n[HKCU\\K]\n\"a\"=qword:1\n",
         "line 3: a value of unknown form"},
        {"text after a value", "REGEDIT4\n[HKCU\\K]\n\"a\"=\"b\" c\n", "line 3: something after the value"},
        {"a number without digits", "REGEDIT4\n[HKCU\\K]\n\"a\"=dword:\n", "line 3: a number without"},
        {"a number too long", "REGEDIT4\n[HKCU\\K]\n\"a\"=dword:123456789\n", "line 3: something after"},
        {"bytes that are not hexadecimal", "REGEDIT4\n[HKCU\\K]\n\"a\"=hex:zz\n", "line 3: binary data with"},
        {"bytes without commas", "REGEDIT4\n[HKCU\\K]\n\"a\"=hex:01 02\n", "line 3: binary data whose"},
        {"data going past the end", "REGEDIT4\n[HKCU\\K]\n\"a\"=hex:01,\\\n",
         "line 3: binary data that goes on"},
        {"a key without its bracket", "REGEDIT4\n[HKCU\\K\n", "line 2: a key without its closing"},
        {"an empty key", "REGEDIT4\n[]\n", "line 2: a key without a name"},
        {"a stray line", "REGEDIT4\n[HKCU\\K]\nnonsense\n", "line 3: a line that is no key"},
        {"a hash line in an export", "REGEDIT4\n[HKCU\\K]\n#time=1\n", "line 3: a line that is no key"},
        {"a Wine key followed by no time", "WINE REGISTRY Version 2\n[K] x\n", "line 2: a key followed by"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            ParseRegistryFile(c.bytes, kEverything);
            ADD_FAILURE() << "accepted";
        } catch (const RegistryFormatError& e) {
            // rfind(prefix, 0) returns 0 only when the message starts with the prefix, so only the
            // opening words are compared.
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
}

// A whole exported hive holds much that is of no interest; only the wanted keys' values are read.
TEST(RegistryFile, UnwantedKeysArePassedOver) {
    // Only paths ending in Velmora are wanted. The Other key's unusual hex type and its qword
    // line, a form that refuses the file under a wanted key, are passed over without error.
    const RegistryKeyFilter onlyVelmora = [](std::string_view path) { return path.ends_with("Velmora"); };
    const RegistryFile file = ParseRegistryFile(
        "REGEDIT4\n"
        "[HKEY_CURRENT_USER\\Software\\Other]\n"
        "\"odd\"=hex(100000):01,\\\n"
        "  02\n"
        "\"stranger\"=qword:5\n"
        "[HKEY_CURRENT_USER\\Software\\Ostrakin Software\\Velmora]\n"
        "\"1Name\"=\"a\"\n",
        onlyVelmora);
    // The unwanted key is not kept at all, so only one key is in file.keys.
    EXPECT_EQ(file.keys.size(), 1u);
    EXPECT_EQ(Key(file, "HKEY_CURRENT_USER\\Software\\Ostrakin Software\\Velmora").ReadString("1Name"), "a");
}

// UTF-8 with or without a byte order mark, CR, LF or CRLF line ends, a last line without an end,
// and blanks or tabs around lines and around "=" all give the same value.
TEST(RegistryFile, Utf8ExportsAndLineEnds) {
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"UTF-8 with a byte order mark", "\xEF\xBB\xBFREGEDIT4\r\n[HKCU\\K]\r\n\"a\"=\"\xC3\xA4\"\r\n"},
        {"UTF-8 without one, LF ends", "REGEDIT4\n[HKCU\\K]\n\"a\"=\"\xC3\xA4\"\n"},
        {"CR ends, no end at the last line", "REGEDIT4\r[HKCU\\K]\r\"a\"=\"\xC3\xA4\""},
        {"blanks around", "  REGEDIT4  \n  [HKCU\\K]  \n\t\"a\" = \"\xC3\xA4\"\t\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Key(ParseRegistryFile(c.bytes, kEverything), "HKCU\\K").ReadString("a"), "\xC3\xA4");
    }
}

}  // namespace
}  // namespace korvane
