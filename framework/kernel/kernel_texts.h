#pragma once
// Every text the command kernel shows or writes itself, English and German,
// in one table. Windows-1252; German letters are written as escapes and split
// where a hex digit follows. Numbered messages (3, 4, 8, 9, 10, 11, 23) live in
// the framework's message table and are shown by their id.
#include "host/catalogue/bilingual.h"

namespace framework::kernel::texts {

using host::catalogue::Bilingual;

// Second stage: preconditions.
inline constexpr Bilingual kMassEditToolRequired{
    "Please select the Mass Edit or Mass Mover tool before using this plug-in.",
    "Bitte aktivieren Sie das Bewegen-Werkzeug vor Benutzung dieses Plug-Ins."};
inline constexpr Bilingual kSelectRegionFirst{
    "Please select a region with the mass mover tool before using this command.",
    "Bitte markieren Sie zuerst einen Bereich mit dem 'Bewegen'-Werkzeug"};
inline constexpr Bilingual kCompleteMeasures{
    "This plug-in requires that complete measures be selected.",
    "Dieser Plug-In erfordert, dass vollst\xE4ndige Takte ausgew\xE4hlt sind."};
inline constexpr Bilingual kScrollViewOnly{
    "This plug-in can be used in scroll view only, and only with staff set: All Staves",
    "Bitte nur in der fortlaufenden Ansicht benutzen (mit Stimmenmsatz: alle Stimmen)"};
inline constexpr Bilingual kHumanPlaybackQuestion{
    "Since Human Playback is on, creating playback notes will have no effect unless you select to override Human "
    "Playback. Continue anyway?",
    "Since Human Playback is on, creating playback notes will have no effect unless you select to override Human "
    "Playback. Continue anyway?"};
inline constexpr Bilingual kTrillNotesFinale2009{
    "This plug-in does not support Finale 2009 or higher.",
    "Dieser Plug-In funktioniert nicht mit Finale 2009 oder neueren Finale-Versionen."};

// The region engine: a write the host refused stops the run there; "%1" is the measure.
inline constexpr Bilingual kHostRefusedChanges{
    "Finale did not store the changes of measure %1, so the command stopped there.",
    "Finale hat die \xC4nderungen in Takt %1 nicht gespeichert; der Befehl wurde dort beendet."};

// Finale refused to begin the command's undo block: the command stops before it changes anything.
inline constexpr Bilingual kUndoBlockRefused{
    "Finale could not begin an undoable edit, so the command changed nothing.",
    "Finale konnte keine r\xFC" "ckg\xE4ngig machbare Bearbeitung beginnen; der Befehl hat nichts ver\xE4ndert."};

// Result-list lines of the search-type engine commands.
inline constexpr Bilingual kNothingFound{"Nothing found.", "Nichts gefunden."};
inline constexpr Bilingual kDataRead{"Data has been read.", "Die Daten wurden gelesen."};
inline constexpr Bilingual kNoChanges{"No changes detected.", "Keine \xC4nderungen gefunden."};

// The options dialog's Go button of multi-step commands, by step (0 = Go).
inline constexpr Bilingual kGoCaptions[] = {
    {"Go", "Start"}, {"Step 1", "Schritt 1"}, {"Step 2", "Schritt 2"}, {"Step 3", "Schritt 3"}};
// The dialog's caption when a long-running command has finished.
inline constexpr Bilingual kDone{"Done.", "Fertig."};

}  // namespace framework::kernel::texts
