#pragma once
// The catalogue's messages, English and German (Windows-1252, German letters as escapes).
#include "host/catalogue/bilingual.h"

namespace textexpr::messages {

using host::catalogue::Bilingual;

inline constexpr Bilingual kShowAllStaves{
    "Please choose to show all staves (in the view menu) before invoking this command.",
    "Bitte w\xE4hlen Sie zuerst im Menu 'Ansicht' an, dass alle Systeme angezeigt werden."};

inline constexpr Bilingual kPlaceholdersPresent{
    "WARNING: There are empty text expressions which can't be loaded. Please insert at least one space character "
    "into the text field.",
    "WARNUNG: Es gibt leere Vortragsbezeichnungen, die nicht geladen werden k\xF6nnen. Bitte geben Sie mindestens "
    "eine Leerstelle in das Textfeld ein."};

inline constexpr Bilingual kViewingPart{
    "ERROR: You are currently viewing a part. Deleting unused expressions is only possible from the score view.",
    "FEHLER: Sie betrachten gerade eine Stimme. Das Entfernen unbenutzter Vortragsbezeichnungen ist nur aus der "
    "Partitur heraus m\xF6glich."};

// Around the number of unused definitions.
inline constexpr Bilingual kDeleteUnusedBefore{"This will delete ", "Dieser Vorgang wird "};
inline constexpr Bilingual kDeleteUnusedAfter{" unused text expressions from the document. Proceed?",
                                              " unbenutzte Vortragsbezeichnungen l\xF6schen. Weiter?"};

// A definition missing inside the numbered range: before and after its number.
inline constexpr const char* kPlaceholderBefore = "empty: ";
inline constexpr const char* kPlaceholderAfter = " (not read)";

// Search texts of the filter that ask for the empty-looking definitions.
inline constexpr const char* kEmptySearchEnglish = "(EMPTY EXPRESSIONS)";
inline constexpr const char* kEmptySearchGerman = "(LEERE BEZEICHNUNGEN)";
inline constexpr const char* kEmptyMark = "EMPTY:";

}  // namespace textexpr::messages
