// Option blocks of the staff-system commands: variant 14 `ScaleStaves` (code 114),
// variant 16 `CopyOpt` (code 116) and variant 43 `UpdtGrps` (code 143).
// German letters are Windows-1252 escapes.
#include "framework/options/descriptor_block_data.h"
#include "framework/options/descriptor_rows.h"

namespace options::data {

using namespace rows;

namespace {
// Makes a selection-list row by reusing number(). The kind code goes into the first numeric slot,
// where other number rows put their lowest value, and the other two slots get 0. kScaleStaves row
// 0 passes kind::kStaffList; kUpdtGrps row 0 passes kind::kGroupList.
constexpr OptionDescriptor list(const char* en, const char* de, int32_t kindCode) {
  return number(en, de, kindCode, 0, 0);
}
// Enabled only while option 1 is off.
constexpr OptionDescriptor whileOneOff(OptionDescriptor d) {
  // This replaces any enabling the row already had. kUpdtGrps applies it to rows 2 to 8. Row 1
  // starts at 1, so those seven rows start disabled until 'Rebuild all groups from scratch' is
  // cleared.
  d.enabling = -1002;
  return d;
}
}  // namespace

// The Align sheet (rows 0–4) and the Scale sheet (rows 5–12) each have their own system range,
// rows 1–2 and 5–6. Both ranges run from 1 to 9999, and each end starts at 9999, the top of its
// range. Row 8 is a percentage from 1 to 2000 in which 100 means no change; per row 7's caption it
// is used when a percentage is specified. Row 9 is an absolute position from −99999 to 99999,
// initially 4000.
const DescriptorBlock kScaleStaves = {{
    /* 0 */ list("/Align/Staff selection:", "/Angleichen/Welche Systeme?", kind::kStaffList),
    /* 1 */ number("From system", "Von Zeile", 1, 9999, 1),
    /* 2 */ number("to", "bis", 1, 9999, 9999),
    /* 3 */ checkBox("First page is even", "Erste Seite ist gerade", 0),
    /* 4 */ checkBox("Move subsequent staves down", "Folgende Systeme hinunterschieben", 1),
    /* 5 */ number("/Scale/From system", "/Skalieren/Von Zeile", 1, 9999, 1),
    /* 6 */ number("to", "bis", 1, 9999, 9999),
    /* 7 */ checkBox("Specify scaling percentage", "Prozentangabe verwenden", 0),
    /* 8 */ number("Scaling Percentage (100=no change)", "Prozent der Skalierung (100=keine \xC4nderung)", 1, 2000, 100),
    /* 9 */ distance("Absolute position of bottom staff", "Absolute Position des untersten Systems ", -99999, 99999, 4000),
    /* 10 */ checkBox("Expand proportionally", "Systemanordnung dehnen", 1),
    /* 11 */ checkBox("Compress proportionally", "verengen", 0),
    /* 12 */ checkBox("If scaling only some staves, adjust subsequent ones",
                      "Bei Skalierung eines Teils den Rest anpassen", 1),
}};

// System numbers go up to 65000. Only the source row accepts 0; both ends of the target range
// start at 1. With the initial values, system 1's optimization is copied to systems 2 through 999.
const DescriptorBlock kCopyOpt = {{
    /* 0 */ number("Copy system optimization FROM system no.", "QUELLE der Akkoladenoptimierung (Zeilen-Nr.)", 0,
                   65000, 1),
    /* 1 */ number("TO system range, first", "ZIELBEREICH von Zeile", 1, 65000, 2),
    /* 2 */ number("last", "bis", 1, 65000, 999),
    /* 3 */ checkBox("Copy to systems containing the same set of staves only",
                     "Nur Kopieren, wenn die Instrumente \xFC" "bereinstimmen", 1),
    /* 4 */ checkBox("Copy to systems that have not been optimized (may hide notes)",
                     "In nicht-optimierte Zeilen kopieren", 0),
}};

// Row 0's note says that an empty group selection, or a checked row 1, updates all groups. Row 1
// has no condition of its own; it is the switch that the whileOneOff rows depend on.
const DescriptorBlock kUpdtGrps = {{
    /* 0 */ list("This plug-in updates groups visible in optimized systems\n"
                 "from the way they are set up in scroll view. If no groups\n"
                 "are selected, or if the first option is checked, all groups\n"
                 "will be updated.\n"
                 "Select groups to update:",
                 "Dieser Plug-In aktualisiert die Gruppen in optimierten Zeilen\n"
                 "nach dem Vorbild der fortlaufenden Ansicht. Wenn keine Gruppen\n"
                 "ausgew\xE4hlt sind oder die erste Option ausgew\xE4hlt ist, werden\n"
                 "alle Gruppen aktualisiert\n"
                 "Welche Gruppen aktualisieren?",
                 kind::kGroupList),
    /* 1 */ checkBox("Rebuild all groups from scratch", "Alle Gruppen neu erzeugen", 1),
    /* 2 */ whileOneOff(checkBox("Identify using full group name", "Mittels Gruppennamen identifizieren", 1)),
    /* 3 */ whileOneOff(checkBox("Update group names", "Gruppenbezeichnungen aktualisieren", 0)),
    /* 4 */ whileOneOff(checkBox("Update group name positions", "Gruppenbezeichnungs-Positionen aktualisieren", 0)),
    /* 5 */ whileOneOff(checkBox("Update instruments within groups", "Gruppen-Instrumente aktualisieren", 0)),
    /* 6 */ whileOneOff(checkBox("Update brackets", "Klammern aktualisieren", 1)),
    /* 7 */ whileOneOff(checkBox("Update all other options/flags", "Weitere optionen aktualisieren", 1)),
    /* 8 */ whileOneOff(checkBox("Add new groups", "Neue Gruppen hinzuf\xFCgen", 0)),
}};

}  // namespace options::data
