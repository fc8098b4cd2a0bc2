#pragma once
// The messages of the staff-system tools, and how they reach the user.
#include <functional>

#include "host/catalogue/bilingual.h"

namespace staffsys {

using host::catalogue::Bilingual;

namespace messages {
inline constexpr Bilingual kInvalidFrom{"Invalid FROM system specified.", "Ung\xFCltiges Quellsystem angegeben"};
inline constexpr Bilingual kFromNotOptimized{"FROM system doesn't seem to be optimized.",
                                             "Quellsystem scheint nicht optimiert zu sein"};
inline constexpr Bilingual kNotOptimizedSkipped{
    "At least one system could not be processed because it is not optimized.",
    "Mindestens eine Zeile konnte nicht bearbeitet werden, weil sie noch nicht optimiert ist."};
inline constexpr Bilingual kSelectionNotRecognized{
    "Measure selection not recognized. Would you like to update all systems?",
    "Taktauswahl konnte nicht erkannt werden. M\xF6" "chten Sie alle Zeilen aktualisieren?"};
inline constexpr Bilingual kAmbiguousGroup{
    "Cannot positively identify at least one group. Please use the option 'Rebuild all groups from scratch'.",
    "Mindestens eine Gruppe kann nicht eindeutig identifiziert werden. Bitte verwenden Sie die Option 'Alle Gruppen "
    "neu erzeugen'."};
// Remembered message 24 of the message table: "No region selected. Would you like to scale all staves?"
inline constexpr int kScaleAllQuestion = 24;
}  // namespace messages

// The message routines as the tools use them.
struct StaffNotices {
  std::function<void(const Bilingual&)> show;
  std::function<bool(const Bilingual&)> ask;  // Yes/No; true for Yes
  std::function<bool(int)> askNumbered;       // a remembered numbered question; true for Yes
};

}  // namespace staffsys
