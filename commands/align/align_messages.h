#pragma once
// The messages of the align command, in both languages (Windows-1252; German
// letters as escapes), and where it sends them.
#include <cstdint>

#include "host/catalogue/bilingual.h"

namespace commands::align {

using host::catalogue::Bilingual;

// The kernel's message routines implement this.
class AlignMessages {
 public:
  virtual ~AlignMessages() = default;
  // A text of this command, shown in the session language; "%1" becomes `number`.
  virtual void show(const Bilingual& text, int32_t number = 0) = 0;
  // A numbered message of the program's message table.
  virtual void showNumbered(int32_t id) = 0;
};

namespace messages {

inline constexpr int32_t kMinimumYear = 1998;

// The common minimum-version message; "%1" is the year.
inline constexpr Bilingual kNeedsNewerFinale{
    "This function is currently available for Finale %1 and above.",
    "Diese Funktion ben\xF6tigt zur Zeit mindestens Finale %1."};

inline constexpr Bilingual kPercussionMap{
    "The Align/Move plug-in does not support staves using percussion maps",
    "Der Ausrichten-Plug-In unterst\xFCtzt keine Perkussions-Notationsstile"};

inline constexpr Bilingual kPercussionStaff{
    "This plug-in does not support percussion staves",
    "Der Ausrichten-Plug-In unterst\xFCtzt keine Schlagzeugsysteme"};

inline constexpr Bilingual kHiddenStaff{
    "Note-attached expressions on hidden staves cannot be processed. If you need to align them, please make "
    "the hidden staff or staves visible in Page View.",
    "Notenbezogene Vortragsangaben auf versteckten Systemen k\xF6nnen nicht verarbeitet werden. Falls Sie diese "
    "ausrichten m\xF6" "chten, machen Sie das System bitte in der Seitenansicht sichtbar."};

// "%1" is the measure.
inline constexpr Bilingual kNoMetrics{
    "Failed to get metrics information for measure %1 in one or more staves. This is needed for aligning "
    "expressions. Make sure that all staves to be processed are visible in page view. Please update the layout "
    "and retry!",
    "Konnte keine Ma\xDF" "angaben f\xFCr Takt %1 erhalten. Diese werden f\xFCr das Ausrichten von Vortragsangaben "
    "ben\xF6tigt. Das System muss auch in der Seitenansicht sichtbar sein. Bitte das Layout erneuern und nochmal "
    "versuchen!"};

// Numbered message "Nonlinear key signatures are not supported".
inline constexpr int32_t kNonlinearKey = 2;

}  // namespace messages

}  // namespace commands::align
