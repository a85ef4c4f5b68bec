/*
 * Checks the language lookups: the built-in German table by id, how a stored text is finished for
 * display, the one placeholder, and Lang's lookups in packs lying in a program folder. A Lang
 * built on a folder that does not exist sees only the built-in table. The PackFolder fixture fills
 * a temporary program folder with packs made for the tests and with broken files. Every lookup
 * goes through a RecordingMessagePump, and the tests count its calls: a text found in a pack costs
 * one pump, and a fallback to the built-in text costs one more.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "BuiltInTexts.h"
#include "Lang.h"
#include "MessagePump.h"
#include "PackFile.h"
#include "TempDir.h"

namespace korvane {
namespace {

using test::TempDir;

// Joins times copies of piece; zero or fewer times gives the empty string. Builds texts longer
// than the 259-character cut, counted in characters rather than bytes.
std::string Repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// Reads, as raw bytes, a pack from the folder KORVANE_TEST_PACK_DIR names, so a test can write it
// under any name it likes.
std::string BuiltPack(const std::string& name) {
    return TempDir::read(std::filesystem::path(KORVANE_TEST_PACK_DIR) / name);
}

// --- The built-in table ----------------------------------------------------------------------------

TEST(BuiltInTexts, EveryIdHoldsItsExactText) {
    // Bytes spelled out, so the check does not depend on how the source files are encoded; "#13" is
    // already a carriage return here, as every lookup returns it.
    const std::vector<std::pair<int, std::string>> table = {
        {0, "1.1.0.0"},
        {1, "OK"},
        {2, "Abbrechen"},
        {3, "Ja"},
        {4, "Nein"},
        {5, "Warnung"},
        {6, "Fehler"},
        {7, "Information"},
        {8, "Best\xC3\xA4tigung"},
        {9, "Korvane"},
        {10, "&Datei"},
        {11, "&Beenden"},
        {12, "&Hilfe"},
        {13, "&Hilfe..."},
        {14, "\xC3\x9C&ber..."},
        {15, "Oskelt"},
        {16, "Velmora"},
        {17, "Einstellungen"},
        {18, "Protokoll"},
        {19, "Hinzuf\xC3\xBCgen"},
        {20, "Entfernen"},
        {21, "Bearbeiten"},
        {22, "Speichern"},
        {23, "Abbrechen"},
        {24, "Import"},
        {25, "Warte"},
        {26, "Sende"},
        {27, "Inaktiv"},
        {28, "Kontodaten"},
        {29, "Konten"},
        {30, "POP-Server Adresse"},
        {31, "POP-Konto Name"},
        {32, "POP-Kontot Passwort"},
        {33, "Parameter"},
        {34, "SMTP-server"},
        {35, "standard=localhost"},
        {36, "POP-Server Socket"},
        {37, "Standard = pop3"},
        {38, "SMTP-Server Socket"},
        {39, "Standard = smtp"},
        {40, "Timeout in sekunden"},
        {41, "Standard = 10"},
        {42, "Empf\xC3\xA4nger"},
        {43, "Sende alle Mails an diese Adresse"},
        {44, "Eigenes Empf\xC3\xA4ngerfeld"},
        {45, "Header-Feld f\xC3\xBCr Empf\xC3\xA4nger"},
        {46, "Schreibe Fehler ins Log"},
        {47, "Schreibe Warnungen ins Log"},
        {48, "Schreibe Infos ins Log"},
        {49, "Konto aktiv"},
        {50, "SMTP-Server Adresse"},
        {51, "SMTP-Server Port"},
        {52, "SMTP-Konto Benutzername"},
        {53, "SMTP-Konto Passwort"},
        {54, "SMTP-Port (lokal)"},
        {55,
         "W\xC3\xA4hlen Sie \"localhost\" als Server und den gew\xC3\xA4hlten Port in ihrem Mailprogramm"},
        {56, "Jeder Port kann nur einmal verwendet werden"},
        {57, "Konto aktiv"},
        {58, "Login Methode:"},
        {59, "Konvertiere HELO zu EHLO"},
        {60,
         "Die Verbindung wird nach dem speichern unterbrochen.\rNicht speichern w\xC3\xA4hrend gesendet "
         "wird."},
        {61, "Oskelt-Timer"},
        {62, "Velmora-Sicherheit"},
        {63, "Erweiterte IP-Konfiguration"},
        {64, "Dienst"},
        {65, "Style"},
        {66, "Aktiv"},
        {67, "Inaktiv"},
        {68, "Test"},
        {69, "Starte im eingestellten Intervall"},
        {70, "Sek."},
        {71, "Hinzuf\xC3\xBCgen"},
        {72, "Entfernen"},
        {73, "IP-Adresse"},
        {74, "Installieren"},
        {75, "Starten"},
        {76, "Beenden"},
        {77, "Entfernen"},
        {78, "Gestartet"},
        {79, "Nicht Gestartet"},
        {80, "Nicht installiert"},
        {81, "Nur Verbindungen von \"localhost\" zulassen"},
        {82, "Daten in Protokoll schreiben"},
        {83, "Speichern"},
        {84, "Leeren"},
        {85, "Zeit"},
        {86, "Datum"},
        {87, "Passwort beim Verbindungsaufbau eingeben"},
        {88,
         "Soll dieser Eintrag wirklich gel\xC3\xB6scht werden?\r\rHinweis: Eine Wiederherstellung ist nicht "
         "m\xC3\xB6glich."},
        {89, "Es m\xC3\xBCssen alle felder ausgef\xC3\xBCllt werden."},
        {90, "Warte"},
        {91, "Sende"},
        {92, "Inaktiv"},
        {93, "Protokoll speichern"},
        {94, "Log-Dateien"},
        {95, "Alle Dateien"},
        {96, "Speichern des Protokolls fehlgeschlagen."},
        {97, "Aktiv"},
        {98, "Inaktiv"},
        {99, " -- Start Attachement -- "},
        {100, " -- End Attachement -- "},
        {101, "Passwort eingeben"},
        {102, "Konto"},
        {103, "Windows NT Script"},
        {104, "Batchdatei"},
        {105, "Anzeigen"},
        {106, "Info"},
        {107,
         "\xC3\x9C"
         "ber Oskelt"},
        {108,
         "\xC3\x9C"
         "ber Velmora"},
        {109,
         "Korvane verwendet Oskelt in der Version 1.05.\rCopyright (C) 1995-1996 die Autoren von "
         "Oskelt.\rPlease send questions about Oskelt to oskelt-support@korvane.example"},
        {110,
         "Korvane basiert teilweise auf Velmora Version 2.0.\rCopyright (C) 2002-2004 Ostrakin "
         "Software.\rVer\xC3\xB6"
         "ffentlicht unter der LGPL."},
        {111, "Dies ist keine g\xC3\xBCltige Oskelt-Batchdatei!"},
        {112, "Der Import wurde erfolgreich durchgef\xC3\xBChrt. wollen sie die Datei: %1 l\xC3\xB6schen?"},
        {113, "Die Datei konnte nicht gel\xC3\xB6scht werden!"},
        {114,
         "Die Passw\xC3\xB6rter konnten nicht entschl\xC3\xBCsselt werden!\rDie Konfiguration wurde "
         "warscheinlich auf einem anderen Computer gespeichert.\r\rDie Konten wurden deaktiviert."},
        {115, "Deutsch (standard)"},
        {116, "Sprache"},
        {117, "Sprache laden..."},
        {118, "Download von Sprachpaketen"},
        {119, "Schliessen"},
        {120, "Sprachressource extrahieren (Ressourcen-Editor)"},
        {121, "Wohin soll die Resourcendatei gespeichert werden?"},
        {122, "DE"},
        {123,
         "Die Datei %1 existiert schon, wollen sie diese nun \xC3\xBC"
         "berschreiben?"},
        {124, "%1 - wurde erfolgreich gespeichert"},
        {125,
         "Bitte warten...\r\rAchtung: Zum Anzeigen dieser Seite ben\xC3\xB6tigen Sie eine Verbindung zum "
         "Internet!"},
        {126, "Import von Velmora Daten"},
        {127, "Verf\xC3\xBCgbare Daten"},
        {128, "Importieren"},
        {129,
         "Alle importierten SMTP-Konten sind inaktiv, da die Passw\xC3\xB6rter nicht ausgelesen werden "
         "konnten!"},
        {130, "Mails abrufen"},
        {131,
         "Wollen Sie das Programm wirklich beenden?\rDr\xC3\xBC"
         "cken Sie 'Nein' um nur zu minimieren."},
    };
    // 132 rows for ids 0 through 131. A row lost from the list would otherwise pass unnoticed, and
    // the pump count below relies on the same number.
    ASSERT_EQ(table.size(), 132u);
    RecordingMessagePump pump;
    // The folder does not exist, so no pack can answer, and each GetOwnString comes from the
    // built-in table alone.
    Lang lang("/nonexistent", pump);
    for (const auto& [id, text] : table) {
        EXPECT_EQ(lang.GetOwnString(id), text) << "text " << id;
    }
    EXPECT_EQ(pump.calls, 132);  // one pump per lookup
}

TEST(BuiltInTexts, IdsOutsideTheTableAreEmpty) {
    RecordingMessagePump pump;
    Lang lang("/nonexistent", pump);
    // Both ends and beyond: -1 below the table, 132 just past its last id 131, and far larger ids.
    // Each id costs one pump for GetOwnString and two for GetLangString with an empty pack name,
    // so four ids make twelve.
    for (int id : {-1, 132, 200, 65535}) {
        EXPECT_EQ(lang.GetOwnString(id), "") << id;
        EXPECT_EQ(lang.GetLangString("", id), "") << id;
    }
    // BuiltInText reports the miss as no value at all, while both lookups above give an empty
    // string.
    EXPECT_EQ(BuiltInText(132), std::nullopt);
    EXPECT_EQ(pump.calls, 4 * 3);  // GetLangString falls back and pumps once more itself
}

// --- Stored texts as lookups return them -------------------------------------------------------------

TEST(FinishStoredText, CutsThenReplacesLineBreaks) {
    struct Row {
        std::string stored;
        std::string shown;
    };
    // In "##13#133" the first "#13" starts at the second character, so a "#" stays before its
    // carriage return, and the trailing "#133" becomes a carriage return and "3". The cut comes
    // first: 257 x plus "#13tail" is cut to 259 characters, ending in "#1", so no line break is
    // left. With 256 x the whole "#13" survives the cut and becomes a carriage return. A NUL ends
    // the text where it stands.
    const std::vector<Row> rows = {
        {"eins#13zwei", "eins\rzwei"},
        {"a#13#13b", "a\r\rb"},
        {"##13#133", "#\r\r3"},
        {"#1#3", "#1#3"},
        {std::string(259, 'x'), std::string(259, 'x')},
        {std::string(300, 'x'), std::string(259, 'x')},
        {Repeat("\xC3\xA4", 300), Repeat("\xC3\xA4", 259)},  // characters, not bytes
        {std::string(257, 'x') + "#13tail", std::string(257, 'x') + "#1"},
        {std::string(256, 'x') + "#13tail", std::string(256, 'x') + "\r"},
        {std::string("before\0after", 12), "before"},
        {std::string("\0after", 6), ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(FinishStoredText(row.stored), row.shown) << row.stored;
}

TEST(ReplacePlaceholder, ReplacesEveryExactPlaceholderOnce) {
    struct Row {
        std::string text, value, result;
    };
    // Only the exact two characters "%1" count, so "% 1" and "%2" stay. In "%%1" the first percent
    // sign stays and the "%1" after it is replaced. The inserted value is never searched again, so
    // "%1%1" as the value comes out as written, and an empty value removes the placeholder.
    const std::vector<Row> rows = {
        {"Die Datei %1 existiert", "a.dll", "Die Datei a.dll existiert"},
        {"%1 und %1", "x", "x und x"},
        {"ohne Platzhalter", "x", "ohne Platzhalter"},
        {"%1", "%1%1", "%1%1"},  // the value is not expanded again
        {"% 1 %2 %%1", "v", "% 1 %2 %v"},
        {"%1", "", ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ReplacePlaceholder(row.text, row.value), row.result) << row.text;
}

// --- Lookups in a program folder with packs ----------------------------------------------------------

class PackFolder : public testing::Test {
protected:
    // English.dll and Wide.dll are working packs. The same pack also lies in a subfolder and in a
    // sibling folder, and lookups must not reach either. Folder.dll is a directory. Text.dll,
    // Empty.dll, the half-length Cut.dll and Corrupt.dll are files that are not readable packs,
    // and each must lead to the built-in text.
    void SetUp() override {
        program = dir / "program";
        std::filesystem::create_directories(program / "Folder.dll");
        std::filesystem::create_directories(program / "sub");
        std::filesystem::create_directories(dir / "elsewhere");
        const std::string partial = BuiltPack("partial.dll");
        dir.write("program/English.dll", partial);
        dir.write("program/Wide.dll", BuiltPack("partial64.dll"));
        dir.write("program/sub/English.dll", partial);
        dir.write("elsewhere/English.dll", partial);
        dir.write("program/Text.dll", "Kein Sprachpaket.\r\n");
        dir.write("program/Empty.dll", "");
        dir.write("program/Cut.dll", partial.substr(0, partial.size() / 2));
        std::string corrupt = partial;
        corrupt[0x3C] = '\x7F';  // the PE header now lies past the end
        dir.write("program/Corrupt.dll", corrupt);
    }

    TempDir dir;
    std::filesystem::path program;
    RecordingMessagePump pump;
};

TEST_F(PackFolder, GetLangStringTakesThePackTextOrFallsBack) {
    Lang lang(program, pump);
    struct Row {
        std::string pack;
        int id;
        std::string text;
        int pumps;  // 1 for a pack text, 2 when the own text stands in
    };
    // The first seven rows cover a pack that cannot be read, from no name to a corrupt file, and
    // all fall back with two pumps. A name matches in any letter case. In a good pack, an id it
    // lacks or holds empty also falls back, as 58, 20 and 131 do. Pack texts are finished like
    // stored texts: id 5 is cut to 259 characters, id 125 is cut before its "#13" is replaced, and
    // id 127 ends at its NUL. An id beyond the built-in table still comes from the pack.
    const std::vector<Row> rows = {
        {"", 9, "Korvane", 2},
        {"Missing.dll", 9, "Korvane", 2},
        {"Folder.dll", 9, "Korvane", 2},
        {"Text.dll", 9, "Korvane", 2},
        {"Empty.dll", 9, "Korvane", 2},
        {"Cut.dll", 9, "Korvane", 2},
        {"Corrupt.dll", 9, "Korvane", 2},
        {"English.dll", 9, "Korvane (English)", 1},
        {"Wide.dll", 9, "Korvane (English)", 1},
        {"english.dll", 9, "Korvane (English)", 1},
        {"ENGLISH.DLL", 9, "Korvane (English)", 1},
        {"English.dll", 57, "Account active", 1},
        {"English.dll", 58, "Login Methode:", 2},  // the pack has 57 but not 58
        {"English.dll", 20, "Entfernen", 2},       // held empty in the pack
        {"English.dll", 60, "Connection drops after saving.\rDo not save while sending.", 1},
        {"English.dll", 88, "Really delete?\r\rCannot be undone.", 1},
        {"English.dll", 5, Repeat("\xC3\xA4", 259), 1},
        {"English.dll", 125, std::string(257, 'x') + "#1", 1},
        {"English.dll", 126,
         "Gr\xC3\xBC\xC3\x9F"
         "e \xC3\xA4\xC3\xB6\xC3\xBC \xC3\x9F \xE2\x82\xAC \xF0\x9F\x98\x80",
         1},
        {"English.dll", 127, "before", 1},
        {"English.dll", 131,
         "Wollen Sie das Programm wirklich beenden?\rDr\xC3\xBC"
         "cken Sie 'Nein' um nur zu minimieren.",
         2},
        {"English.dll", 4000, "Block 251", 1},
        {"English.dll", 200, "", 2},
        {"English.dll", -1, "", 2},
        // A pack lies directly in the program folder: names that reach elsewhere name nothing.
        {"sub/English.dll", 9, "Korvane", 2},
        {"../elsewhere/English.dll", 9, "Korvane", 2},
        {(dir / "elsewhere" / "English.dll").string(), 9, "Korvane", 2},
        {".", 9, "Korvane", 2},
        {"..", 9, "Korvane", 2},
    };
    for (const Row& row : rows) {
        // The pump count is taken before each lookup, so each row checks its own pumps rather than
        // a running total.
        const int before = pump.calls;
        EXPECT_EQ(lang.GetLangString(row.pack, row.id), row.text) << row.pack << " " << row.id;
        EXPECT_EQ(pump.calls - before, row.pumps) << row.pack << " " << row.id;
    }
}

TEST_F(PackFolder, GetLangStringFmtFillsThePlaceholder) {
    Lang lang(program, pump);
    struct Row {
        std::string pack;
        int id;
        std::string value, text;
        int pumps;
    };
    // GetLangStringFmt pumps once more than the lookup it wraps: two for a pack text, three when
    // the built-in text stands in. The value goes in as it is: "x%1#13" is neither expanded nor
    // turned into a line break. A pack text with no placeholder, like id 124 in the pack, ignores
    // the value.
    const std::vector<Row> rows = {
        {"English.dll", 123, "Neu.dll", "File Neu.dll exists. Overwrite?", 2},
        {"English.dll", 112, "x%1#13", "Delete x%1#13 and x%1#13?", 2},
        {"English.dll", 124, "unused", "Saved without a placeholder", 2},
        {"", 124, "Neu.dll", "Neu.dll - wurde erfolgreich gespeichert", 3},
        {"", 112, "C:\\a.cmd",
         "Der Import wurde erfolgreich durchgef\xC3\xBChrt. wollen sie die Datei: C:\\a.cmd l\xC3\xB6schen?",
         3},
    };
    for (const Row& row : rows) {
        const int before = pump.calls;
        EXPECT_EQ(lang.GetLangStringFmt(row.pack, row.id, row.value), row.text) << row.id;
        EXPECT_EQ(pump.calls - before, row.pumps) << row.id;
    }
}

TEST_F(PackFolder, EveryLookupReadsThePackAnew) {
    Lang lang(program, pump);
    // Between lookups the file is replaced and then removed, and each lookup follows. The marked
    // pack answers "P9", and with no file the built-in text returns, so nothing from an earlier
    // read is kept.
    lang.LangDll = "English.dll";
    EXPECT_EQ(lang.text(9), "Korvane (English)");
    dir.write("program/English.dll", BuiltPack("marked.dll"));
    EXPECT_EQ(lang.text(9), "P9");
    std::filesystem::remove(program / "English.dll");
    EXPECT_EQ(lang.text(9), "Korvane");
}

TEST_F(PackFolder, AnExactNameWinsOverOneInOtherCase) {
    // A second file beside English.dll, holding the marked pack, whose name differs only in case.
    // This needs a file system that tells the two names apart.
    dir.write("program/english.dll", BuiltPack("marked.dll"));
    Lang lang(program, pump);
    EXPECT_EQ(lang.GetLangString("english.dll", 9), "P9");
    EXPECT_EQ(lang.GetLangString("English.dll", 9), "Korvane (English)");
    // Neither spelled exactly: the first in name order ("E" sorts before "e").
    EXPECT_EQ(lang.GetLangString("ENGLISH.dll", 9), "Korvane (English)");
}

TEST(SamePackName, IgnoresLetterCaseOnly) {
    struct Row {
        std::string a, b;
        bool same;
    };
    // Case is folded letter by letter across UTF-8, for ç, Ä and Cyrillic as for ASCII, but never
    // one letter into two, so ß does not equal SS. Bytes that are not valid UTF-8, such as 0xFF or
    // a lone lead byte, match only the same byte, and two empty names count as equal.
    const std::vector<Row> rows = {
        {"English.dll", "ENGLISH.DLL", true},
        {"Fran\xC3\xA7"
         "ais.dll",
         "FRAN\xC3\x87"
         "AIS.DLL",
         true},
        {"\xC3\x84"
         ".dll",
         "\xC3\xA4"
         ".dll",
         true},
        {"\xD0\xA0\xD1\x83\xD1\x81.dll", "\xD1\x80\xD1\x83\xD1\x81.DLL", true},  // Cyrillic
        {"a.dll", "b.dll", false},
        {"a.dll", "a.dl", false},
        {"a.dll", "a.dll ", false},
        {"stra\xC3\x9F"
         "e.dll",
         "STRASSE.DLL", false},  // no folding of one letter into two
        {"\xFF.dll", "\xFF.dll", true},
        {"\xFF.dll", "\xFE.dll", false},
        {"\xC3.dll", "\xC3.dll", true},  // a cut character stands for itself
        {"", "", true},
    };
    for (const Row& row : rows)
        EXPECT_EQ(SamePackName(row.a, row.b), row.same) << row.a << " / " << row.b;
}

TEST_F(PackFolder, ResolvesOnlyRegularFilesDirectlyInTheFolder) {
    dir.write(
        "program/Fran\xC3\xA7"
        "ais.dll",
        "x");
    // The result carries the file's name as it lies on disk, not as it was asked for.
    EXPECT_EQ(ResolvePackFile(program,
                              "FRAN\xC3\x87"
                              "AIS.DLL"),
              program /
                  "Fran\xC3\xA7"
                  "ais.dll");
    // folder.DLL matches Folder.dll only when case is ignored, and that entry is a directory, so
    // it resolves to nothing.
    EXPECT_EQ(ResolvePackFile(program, "folder.DLL"), std::nullopt);
    EXPECT_EQ(ResolvePackFile(program, ""), std::nullopt);
    // The explicit length keeps the NUL and the x after it. The name is refused rather than read
    // as English.dll up to the NUL.
    EXPECT_EQ(ResolvePackFile(program, std::string("English.dll\0x", 13)), std::nullopt);
    EXPECT_EQ(ResolvePackFile(dir / "no-such-folder", "English.dll"), std::nullopt);
}

}  // namespace
}  // namespace korvane
