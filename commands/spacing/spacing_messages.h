#pragma once
// The numbered messages the spacing commands leave for the kernel to show, by
// their id in the numbered-message table. Windows-1252; German letters as escapes,
// split where a hex digit follows.
#include <cstdint>

#include "host/catalogue/bilingual.h"

namespace commands::spacing {

inline constexpr int32_t kOutOfOrderMessage = 8;       // a measure's chart elements are out of order
inline constexpr int32_t kRefreshWarningMessage = 9;   // one measure changed, refresh option off, host before 2001
inline constexpr int32_t kRemovedElementsMessage = 10; // %1 = deleted chart elements

struct SpacingMessage {
  int32_t id;
  host::catalogue::Bilingual text;
};

inline constexpr SpacingMessage kSpacingMessages[] = {
    {kOutOfOrderMessage,
     {"Some beat chart handles are out of order. Please apply Note Spacing!",
      "Einige Taktschlagtabellen-Eintr\xE4ge sind in falscher Reihenfolge. Bitte benutzen Sie das Ausrichten der "
      "Musik nach Noten!"}},
    {kRefreshWarningMessage,
     {"With the option 'Enforce beat chart refresh' off, changes will sometimes not be displayed properly at first "
      "when you are modifying the leftmost displayed measure that has a beat chart. Use Undo & Redo once to refresh "
      "display or turn the option back on.",
      "Wenn die Option 'Taktschlagtabellen-Aktualisierung erzwingen' aus ist, werden die Ver\xE4nderungen manchmal "
      "nicht sofort ordentlich angezeigt, falls Sie den ersten sichtbaren Takt mit Taktschlagtabelle bearbeiten. Sie "
      "k\xF6nnen in dem Fall R\xFC"
      "ckg\xE4ngig & Wiederherstellen w\xE4hlen, um die Anzeige zu aktualisieren."}},
    {kRemovedElementsMessage,
     {"I removed %1 extraneous beat chart handles.",
      "Es wurden %1 \xFC"
      "berfl\xFCssige Eintr\xE4ge in der Taktschlagtabelle entfernt."}},
};

// The text of a spacing message; null texts for an id the table lacks.
constexpr host::catalogue::Bilingual spacingMessage(int32_t id) {
  for (const SpacingMessage& message : kSpacingMessages)
    if (message.id == id) return message.text;
  return {};
}

}  // namespace commands::spacing
