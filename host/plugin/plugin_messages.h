#pragma once
// The messages the entry points show, in both languages (Windows-1252; German
// letters as escapes).
#include "host/catalogue/bilingual.h"

namespace host::plugin::messages {

using host::catalogue::Bilingual;

// An exception reached the entry point; the exception's own text follows in a second box.
inline constexpr Bilingual kApology{
    "Well, a small error has occurred. Please use 'save as' to save your document with a new name. Please "
    "report the following error message to Orvalt, describing exactly the circumstances that led to the "
    "error. Thank you.",
    "Tschja, es ist leider ein kleiner Fehler passiert. Bitte benutzen Sie 'Speichern als', um Ihr Dokument "
    "unter einem neuen Namen zu speichern. Bitte leiten Sie die nachfolgende Fehlermeldung an Orvalt weiter, "
    "und beschreiben Sie die genauen Umst\xE4nde, die zu diesem Fehler f\xFChrten. Herzlichen Dank."};

// The text of an exception that carries none.
inline constexpr Bilingual kUnknownError{"Unknown error.", "Unbekannter Fehler."};

// Version requirement: the first part, the year, then the second part.
inline constexpr Bilingual kNeedsFinaleBefore{"This function is currently available for Finale ",
                                              "Diese Funktion ben\xF6tigt zur Zeit mindestens Finale "};
inline constexpr Bilingual kNeedsFinaleAfter{" and above.", "."};

// Command 9 found no manual.
inline constexpr Bilingual kManualNotFound{
    "The user manual could not be found. Please copy a file called Noctavo(.pdf) or similar into Finale's "
    "plug-ins folder. The current manual can be downloaded from https://www.noctavo.example/manual.",
    "Das Handbuch wurde nicht gefunden. Bitte kopieren Sie die Datei mit dem Namen Noctavo(.pdf) oder "
    "\xE4hnlich in Finales Plug-Ins Ordner. Das aktuelle Handbuch k\xF6nnen Sie unter "
    "https://www.noctavo.example/manual herunterladen."};

}  // namespace host::plugin::messages
