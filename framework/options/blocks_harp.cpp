// Option block of variant 47 `Harp` (code 147, "NV &Harp Pedaling...").
// German letters are Windows-1252 escapes.
#include "framework/options/descriptor_block_data.h"
#include "framework/options/descriptor_rows.h"

namespace options::data {

using namespace rows;

// No caption here starts a sheet, so all nine rows sit on one page. Row 0's English caption holds
// an explanatory note, and only its final line, 'respell notes', names the setting. Rows 2 and 4
// share a caption and each directly follows a feature row: pedal changes in row 1 and the diagram
// in row 3. Rows 7 and 8 are font sizes held to 5–50, initially 12 and 14.
const DescriptorBlock kHarp = {{
    /* 0 */ checkBox("Pedal changes are attached to notes. Using the expression tool,\n"
                     "you can move them to the desired location.\nrespell notes",
                     "Die Pedalwechsel werden an Noten angeheftet. Mit dem Vortrags-\n"
                     "bezeichnungs-Werkzeug k\xF6nnen Sie sie dann zur gew\xFCnschen\n"
                     "Position verschieben.\nEnharmonik neu bestimmen",
                     0),
    /* 1 */ checkBox("add pedal changes", "Pedalwechsel", 1),
    /* 2 */ checkBox("using Harp Pedals 1.1 font", "Harp Pedals 1.1 Schrift", 0),
    /* 3 */ checkBox("add diagram", "Pedaldiagramm", 1),
    /* 4 */ checkBox("using Harp Pedals 1.1 font", "Harp Pedals 1.1 Schrift", 0),
    /* 5 */ text("from measure", "ab Takt", ""),
    /* 6 */ checkBox("to end of piece", "bis zum Ende", 1),
    /* 7 */ number("diagram font size", "Diagrammschriftgr\xF6\xDF" "e", 5, 50, 12),
    /* 8 */ number("font size for changes", "Pedalwechselgr\xF6\xDF" "e", 5, 50, 14),
}};

}  // namespace options::data
