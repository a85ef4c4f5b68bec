// Where the other product's key is found: the roots of an export, the hives of a Wine prefix, and the
// files the user may choose.
#include <gtest/gtest.h>

#include "RegistryFixtures.h"
#include "RegistrySource.h"
#include "TempDir.h"

namespace korvane {
namespace {

using test::TempDir;

// Parses the text with IsVelmoraKeyPath as the filter, so only the product's keys are kept, and
// wraps the result as a source read from an export.
RegistrySource Export(const std::string& text) {
    return RegistrySource::FromExport(ParseRegistryFile(text, IsVelmoraKeyPath));
}

std::string FirstName(const RegistrySource& source, RegistryRoot root) {
    const RegistryKey* key = source.OpenKey(root);
    return key == nullptr ? "<none>" : key->ReadString("1Name");
}

// For each export body, the test checks which key each root opens and whether HasVelmoraSettings
// sees settings under it. The machine root also looks under Wow6432Node, which wins over a plain
// key without a first account, and HKCU is accepted for HKEY_CURRENT_USER.
TEST(RegistrySource, RootsOfAnExport) {
    const struct {
        const char* name;
        std::string body;
        std::string user, machine;
        bool userHas, machineHas;
    } cases[] = {
        {"both roots",
         "[HKEY_CURRENT_USER\\Software\\Ostrakin Software\\Velmora]\n\"1Name\"=\"cu\"\n"
         "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Ostrakin Software\\Velmora]\n\"1Name\"=\"lm\"\n",
         "cu", "lm", true, true},
        {"the machine's under Wow6432Node",
         "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\Ostrakin Software\\Velmora]\n\"1Name\"=\"wow\"\n",
         "<none>", "wow", false, true},
        {"an empty plain key gives way to Wow6432Node",
         "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Ostrakin Software\\Velmora]\n\"2Name\"=\"x\"\n"
         "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\Ostrakin Software\\Velmora]\n\"1Name\"=\"wow\"\n",
         "<none>", "wow", false, true},
        {"a key without a first account",
         "[HKEY_CURRENT_USER\\Software\\Ostrakin Software\\Velmora]\n\"1Name\"=\"\"\n\"2Name\"=\"b\"\n", "",
         "<none>", false, false},
        {"short root names", "[HKCU\\Software\\Ostrakin Software\\Velmora]\n\"1Name\"=\"cu\"\n", "cu",
         "<none>", true, false},
        {"other keys only", "[HKEY_CURRENT_USER\\Software\\Ostrakin Software\\Other]\n\"1Name\"=\"x\"\n",
         "<none>", "<none>", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each body gets the REGEDIT4 header in front of it.
        const RegistrySource source = Export("REGEDIT4\n" + c.body);
        EXPECT_EQ(FirstName(source, RegistryRoot::CurrentUser), c.user);
        EXPECT_EQ(FirstName(source, RegistryRoot::LocalMachine), c.machine);
        // In the case of the key whose 1Name is empty, OpenKey still finds the key but
        // HasVelmoraSettings is false, so settings need a non-empty first name, not just the key.
        EXPECT_EQ(HasVelmoraSettings(source, RegistryRoot::CurrentUser), c.userHas);
        EXPECT_EQ(HasVelmoraSettings(source, RegistryRoot::LocalMachine), c.machineHas);
    }
}

// A Wine user hive whose header says its keys are relative to the user, so its Software key
// answers for the current user root.
const std::string kUserHive =
    "WINE REGISTRY Version 2\n;; All keys relative to \\\\User\\\\S-1-5-21-0-0-0-1000\n\n"
    "[Software\\\\Ostrakin Software\\\\Velmora] 1700000000\n\"1Name\"=\"from user.reg\"\n";
// A Wine machine hive with the key under Wow6432Node, relative to the machine.
const std::string kSystemHive =
    "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n#arch=win64\n\n"
    "[Software\\\\Wow6432Node\\\\Ostrakin Software\\\\Velmora] 1700000000\n\"1Name\"=\"from system.reg\"\n";

TEST(RegistrySource, ChosenFiles) {
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;
        std::string chosen;
        std::string user, machine;
    } cases[] = {
        {"a version 5 export",
         {{"velmora.reg", test::Utf16Export(u"Windows Registry Editor Version 5.00\r\n\r\n"
                                            u"[HKEY_CURRENT_USER\\Software\\Ostrakin Software\\Velmora]\r\n"
                                            u"\"1Name\"=\"export\"\r\n")}},
         "velmora.reg",
         "export",
         "<none>"},
        {"a prefix's user hive brings its machine hive",
         {{"user.reg", kUserHive}, {"system.reg", kSystemHive}},
         "user.reg",
         "from user.reg",
         "from system.reg"},
        {"and the other way round",
         {{"user.reg", kUserHive}, {"system.reg", kSystemHive}},
         "system.reg",
         "from user.reg",
         "from system.reg"},
        {"a hive without its partner", {{"user.reg", kUserHive}}, "user.reg", "from user.reg", "<none>"},
        {"a copied hive stands alone",
         {{"saved.reg", kUserHive}, {"system.reg", kSystemHive}},
         "saved.reg",
         "from user.reg",
         "<none>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        for (const auto& [name, bytes] : c.files)
            dir.write(name, bytes);
        // OpenRegistrySource decides what to load from the file's content and, for hives, from the
        // file's name.
        const RegistrySource source = OpenRegistrySource(dir / c.chosen);
        EXPECT_EQ(FirstName(source, RegistryRoot::CurrentUser), c.user);
        EXPECT_EQ(FirstName(source, RegistryRoot::LocalMachine), c.machine);
    }
}

// Each failure is a runtime_error whose message starts with the full path of the file at fault and
// ": ", followed by the reason.
TEST(RegistrySource, FilesThatCannotBeReadAreNamed) {
    TempDir dir;
    dir.write("notes.txt", "Velmora accounts:\n1. smtp.example.org\n");
    dir.write("user.reg", kUserHive);
    // The text on this hive's third line has no closing quote, so the hive fails only when it is
    // loaded as the partner of user.reg.
    dir.write("system.reg",
              "WINE REGISTRY Version 2\n[Software\\\\Ostrakin Software\\\\Velmora]\n\"1Name\"=\"x\n");
    // A directory with a .reg name is reported as "no such file", just like a path that does not
    // exist.
    std::filesystem::create_directory(dir / "folder.reg");
    const struct {
        std::string chosen;
        std::string named;
        std::string why;
    } cases[] = {
        {"notes.txt", "notes.txt", "line 1: the file starts with neither"},
        {"user.reg", "system.reg", "line 3: a text without its closing"},
        {"missing.reg", "missing.reg", "no such file"},
        {"folder.reg", "folder.reg", "no such file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        try {
            OpenRegistrySource(dir / c.chosen);
            ADD_FAILURE() << "opened";
        } catch (const std::runtime_error& e) {
            const std::string message = e.what();
            // The named file can differ from the chosen one: choosing user.reg reports system.reg,
            // whose content is the damaged one.
            EXPECT_EQ(message.rfind((dir / c.named).string() + ": ", 0), 0u) << message;
            EXPECT_NE(message.find(c.why), std::string::npos) << message;
        }
    }
}

// A first name that is no text makes HasVelmoraSettings throw the type error rather than answer
// false.
TEST(RegistrySource, FirstAccountOfAnotherTypeIsAnError) {
    const RegistrySource source = Export(
        "REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Ostrakin Software\\Velmora]\n\"1Name\"=dword:00000001\n");
    EXPECT_THROW(HasVelmoraSettings(source, RegistryRoot::CurrentUser), RegistryTypeError);
}

}  // namespace
}  // namespace korvane
