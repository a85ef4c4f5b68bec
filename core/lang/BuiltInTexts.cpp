#include "BuiltInTexts.h"

#include <array>

namespace korvane {

namespace {

// The program's own texts, German, by text id. A stored text never holds a line break: "#13" stands for
// one and is replaced on every lookup. Typos are part of the texts as the program has always shown them.
constexpr std::
    array<std::string_view, kBuiltInTextCount>
        kTexts =
            {
                "1.1.0.0",                                                                           // 0
                "OK",                                                                                // 1
                "Abbrechen",                                                                         // 2
                "Ja",                                                                                // 3
                "Nein",                                                                              // 4
                "Warnung",                                                                           // 5
                "Fehler",                                                                            // 6
                "Information",                                                                       // 7
                "Bestätigung",                                                                       // 8
                "Korvane",                                                                           // 9
                "&Datei",                                                                            // 10
                "&Beenden",                                                                          // 11
                "&Hilfe",                                                                            // 12
                "&Hilfe...",                                                                         // 13
                "Ü&ber...",                                                                          // 14
                "Oskelt",                                                                            // 15
                "Velmora",                                                                           // 16
                "Einstellungen",                                                                     // 17
                "Protokoll",                                                                         // 18
                "Hinzufügen",                                                                        // 19
                "Entfernen",                                                                         // 20
                "Bearbeiten",                                                                        // 21
                "Speichern",                                                                         // 22
                "Abbrechen",                                                                         // 23
                "Import",                                                                            // 24
                "Warte",                                                                             // 25
                "Sende",                                                                             // 26
                "Inaktiv",                                                                           // 27
                "Kontodaten",                                                                        // 28
                "Konten",                                                                            // 29
                "POP-Server Adresse",                                                                // 30
                "POP-Konto Name",                                                                    // 31
                "POP-Kontot Passwort",                                                               // 32
                "Parameter",                                                                         // 33
                "SMTP-server",                                                                       // 34
                "standard=localhost",                                                                // 35
                "POP-Server Socket",                                                                 // 36
                "Standard = pop3",                                                                   // 37
                "SMTP-Server Socket",                                                                // 38
                "Standard = smtp",                                                                   // 39
                "Timeout in sekunden",                                                               // 40
                "Standard = 10",                                                                     // 41
                "Empfänger",                                                                         // 42
                "Sende alle Mails an diese Adresse",                                                 // 43
                "Eigenes Empfängerfeld",                                                             // 44
                "Header-Feld für Empfänger",                                                         // 45
                "Schreibe Fehler ins Log",                                                           // 46
                "Schreibe Warnungen ins Log",                                                        // 47
                "Schreibe Infos ins Log",                                                            // 48
                "Konto aktiv",                                                                       // 49
                "SMTP-Server Adresse",                                                               // 50
                "SMTP-Server Port",                                                                  // 51
                "SMTP-Konto Benutzername",                                                           // 52
                "SMTP-Konto Passwort",                                                               // 53
                "SMTP-Port (lokal)",                                                                 // 54
                "Wählen Sie \"localhost\" als Server und den gewählten Port in ihrem Mailprogramm",  // 55
                "Jeder Port kann nur einmal verwendet werden",                                       // 56
                "Konto aktiv",                                                                       // 57
                "Login Methode:",                                                                    // 58
                "Konvertiere HELO zu EHLO",                                                          // 59
                "Die Verbindung wird nach dem speichern unterbrochen.#13Nicht speichern während gesendet "
                "wird.",                                        // 60
                "Oskelt-Timer",                                 // 61
                "Velmora-Sicherheit",                           // 62
                "Erweiterte IP-Konfiguration",                  // 63
                "Dienst",                                       // 64
                "Style",                                        // 65
                "Aktiv",                                        // 66
                "Inaktiv",                                      // 67
                "Test",                                         // 68
                "Starte im eingestellten Intervall",            // 69
                "Sek.",                                         // 70
                "Hinzufügen",                                   // 71
                "Entfernen",                                    // 72
                "IP-Adresse",                                   // 73
                "Installieren",                                 // 74
                "Starten",                                      // 75
                "Beenden",                                      // 76
                "Entfernen",                                    // 77
                "Gestartet",                                    // 78
                "Nicht Gestartet",                              // 79
                "Nicht installiert",                            // 80
                "Nur Verbindungen von \"localhost\" zulassen",  // 81
                "Daten in Protokoll schreiben",                 // 82
                "Speichern",                                    // 83
                "Leeren",                                       // 84
                "Zeit",                                         // 85
                "Datum",                                        // 86
                "Passwort beim Verbindungsaufbau eingeben",     // 87
                "Soll dieser Eintrag wirklich gelöscht werden?#13#13Hinweis: Eine Wiederherstellung ist "
                "nicht möglich.",                            // 88
                "Es müssen alle felder ausgefüllt werden.",  // 89
                "Warte",                                     // 90
                "Sende",                                     // 91
                "Inaktiv",                                   // 92
                "Protokoll speichern",                       // 93
                "Log-Dateien",                               // 94
                "Alle Dateien",                              // 95
                "Speichern des Protokolls fehlgeschlagen.",  // 96
                "Aktiv",                                     // 97
                "Inaktiv",                                   // 98
                " -- Start Attachement -- ",                 // 99
                " -- End Attachement -- ",                   // 100
                "Passwort eingeben",                         // 101
                "Konto",                                     // 102
                "Windows NT Script",                         // 103
                "Batchdatei",                                // 104
                "Anzeigen",                                  // 105
                "Info",                                      // 106
                "Über Oskelt",                               // 107
                "Über Velmora",                              // 108
                "Korvane verwendet Oskelt in der Version 1.05.#13Copyright (C) 1995-1996 die Autoren von "
                "Oskelt.#13Please send questions about Oskelt to oskelt-support@korvane.example",  // 109
                "Korvane basiert teilweise auf Velmora Version 2.0.#13Copyright (C) 2002-2004 Ostrakin "
                "Software.#13Veröffentlicht unter der LGPL.",                                    // 110
                "Dies ist keine gültige Oskelt-Batchdatei!",                                     // 111
                "Der Import wurde erfolgreich durchgeführt. wollen sie die Datei: %1 löschen?",  // 112
                "Die Datei konnte nicht gelöscht werden!",                                       // 113
                "Die Passwörter konnten nicht entschlüsselt werden!#13Die Konfiguration wurde warscheinlich "
                "auf einem anderen Computer gespeichert.#13#13Die Konten wurden deaktiviert.",  // 114
                "Deutsch (standard)",                                                           // 115
                "Sprache",                                                                      // 116
                "Sprache laden...",                                                             // 117
                "Download von Sprachpaketen",                                                   // 118
                "Schliessen",                                                                   // 119
                "Sprachressource extrahieren (Ressourcen-Editor)",                              // 120
                "Wohin soll die Resourcendatei gespeichert werden?",                            // 121
                "DE",                                                                           // 122
                "Die Datei %1 existiert schon, wollen sie diese nun überschreiben?",            // 123
                "%1 - wurde erfolgreich gespeichert",                                           // 124
                "Bitte warten...#13#13Achtung: Zum Anzeigen dieser Seite benötigen Sie eine Verbindung zum "
                "Internet!",                 // 125
                "Import von Velmora Daten",  // 126
                "Verfügbare Daten",          // 127
                "Importieren",               // 128
                "Alle importierten SMTP-Konten sind inaktiv, da die Passwörter nicht ausgelesen werden "
                "konnten!",       // 129
                "Mails abrufen",  // 130
                "Wollen Sie das Programm wirklich beenden?#13Drücken Sie 'Nein' um nur zu minimieren.",  // 131
};

}  // namespace

std::optional<std::string_view> BuiltInText(int id) {
    if (id < 0 || id >= kBuiltInTextCount)
        return std::nullopt;
    return kTexts[static_cast<std::size_t>(id)];
}

}  // namespace korvane
