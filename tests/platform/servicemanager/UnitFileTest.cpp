/*
 * Checks the unit text UnitFileText builds and the ExecStart value inside it. That covers the
 * exact bytes for sample program paths, refusal of paths the service manager cannot run, the
 * lingering record and the user's unit folder. Where VerifyUnitFile can set up a service manager,
 * the written unit is also checked by the real manager's own reading. Where it cannot, those tests
 * are skipped rather than failed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>

#include "TempDir.h"
#include "UnitFile.h"
#include "UnitVerdict.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

struct PathCase {
    const char* name;
    std::string folder;     // under the test's folder
    std::string execStart;  // with "<dir>" for the test's folder
};

void PrintTo(const PathCase& c, std::ostream* os) {
    *os << c.name;
}

class ExecStartTest : public ::testing::TestWithParam<PathCase> {
protected:
    test::TempDir temp_;
};

// The bytes, and then the real service manager's own reading of them: it must find exactly this program.
TEST_P(ExecStartTest, NamesExactlyTheProgramForTheServiceManager) {
    const fs::path folder = temp_ / GetParam().folder;
    fs::create_directories(folder);
    // Each case's folder is made under a fresh temporary folder and given a copy of /bin/true, so
    // the path names a real program.
    fs::copy_file("/bin/true", folder / "Korvane_svc");
    const std::string program = (folder / "Korvane_svc").string();

    std::string problem;
    const auto value = ExecStartValue(program, problem);
    ASSERT_TRUE(value) << problem;
    std::string expected = GetParam().execStart;
    // "<dir>" is five characters, replaced by the temporary folder's path. For example, Blanks
    // expects the whole path inside one pair of double quotes, with its blanks kept.
    expected.replace(expected.find("<dir>"), 5, temp_.path().string());
    EXPECT_EQ(*value, expected);

    const auto text = UnitFileText({"KorvaneSVC", "Korvane", program}, problem);
    ASSERT_TRUE(text);
    test::TempDir units;
    const test::UnitVerdict verdict = test::VerifyUnitFile(units.write("KorvaneSVC.service", *text));
    // A missing manager says nothing about the unit itself, so the test is skipped instead of
    // failing.
    if (!verdict.managerCouldRun)
        GTEST_SKIP() << "systemd-analyze cannot set up a service manager here: " << verdict.complaints;
    EXPECT_TRUE(verdict.accepted) << verdict.complaints;
}

// Traced: in Percent each percent sign is doubled, so "100%" becomes "100%%" and "%n%%" becomes
// "%%n%%%%". Dollar signs, separators and non-ASCII letters pass through unchanged inside the
// quotes.
INSTANTIATE_TEST_SUITE_P(
    Paths, ExecStartTest,
    ::testing::Values(PathCase{"Plain", "opt/korvane", "\"<dir>/opt/korvane/Korvane_svc\""},
                      PathCase{"Blanks", "My Programs/Kor vane",
                               "\"<dir>/My Programs/Kor vane/Korvane_svc\""},
                      PathCase{"Percent", "100%/%n%%", "\"<dir>/100%%/%%n%%%%/Korvane_svc\""},
                      PathCase{"Dollar", "$HOME/${USER}$$", "\"<dir>/$HOME/${USER}$$/Korvane_svc\""},
                      PathCase{"Separators", "a;b/@-+!:", "\"<dir>/a;b/@-+!:/Korvane_svc\""},
                      PathCase{"Umlauts", "Programme/Grüße", "\"<dir>/Programme/Grüße/Korvane_svc\""}),
    [](const auto& info) { return std::string(info.param.name); });

// What installing records of lingering is for the removal alone: the service manager reads past it.
TEST(UnitFileText, RecordsThatInstallingTurnedLingeringOnWhereTheManagerReadsPastIt) {
    test::TempDir temp;
    fs::copy_file("/bin/true", temp / "Korvane_svc");
    std::string problem;
    const ServiceDefinition definition{"KorvaneSVC", "Korvane", (temp / "Korvane_svc").string()};
    const auto plain = UnitFileText(definition, problem);
    // The third argument asks for the record. Both texts must still be a notify service, and the
    // one handed to the verifier is the recording text.
    const auto recording = UnitFileText(definition, problem, true);
    ASSERT_TRUE(plain && recording);
    EXPECT_FALSE(RecordsLingeringTurnedOn(*plain));
    EXPECT_TRUE(RecordsLingeringTurnedOn(*recording));
    EXPECT_NE(recording->find("\nType=notify\n"), std::string::npos);
    test::TempDir units;
    const test::UnitVerdict verdict = test::VerifyUnitFile(units.write("KorvaneSVC.service", *recording));
    if (!verdict.managerCouldRun)
        GTEST_SKIP() << "systemd-analyze cannot set up a service manager here: " << verdict.complaints;
    EXPECT_TRUE(verdict.accepted) << verdict.complaints;
}

struct RefusedCase {
    const char* name;
    std::string program;
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

class ExecStartRefusalTest : public ::testing::TestWithParam<RefusedCase> {};

// However these are escaped, the service manager takes no program path that holds them: writing such a
// unit would register a service that can never start.
TEST_P(ExecStartRefusalTest, RefusesAPathTheServiceManagerCannotRun) {
    std::string problem;
    // Every refusal must come with a reason in problem, and UnitFileText refuses the same path, so
    // no unit naming it can be written.
    EXPECT_FALSE(ExecStartValue(GetParam().program, problem));
    EXPECT_FALSE(problem.empty());
    EXPECT_FALSE(UnitFileText({"KorvaneSVC", "Korvane", GetParam().program}, problem));
}

// Quotes, backslash and control characters are refused, as are the NotUtf8 and Overlong byte
// sequences, a relative path and the empty string. LineBreak would otherwise put a line of its own
// into the unit.
INSTANTIATE_TEST_SUITE_P(
    Paths, ExecStartRefusalTest,
    ::testing::Values(RefusedCase{"DoubleQuote", "/opt/a\"b/Korvane_svc"},
                      RefusedCase{"SingleQuote", "/opt/a'b/Korvane_svc"},
                      RefusedCase{"Backslash", "/opt/a\\b/Korvane_svc"},
                      RefusedCase{"Tab", "/opt/a\tb/Korvane_svc"},
                      RefusedCase{"LineBreak", "/opt/a\nExecStartPre=/bin/x/Korvane_svc"},
                      RefusedCase{"Delete", "/opt/a\x7f/Korvane_svc"},
                      RefusedCase{"NotUtf8", "/opt/\xff/Korvane_svc"},
                      RefusedCase{"Overlong", "/opt/\xc0\xaf/Korvane_svc"},
                      RefusedCase{"Relative", "opt/Korvane_svc"}, RefusedCase{"Empty", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The service counts as started once it says it is ready, so a stop request never reaches it before it
// takes its requests.
TEST(UnitFile, StartsWithTheSessionAndLetsTheStartedProgramEndOnItsCommand) {
    std::string problem;
    const auto text = UnitFileText({"KorvaneSVC", "Korvane", "/opt/korvane/Korvane_svc"}, problem);
    ASSERT_TRUE(text);
    // The comment lines are part of the expected bytes, so rewording them in UnitFileText changes
    // this test; a path with nothing to escape appears only quoted.
    EXPECT_EQ(*text,
              "[Unit]\n"
              "Description=Korvane\n"
              "\n"
              "[Service]\n"
              "Type=notify\n"
              "ExecStart=\"/opt/korvane/Korvane_svc\"\n"
              "# The program the service starts ends on the service's own \"stop\" command; the service\n"
              "# manager stops the service program alone.\n"
              "KillMode=process\n"
              "\n"
              "[Install]\n"
              "WantedBy=default.target\n");
}

TEST(UnitFile, LivesInTheUsersOwnUnitFolder) {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A copy, because setenv may invalidate the pointer getenv returned.
    const std::string saved = config ? config : "";
    ::setenv("XDG_CONFIG_HOME", "/home/u/cfg", 1);
    EXPECT_EQ(UserUnitFolder(), "/home/u/cfg/systemd/user");
    ::setenv("XDG_CONFIG_HOME", "relative", 1);
    ::setenv("HOME", "/home/u", 1);
    // A relative XDG_CONFIG_HOME is not used: the folder falls back to HOME with .config appended.
    EXPECT_EQ(UserUnitFolder(), "/home/u/.config/systemd/user");
    // Puts XDG_CONFIG_HOME back as it was, unset if it was unset.
    if (config)
        ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace korvane
