// Option block of variant 59 `Import` (code 159, "NV &Import..."). Its first
// sheet (entries 0 to 11) is the page for cue files of another program, which
// this version does not import; the second sheet (entries 12 to 25) imports the
// markers of Standard MIDI files.
// German letters are Windows-1252 escapes.
#include "framework/options/descriptor_block_data.h"
#include "framework/options/descriptor_rows.h"

namespace options::data {

using namespace rows;

namespace {

// Builds an ordinary text row and changes only its format code, to the input-file-name format.
// Rows 0 and 12 of kImport use it, with the initial patterns *.txt and *.mid.
constexpr OptionDescriptor fileName(const char* en, const char* de, const char* initial) {
  OptionDescriptor d = text(en, de, initial);
  d.formatCode = format::kInputFileName;
  return d;
}

}  // namespace

// The two sheets mirror each other. Rows 13 to 23 repeat rows 1 to 11 with the same ranges and
// initial values, and their captions differ only in that row 17 speaks of MIDI markers where row 5
// speaks of cues. Rows 24 and 25, Bold and Italics, exist only on the MIDI sheet. Because the
// labels are duplicated, a change meant for both sheets must be made twice. Rows 5 and 17 are
// vertical positions from −1000 to 1000, initially 40. Rows 7 and 19 are notehead percentages from
// 1 to 1000, initially 120.
const DescriptorBlock kImport = {{
    /* 0 */ fileName("/Cues/This plug-in imports cue files.\n\nDouble-click the file name to browse your "
                     "disks.\nFilename",
                     "/Cues/Dieser Plug-In importiert Cue-Dateien.\n\nDateiname", "*.txt"),
    /* 1 */ checkBox("Create new click track", "Neues Klickspur-System erzeugen", 1),
    /* 2 */ checkBox("Clear staff", "System l\xF6schen", 1),
    /* 3 */ checkBox("Import Time Signatures", "Taktarten import.", 0),
    /* 4 */ checkBox("HIT POINTS - Attach to notes", "HIT POINTS - An Noten anheften", 0),
    /* 5 */ number("Cue position: vertical", "Cue-Position: vertikal", -1000, 1000, 40),
    /* 6 */ number("Horizontal (m/a=EDUs, n/a=EVPUs):", "Horizontal (taktbez=EDUs, notenbez=EVPUs)", -1000, 1000, 0),
    /* 7 */ number("Hit point notehead size %", "Angehefteten Notenkopf vergr. (%)", 1, 1000, 120),
    /* 8 */ number("Symbol", "Notenkopf", 1, 1000, 220),
    /* 9 */ checkBox("TEXT - Add beat decimal information", "TEXT - Taktzeit als Dezimalzahl anh\xE4ngen", 1),
    /* 10 */ text("Font", "Schriftart", "Courier New"),
    /* 11 */ number("Size", "Schriftgr\xF6\xDF" "e", 1, 100, 12),
    /* 12 */ fileName("/Midi/This plug-in imports markers from Midi files.\n\nDouble-click the file name to browse "
                      "your disks.\nFilename",
                      "/Midi/Dieser Plug-In importiert Marker aus\nMidi-Dateien.\n\nDateiname", "*.mid"),
    /* 13 */ checkBox("Create new click track", "Neues Klickspur-System erzeugen", 1),
    /* 14 */ checkBox("Clear staff", "System l\xF6schen", 1),
    /* 15 */ checkBox("Import Time Signatures", "Taktarten import.", 0),
    /* 16 */ checkBox("HIT POINTS - Attach to notes", "HIT POINTS - An Noten anheften", 0),
    /* 17 */ number("Midi marker position: vertical", "Midi-Marker-Position: vertikal", -1000, 1000, 40),
    /* 18 */ number("Horizontal (m/a=EDUs, n/a=EVPUs):", "Horizontal (taktbez=EDUs, notenbez=EVPUs)", -1000, 1000, 0),
    /* 19 */ number("Hit point notehead size %", "Angehefteten Notenkopf vergr. (%)", 1, 1000, 120),
    /* 20 */ number("Symbol", "Notenkopf", 1, 1000, 220),
    /* 21 */ checkBox("TEXT - Add beat decimal information", "TEXT - Taktzeit als Dezimalzahl anh\xE4ngen", 1),
    /* 22 */ text("Font", "Schriftart", "Courier New"),
    /* 23 */ number("Size", "Schriftgr\xF6\xDF" "e", 1, 100, 12),
    /* 24 */ checkBox("Bold", "Fett", 0),
    /* 25 */ checkBox("Italics", "Kursiv", 0),
}};

}  // namespace options::data
