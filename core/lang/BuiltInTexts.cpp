/*
 * Holds the program's own texts in one fixed table indexed by text id and hands out read-only
 * views of them. Each entry is a string literal with static storage, so a returned view stays
 * valid for the whole run. Adjacent literals, as in entry 60, are joined at compile time into one
 * entry, so a long text may span several source lines. The same word often appears under several
 * ids; each id is its own entry, so editing one leaves the others as they are. Entries 112, 123
 * and 124 carry a "%1" that ReplacePlaceholder fills in later.
 */
#include "BuiltInTexts.h"

#include <array>

namespace korvane {

namespace {

// The program's own texts, German, by text id. A stored text never holds a line break: "#13" stands for
// one and is replaced on every lookup. Typos are part of the texts as the program has always shown them.
// clang-format off
constexpr std::array<std::string_view, kBuiltInTextCount> kTexts = {
    /*   0 */ "1.1.0.0",
    /*   1 */ "OK",
    /*   2 */ "Abbrechen",
    /*   3 */ "Ja",
    /*   4 */ "Nein",
    /*   5 */ "Warnung",
    /*   6 */ "Fehler",
    /*   7 */ "Information",
    /*   8 */ "Bestätigung",
    /*   9 */ "Korvane",
    /*  10 */ "&Datei",
    /*  11 */ "&Beenden",
    /*  12 */ "&Hilfe",
    /*  13 */ "&Hilfe...",
    /*  14 */ "Ü&ber...",
    /*  15 */ "Oskelt",
    /*  16 */ "Velmora",
    /*  17 */ "Einstellungen",
    /*  18 */ "Protokoll",
    /*  19 */ "Hinzufügen",
    /*  20 */ "Entfernen",
    /*  21 */ "Bearbeiten",
    /*  22 */ "Speichern",
    /*  23 */ "Abbrechen",
    /*  24 */ "Import",
    /*  25 */ "Warte",
    /*  26 */ "Sende",
    /*  27 */ "Inaktiv",
    /*  28 */ "Kontodaten",
    /*  29 */ "Konten",
    /*  30 */ "POP-Server Adresse",
    /*  31 */ "POP-Konto Name",
    /*  32 */ "POP-Kontot Passwort",
    /*  33 */ "Parameter",
    /*  34 */ "SMTP-server",
    /*  35 */ "standard=localhost",
    /*  36 */ "POP-Server Socket",
    /*  37 */ "Standard = pop3",
    /*  38 */ "SMTP-Server Socket",
    /*  39 */ "Standard = smtp",
    /*  40 */ "Timeout in sekunden",
    /*  41 */ "Standard = 10",
    /*  42 */ "Empfänger",
    /*  43 */ "Sende alle Mails an diese Adresse",
    /*  44 */ "Eigenes Empfängerfeld",
    /*  45 */ "Header-Feld für Empfänger",
    /*  46 */ "Schreibe Fehler ins Log",
    /*  47 */ "Schreibe Warnungen ins Log",
    /*  48 */ "Schreibe Infos ins Log",
    /*  49 */ "Konto aktiv",
    /*  50 */ "SMTP-Server Adresse",
    /*  51 */ "SMTP-Server Port",
    /*  52 */ "SMTP-Konto Benutzername",
    /*  53 */ "SMTP-Konto Passwort",
    /*  54 */ "SMTP-Port (lokal)",
    /*  55 */ "Wählen Sie \"localhost\" als Server und den gewählten Port in ihrem Mailprogramm",
    /*  56 */ "Jeder Port kann nur einmal verwendet werden",
    /*  57 */ "Konto aktiv",
    /*  58 */ "Login Methode:",
    /*  59 */ "Konvertiere HELO zu EHLO",
    /*  60 */ "Die Verbindung wird nach dem speichern unterbrochen.#13"
              "Nicht speichern während gesendet wird.",
    /*  61 */ "Oskelt-Timer",
    /*  62 */ "Velmora-Sicherheit",
    /*  63 */ "Erweiterte IP-Konfiguration",
    /*  64 */ "Dienst",
    /*  65 */ "Style",
    /*  66 */ "Aktiv",
    /*  67 */ "Inaktiv",
    /*  68 */ "Test",
    /*  69 */ "Starte im eingestellten Intervall",
    /*  70 */ "Sek.",
    /*  71 */ "Hinzufügen",
    /*  72 */ "Entfernen",
    /*  73 */ "IP-Adresse",
    /*  74 */ "Installieren",
    /*  75 */ "Starten",
    /*  76 */ "Beenden",
    /*  77 */ "Entfernen",
    /*  78 */ "Gestartet",
    /*  79 */ "Nicht Gestartet",
    /*  80 */ "Nicht installiert",
    /*  81 */ "Nur Verbindungen von \"localhost\" zulassen",
    /*  82 */ "Daten in Protokoll schreiben",
    /*  83 */ "Speichern",
    /*  84 */ "Leeren",
    /*  85 */ "Zeit",
    /*  86 */ "Datum",
    /*  87 */ "Passwort beim Verbindungsaufbau eingeben",
    /*  88 */ "Soll dieser Eintrag wirklich gelöscht werden?#13#13"
              "Hinweis: Eine Wiederherstellung ist nicht möglich.",
    /*  89 */ "Es müssen alle felder ausgefüllt werden.",
    /*  90 */ "Warte",
    /*  91 */ "Sende",
    /*  92 */ "Inaktiv",
    /*  93 */ "Protokoll speichern",
    /*  94 */ "Log-Dateien",
    /*  95 */ "Alle Dateien",
    /*  96 */ "Speichern des Protokolls fehlgeschlagen.",
    /*  97 */ "Aktiv",
    /*  98 */ "Inaktiv",
    /*  99 */ " -- Start Attachement -- ",
    /* 100 */ " -- End Attachement -- ",
    /* 101 */ "Passwort eingeben",
    /* 102 */ "Konto",
    /* 103 */ "Windows NT Script",
    /* 104 */ "Batchdatei",
    /* 105 */ "Anzeigen",
    /* 106 */ "Info",
    /* 107 */ "Über Oskelt",
    /* 108 */ "Über Velmora",
    /* 109 */ "Korvane verwendet Oskelt in der Version 1.05.#13"
              "Copyright (C) 1995-1996 die Autoren von Oskelt.#13"
              "Please send questions about Oskelt to oskelt-support@korvane.example",
    /* 110 */ "Korvane basiert teilweise auf Velmora Version 2.0.#13"
              "Copyright (C) 2002-2004 Ostrakin Software.#13Veröffentlicht unter der LGPL.",
    /* 111 */ "Dies ist keine gültige Oskelt-Batchdatei!",
    /* 112 */ "Der Import wurde erfolgreich durchgeführt. wollen sie die Datei: %1 löschen?",
    /* 113 */ "Die Datei konnte nicht gelöscht werden!",
    /* 114 */ "Die Passwörter konnten nicht entschlüsselt werden!#13"
              "Die Konfiguration wurde warscheinlich auf einem anderen Computer gespeichert.#13#13"
              "Die Konten wurden deaktiviert.",
    /* 115 */ "Deutsch (standard)",
    /* 116 */ "Sprache",
    /* 117 */ "Sprache laden...",
    /* 118 */ "Download von Sprachpaketen",
    /* 119 */ "Schliessen",
    /* 120 */ "Sprachressource extrahieren (Ressourcen-Editor)",
    /* 121 */ "Wohin soll die Resourcendatei gespeichert werden?",
    /* 122 */ "DE",
    /* 123 */ "Die Datei %1 existiert schon, wollen sie diese nun überschreiben?",
    /* 124 */ "%1 - wurde erfolgreich gespeichert",
    /* 125 */ "Bitte warten...#13#13"
              "Achtung: Zum Anzeigen dieser Seite benötigen Sie eine Verbindung zum Internet!",
    /* 126 */ "Import von Velmora Daten",
    /* 127 */ "Verfügbare Daten",
    /* 128 */ "Importieren",
    /* 129 */ "Alle importierten SMTP-Konten sind inaktiv, da die Passwörter nicht ausgelesen werden "
              "konnten!",
    /* 130 */ "Mails abrufen",
    /* 131 */ "Wollen Sie das Programm wirklich beenden?#13Drücken Sie 'Nein' um nur zu minimieren.",
};
// clang-format on

}  // namespace

// The table's length is fixed by kBuiltInTextCount, and std::array refuses more initializers than
// that at compile time. If the count were raised without adding an entry, the extra ids would hold
// empty views, and GetOwnString would then return an empty text for them.
std::optional<std::string_view> BuiltInText(int id) {
    // Both ends are checked before indexing: -1 and 132 give nothing, while 0 and 131 give the
    // first and last entries.
    if (id < 0 || id >= kBuiltInTextCount)
        return std::nullopt;
    // The cast comes after the range check, so a negative id never wraps into a huge unsigned
    // index.
    return kTexts[static_cast<std::size_t>(id)];
}

}  // namespace korvane
