// Option block of variant 21 `Options`: the program options, read silently at start-up
// and edited through the settings dialog. German letters are Windows-1252 escapes.
#include "framework/options/descriptor_block_data.h"
#include "framework/options/descriptor_rows.h"

namespace options::data {

using namespace rows;

// There are two sheets: General (rows 0–3) and User Interface (rows 4–8). Rows 1 and 2 are hotkey
// step distances with lower bounds 2 and 1, initially 15 and 20. Row 3 chooses whether the spacing
// hotkeys add or remove space rather than expand or compress. Row 7 sets the height of selection
// lists in pixels, from 100 to 1000, initially 205. Rows 5 and 8 both concern the keyboard hook:
// row 5 re-hooks it on every call, and row 8, which starts at 1, avoids a system-wide hook.
const DescriptorBlock kProgramOptions = {{
    /* 0 */ checkBox("/General/Automatic update layout when needed?",
                     "/Allgemeines/Bei Bedarf automatisch das Layout erneuern?", 1),
    /* 1 */ distance("Dynamics align hotkeys move by",
                     "Dynamik-Ausrichtungs-Tasten verschieben um", 2, 1000, 15),
    /* 2 */ distance("Spacing hotkeys stepping",
                     "Taktausrichtungs-Hotkey-Schrittweite", 1, 1000, 20),
    /* 3 */ checkBox("Spacing hotkeys add/remove space (rather than expand/compress)",
                     "Hotkeys f\xFCgen Platz hinzu (statt Ausrichtung zu weiten)", 0),
    /* 4 */ checkBox("/User Interface/Allow window positions on second monitor",
                     "/Oberfl\xE4" "che/Fensterpositionen auf zweitem Monitor erlauben", 0),
    /* 5 */ checkBox("Always re-hook keyboard (compatibility option)",
                     "Bei jedem Aufruf die Tastaturabfrage neu installieren (Kompatibilit\xE4t)", 0),
    /* 6 */ checkBox("Put Noctavo menu in menu bar?",
                     "Noctavo in der Men\xFCleiste?", 1),
    /* 7 */ number("Default height for selection lists (pixels):",
                   "Standardh\xF6he f\xFCr Auswahllisten (Pixel):", 100, 1000, 205),
    /* 8 */ checkBox("Avoid system-wide keyboard hook",
                     "Systemweite Tastaturabfrage unterbinden", 1),
}};

}  // namespace options::data
