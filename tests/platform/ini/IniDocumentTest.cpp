/*
 * Checks IniDocument against concrete bytes. Parse builds a document, Value, KeyNames and
 * SectionNames read it with ASCII-case-insensitive names, the Set, Delete and Erase calls edit it,
 * and Serialize writes it back with CRLF line ends. The cases cover byte-exact values, quote
 * stripping, any line end, first section and key winning, damaged lines kept for writing, where
 * new keys and sections go, and refused names and values. The last test runs a series of edits on
 * a hand-kept file and, after each one, compares every read with a fresh Parse of the serialized
 * bytes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "IniDocument.h"

namespace korvane {
namespace {

using Names = std::vector<std::string>;
using namespace std::string_literals;

TEST(IniDocument, SectionAndKeyNamesMatchIgnoringAsciiCase) {
    const IniDocument doc = IniDocument::Parse("[Timer]\r\ninterval=30\r\n[\xC3\x84]\r\nx=1\r\n");
    EXPECT_EQ(doc.Value("TIMER", "Interval"), "30");
    EXPECT_EQ(doc.Value("timer", "INTERVAL"), "30");
    // The second byte here and the one in the next lookup differ by 0x20, the gap between an ASCII
    // capital and its small letter. A fold applied to every byte, and not only to A–Z, would make
    // the next lookup match.
    EXPECT_EQ(doc.Value("\xC3\x84", "X"), "1");
    EXPECT_EQ(doc.Value("\xC3\xA4", "x"), std::nullopt);  // only ASCII letters fold
    EXPECT_EQ(doc.Value("Timer", "Enabled"), std::nullopt);
    EXPECT_EQ(doc.Value("Skin", "Index"), std::nullopt);
}

TEST(IniDocument, ValuesAreKeptByteForByte) {
    // Each value holds something a reader could trim, split at '=', take for a comment or a
    // section, unquote or re-encode; all must come back unchanged.
    const std::string values[] = {
        "",
        " leading and trailing blanks ",
        "\ttab\t",
        "\x80\x91\x92\x95\xB6\xFF",
        "a=b=c",
        "; not a comment",
        "[not a section]",
        "\"only a leading quote",
        "trailing quote'",
        "mixed \"pair'",
        "~~~E1~~~",
    };
    IniDocument doc;
    for (std::size_t i = 0; i < std::size(values); ++i)
        doc.SetValue("S", "K" + std::to_string(i), values[i]);
    const IniDocument reread = IniDocument::Parse(doc.Serialize());
    for (std::size_t i = 0; i < std::size(values); ++i) {
        EXPECT_EQ(reread.Value("S", "K" + std::to_string(i)), values[i]) << "value " << i;
    }
    // Written as they are: nothing re-encoded, nothing trimmed.
    EXPECT_NE(doc.Serialize().find("K1= leading and trailing blanks \r\n"), std::string::npos);
    EXPECT_NE(doc.Serialize().find("K3=\x80\x91\x92\x95\xB6\xFF\r\n"), std::string::npos);
}

struct QuoteCase {
    std::string stored;  // as the file holds it
    std::string read;
};

TEST(IniDocument, AValueEnclosedInOnePairOfQuotesReadsWithoutThem) {
    // Only a value that begins and ends with the same quote loses that one outer pair: "\"\"x\"\""
    // reads as "\"x\"". A lone quote, mixed quotes, blanks outside the quotes, or text after the
    // closing quote leave the value as stored.
    const QuoteCase cases[] = {
        {"\"a b\"", "a b"},     {"'a b'", "a b"},       {"\"\"", ""},         {"''", ""},
        {"\"\"x\"\"", "\"x\""}, {"\"x'", "\"x'"},       {"\"", "\""},         {"'", "'"},
        {" \"a\" ", " \"a\" "}, {"\"a\" b", "\"a\" b"}, {"a\"b\"", "a\"b\""},
    };
    for (const QuoteCase& c : cases) {
        const IniDocument doc = IniDocument::Parse("[S]\r\nK=" + c.stored + "\r\n");
        EXPECT_EQ(doc.Value("S", "K"), c.read) << "stored: " << c.stored;
    }
}

TEST(IniDocument, AWrittenValueThatLooksQuotedReadsBackExactly) {
    // Several of these would lose an outer pair of quotes if written bare and read by the rule
    // above, e.g. "'x'" would read as "x"; the round trip must still give each one back exactly.
    const std::string values[] = {"\"x\"", "'x'", "\"\"", "''", "\"", "'a\"", "\"'\"", "\"\"\"\""};
    for (const std::string& value : values) {
        IniDocument doc;
        doc.SetValue("S", "K", value);
        EXPECT_EQ(IniDocument::Parse(doc.Serialize()).Value("S", "K"), value) << "value: " << value;
    }
}

TEST(IniDocument, ReadsAnyLineEndAndWritesCrLf) {
    // The same two keys with \n, \r\n, lone \r, a missing last line end, a leading byte order
    // mark, and a mix of these. All read alike and all write out in one CRLF form with no mark.
    const std::string files[] = {
        "[A]\nk=1\n[B]\nk=2",
        "[A]\r\nk=1\r\n[B]\r\nk=2\r\n",
        "[A]\rk=1\r[B]\rk=2\r",
        "\xEF\xBB\xBF[A]\r\nk=1\n[B]\rk=2",
    };
    for (const std::string& file : files) {
        const IniDocument doc = IniDocument::Parse(file);
        EXPECT_EQ(doc.Value("A", "k"), "1");
        EXPECT_EQ(doc.Value("B", "k"), "2");
        EXPECT_EQ(doc.Serialize(), "[A]\r\nk=1\r\n[B]\r\nk=2\r\n");
    }
}

TEST(IniDocument, FirstSectionAndFirstKeyWinAndNamesAreListedOnceInFileOrder) {
    const IniDocument doc = IniDocument::Parse(
        "[Zeta]\r\nb=1\r\nA=2\r\nB=3\r\n[alpha]\r\nk=x\r\n[ZETA]\r\nb=9\r\nc=4\r\n[Mid]\r\n");
    EXPECT_EQ(doc.SectionNames(), (Names{"Zeta", "alpha", "Mid"}));
    // [ZETA] is the same name as [Zeta], so it is neither listed again nor read. The keys are b
    // and A, because B is b in other case, and c from the second section is missing.
    EXPECT_EQ(doc.KeyNames("zeta"), (Names{"b", "A"}));
    EXPECT_EQ(doc.KeyNames("Mid"), Names{});
    EXPECT_EQ(doc.KeyNames("Missing"), Names{});
    EXPECT_EQ(doc.Value("Zeta", "b"), "1");
    EXPECT_EQ(doc.Value("Zeta", "c"), std::nullopt);  // only the first section of a name is read
}

TEST(IniDocument, SectionNamesAreTakenExactlyBetweenTheBrackets) {
    // These names hold a ']', a '[', inner and outer blanks, no characters at all, and non-ASCII
    // bytes. Each is written as a header and must read back with the same spelling and in the same
    // order.
    const std::string names[] = {"AC: a]b@pop", "AC:  bob@pop ", " x", "AC: bob@[::1]", "", "\xE4\xF6"};
    IniDocument doc;
    for (const std::string& name : names)
        doc.SetValue(name, "Enabled", "1");
    const IniDocument reread = IniDocument::Parse(doc.Serialize());
    EXPECT_EQ(reread.SectionNames(), Names(std::begin(names), std::end(names)));
    for (const std::string& name : names)
        EXPECT_EQ(reread.Value(name, "Enabled"), "1") << name;
}

TEST(IniDocument, DamagedLinesAreIgnoredForReadingAndKeptForWriting) {
    const std::string file =
        "orphan=before any section\r\n"
        "; a comment\r\n"
        "[Timer\r\n"         // no closing bracket: still a header
        "Interval = 45\r\n"  // blanks around the key are not part of it; the value keeps its blank
        "=no key\r\n"
        "just text\r\n"
        "  [Skin]  \r\n"
        "Index=2\r\n"
        "Enabled=1\0junk\r\n"s;
    IniDocument doc = IniDocument::Parse(file);
    EXPECT_EQ(doc.SectionNames(), (Names{"Timer", "Skin"}));
    EXPECT_EQ(doc.KeyNames("Timer"), Names{"Interval"});
    EXPECT_EQ(doc.Value("Timer", "Interval"), " 45");
    EXPECT_EQ(doc.Value("Skin", "Index"), "2");
    EXPECT_EQ(doc.Value("Skin", "Enabled"), "1");  // a NUL ends the value
    EXPECT_EQ(doc.Serialize(), file);

    doc.SetValue("Skin", "Index", "3");
    std::string expected = file;
    // Replaces the 7 bytes of "Index=2", so the expectation differs from the original file in that
    // line only.
    expected.replace(expected.find("Index=2"), 7, "Index=3");
    EXPECT_EQ(doc.Serialize(), expected);  // every other line stays byte for byte
}

TEST(IniDocument, SetValuePlacesNewKeysAfterTheSectionsLastKeyAndNewSectionsAtTheEnd) {
    IniDocument doc = IniDocument::Parse("[A]\r\nx=1\r\n; about A\r\n\r\n[B]\r\ny=2\r\n");
    // The new key goes right after x=1, ahead of the comment and the blank line that follow it in
    // section A.
    doc.SetValue("a", "z", "3");
    doc.SetValue("C", "w", "4");
    doc.SetValue("b", "Y", "5");  // an existing key keeps its spelling
    EXPECT_EQ(doc.Serialize(), "[A]\r\nx=1\r\nz=3\r\n; about A\r\n\r\n[B]\r\ny=5\r\n[C]\r\nw=4\r\n");
}

TEST(IniDocument, SetValueRefusesWhatALineCannotHold) {
    struct Case {
        std::string section, key, value;
    };
    // Each case puts a CR, LF or NUL where a line would break or end, or gives a key that is
    // empty, holds '=', has a blank at either end, or begins with '[' or ';'. None of these would
    // read back as the same key and value.
    const Case cases[] = {
        {"S", "K", "a\rb"}, {"S", "K", "a\nb"}, {"S", "K", std::string("a\0b", 3)},
        {"S\n", "K", "v"},  {"S", "", "v"},     {"S", "a=b", "v"},
        {"S", " K", "v"},   {"S", "K\t", "v"},  {"S", "[K", "v"},
        {"S", ";K", "v"},   {"S", "K\r", "v"},
    };
    for (const Case& c : cases) {
        IniDocument doc = IniDocument::Parse("[S]\r\nK=old\r\n");
        EXPECT_THROW(doc.SetValue(c.section, c.key, c.value), std::invalid_argument)
            << c.key << "=" << c.value;
        EXPECT_EQ(doc.Serialize(), "[S]\r\nK=old\r\n");
    }
}

TEST(IniDocument, DeleteKeyRemovesEveryLineOfTheKeyInThatSection) {
    IniDocument doc = IniDocument::Parse("[S]\r\nk=1\r\nother=2\r\nK=3\r\n[T]\r\nk=4\r\n");
    // The section and key names fold, so both k=1 and K=3 go. The k in section T belongs to
    // another section and stays, and the next two calls on missing names change nothing.
    doc.DeleteKey("s", "k");
    EXPECT_EQ(doc.Value("S", "k"), std::nullopt);
    doc.DeleteKey("S", "missing");
    doc.DeleteKey("Missing", "k");
    EXPECT_EQ(doc.Serialize(), "[S]\r\nother=2\r\n[T]\r\nk=4\r\n");
}

TEST(IniDocument, EraseSectionRemovesEverySectionOfTheNameWithAllItsLines) {
    IniDocument doc = IniDocument::Parse(
        "; head\r\n[AC: a@b]\r\nEnabled=1\r\n; note\r\n[Keep]\r\nk=v\r\n[ac: "
        "A@B]\r\nParam1=x\r\n\r\n[Tail]\r\n");
    // Without TellApartByCaseOf, both [AC: a@b] and [ac: A@B] match. Each is removed with every
    // line up to the next header, the comment and the blank line included; "; head" lies before
    // any section and stays.
    doc.EraseSection("AC: a@b");
    EXPECT_EQ(doc.Serialize(), "; head\r\n[Keep]\r\nk=v\r\n[Tail]\r\n");
    doc.EraseSection("Missing");
    EXPECT_EQ(doc.Serialize(), "; head\r\n[Keep]\r\nk=v\r\n[Tail]\r\n");
}

TEST(IniDocument, TypedValuesUseTheirDefaultWhenMissingOrNoNumber) {
    const IniDocument doc =
        IniDocument::Parse("[S]\r\nn=42\r\nneg=-7\r\nword=abc\r\nempty=\r\nt=5\r\nf=0\r\n");
    EXPECT_EQ(doc.ReadInteger("S", "n", 1), 42);
    EXPECT_EQ(doc.ReadInteger("S", "neg", 1), -7);
    // The default is returned for a value that is not a number, and for an empty value, not only
    // for a missing key.
    EXPECT_EQ(doc.ReadInteger("S", "word", 1), 1);
    EXPECT_EQ(doc.ReadInteger("S", "empty", 1), 1);
    EXPECT_EQ(doc.ReadInteger("S", "missing", 1), 1);
    EXPECT_TRUE(doc.ReadBool("S", "t", false));
    EXPECT_FALSE(doc.ReadBool("S", "f", true));
    EXPECT_TRUE(doc.ReadBool("S", "word", true));
    EXPECT_FALSE(doc.ReadBool("S", "word", false));
    EXPECT_TRUE(doc.ReadBool("S", "missing", true));
    EXPECT_EQ(doc.ReadString("S", "missing", "dflt"), "dflt");
    EXPECT_EQ(doc.ReadString("S", "empty", "dflt"), "");  // present but empty is not missing

    IniDocument written;
    written.SetBool("S", "on", true);
    written.SetBool("S", "off", false);
    written.SetInteger("S", "i", -1);
    EXPECT_EQ(written.Serialize(), "[S]\r\non=1\r\noff=0\r\ni=-1\r\n");
}

// A hand-kept file with what a long life leaves in it: a byte order mark, every kind of line end, comments
// and blank lines inside sections, sections and keys twice in other letter case, an empty section, an
// account section spelled in other case, damaged lines and a last line without its end.
const std::string kHandKept =
    "\xEF\xBB\xBF; kept by hand\n"
    "orphan=before any section\r\n"
    "\r"
    "[Zeta]\r\n"
    "b=1\n"
    "A=2\r\n"
    "B=3\r\n"
    "; about zeta\r\n"
    "\r\n"
    "[Gone]\r"
    "k=x\r"
    "[ZETA]\r\n"
    "b=9\r\n"
    "c=4\r\n"
    "[Empty]\r\n"
    "[AC: bob@pop]\r\n"
    "Enabled=1\r\n"
    "[ac: BOB@POP]\r\n"
    "Enabled=0\r\n"
    "[gONE]\n"
    "k=y\n"
    "[AC: BOB@POP]\r\n"
    "Param1=second\r\n"
    "  [Mid]  \r\n"
    "just text\r\n"
    "=no key\r\n"
    "[alpha]\r\n"
    "k=1\r\n"
    "[Tail";

// Every read of an edited document is what a fresh reading of its bytes gives, so the lookups follow
// every change.
void ExpectReadsAsItsBytes(const IniDocument& edited) {
    IniDocument reread = IniDocument::Parse(edited.Serialize());
    // The edited document was set to tell "AC: " names apart by case, so the fresh reading needs
    // the same setting for its lookups to match the same sections.
    reread.TellApartByCaseOf("AC: ");
    EXPECT_EQ(edited.SectionNames(), reread.SectionNames());
    // Includes spellings in another case than the file's ("gone"), and names that no line holds
    // until a step adds them ("New", "C", "D", "x"), so misses are compared too.
    for (const char* section :
         {"Zeta", "gone", "Empty", "AC: bob@pop", "ac: bob@pop", "Mid", "alpha", "Tail", "New"}) {
        EXPECT_EQ(edited.KeyNames(section), reread.KeyNames(section)) << section;
        for (const char* key : {"b", "A", "B", "c", "C", "D", "k", "Enabled", "Param1", "x"})
            EXPECT_EQ(edited.Value(section, key), reread.Value(section, key)) << section << "/" << key;
    }
}

TEST(IniDocument, EditsChangeOnlyTheLinesTheyTouchAndKeepTheFileOrder) {
    struct Step {
        const char* what;
        std::function<void(IniDocument&)> edit;
    };
    const Step steps[] = {
        {"a new key in the first of two sections", [](IniDocument& d) { d.SetValue("zeta", "C", "5"); }},
        {"the first line of a key that the section has twice, spelled as the file has it",
         [](IniDocument& d) { d.SetValue("ZETA", "B", "7"); }},
        {"both lines of that key deleted, in the first section only",
         [](IniDocument& d) { d.DeleteKey("Zeta", "b"); }},
        {"a key after the deletion", [](IniDocument& d) { d.SetValue("Zeta", "D", "6"); }},
        {"a key in the empty section", [](IniDocument& d) { d.SetValue("Empty", "k", "v"); }},
        {"both sections of a name erased", [](IniDocument& d) { d.EraseSection("GONE"); }},
        {"the erased name made anew", [](IniDocument& d) { d.SetValue("Gone", "k", "new"); }},
        {"the account section erased, not its other spelling",
         [](IniDocument& d) { d.EraseSection("AC: bob@pop"); }},
        {"the account written anew", [](IniDocument& d) { d.SetValue("AC: Bob@Pop", "Enabled", "1"); }},
        {"a key in a section of damaged lines", [](IniDocument& d) { d.SetValue("mid", "k", "v"); }},
        {"the only key of a section deleted, then one added",
         [](IniDocument& d) {
             // "K" finds k=1 by folding. With the section then holding no key, the next key goes
             // straight after the [alpha] header.
             d.DeleteKey("alpha", "K");
             d.SetValue("alpha", "b", "3");
         }},
        {"a key in the last section", [](IniDocument& d) { d.SetValue("Tail", "x", "1"); }},
        {"a new section", [](IniDocument& d) { d.SetValue("New", "x", "2"); }},
    };
    IniDocument doc = IniDocument::Parse(kHandKept);
    // From here, as the final bytes show, erasing "AC: bob@pop" removes [AC: bob@pop] and [AC:
    // BOB@POP] but keeps [ac: BOB@POP].
    doc.TellApartByCaseOf("AC: ");
    ExpectReadsAsItsBytes(doc);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.edit(doc);
        ExpectReadsAsItsBytes(doc);
    }
    // Traced from kHandKept: the byte order mark is dropped and every line end becomes CRLF. Both
    // lines of Zeta's b go, and C and D land after A but before the comment; the second [ZETA] is
    // untouched. Both Gone spellings and both AC: bob@pop sections vanish with their keys. Mid's
    // key goes before its damaged lines, and "[Tail" gets a line end. Gone, AC: Bob@Pop and New
    // are appended in the order they were made.
    EXPECT_EQ(doc.Serialize(),
              "; kept by hand\r\n"
              "orphan=before any section\r\n"
              "\r\n"
              "[Zeta]\r\n"
              "A=2\r\n"
              "C=5\r\n"
              "D=6\r\n"
              "; about zeta\r\n"
              "\r\n"
              "[ZETA]\r\n"
              "b=9\r\n"
              "c=4\r\n"
              "[Empty]\r\n"
              "k=v\r\n"
              "[ac: BOB@POP]\r\n"
              "Enabled=0\r\n"
              "  [Mid]  \r\n"
              "k=v\r\n"
              "just text\r\n"
              "=no key\r\n"
              "[alpha]\r\n"
              "b=3\r\n"
              "[Tail\r\n"
              "x=1\r\n"
              "[Gone]\r\n"
              "k=new\r\n"
              "[AC: Bob@Pop]\r\n"
              "Enabled=1\r\n"
              "[New]\r\n"
              "x=2\r\n");
}

}  // namespace
}  // namespace korvane
