// Option block of variant 29 `AlignDynamics` (code 129, "NV &Align/Move...").
// German letters are Windows-1252 escapes.
#include "framework/options/descriptor_block_data.h"
#include "framework/options/descriptor_rows.h"

namespace options::data {

using namespace rows;

// Rows fall into six sheets, each opened by a caption with a slash-delimited prefix: Main (rows
// 0–5), What (6–10), Positioning (11–14), More (15–18), Special (19–21) and Horizontal (22–25).
// Every row pairs an English and a German caption, so both must be edited together. In row 5 the 4
// matches the four bracketed choices, as in every choice row here, so adding or removing a choice
// means changing that count too. Row 17 counts measures from 1 to 10000, initially 4. Row 18 is
// free text for a comma-separated font list and starts empty.
const DescriptorBlock kAlignDynamics = {{
    /* 0 */ checkBox("/Main/Text expressions?", "/Hauptseite/Vortragsangaben?", 1),
    /* 1 */ checkBox("Hairpins?", "Gabeln?", 1),
    /* 2 */ checkBox("Custom Smart Shapes?", "Eigene Intell. Zchn?", 0),
    /* 3 */ checkBox("Shape expressions?", "Vortragszeichen?", 1),
    /* 4 */ distance("Move vertically:", "Vertikal verschieben:", -500, 500, 0),
    /* 5 */ verticalChoice(
        "Align[to nearest element,to farthest element,to average distance,set to value on the right]",
        "Ausrichten:[am nahesten Element,am weitest entfernten El.,durchschnittlich,auf Wert setzen]", 4, 2),
    /* 6 */ checkBox("/What/Align what's below the staff:", "/Was/Ausrichten: Angaben unterhalb des Systems?", 1),
    /* 7 */ checkBox("Align what's above the staff:", "oberhalb?", 0),
    /* 8 */ checkBox("Align above/below separately:", "Oberhalb/unterhalb getrennt ausrichten?", 1),
    /* 9 */ checkBox("Align only 'dynamical' text expressions:", "Nur dynamische Vortragsangaben ausrichten?", 1),
    /* 10 */ checkBox("Adjust other expressions appropriately?", "Andere Vortragsangaben entsprechend anpassen?", 1),
    /* 11 */ checkBox("/Positioning/For positioning, consider hairpins?",
                      "/Positionierung/Zur Positionierung beachten: Gabeln?", 1),
    /* 12 */ checkBox("Consider note-attached expressions?", "beachten: Notenbezogene Vortragsangaben?", 1),
    /* 13 */ checkBox("Consider measure-attached expressions?", "beachten: Taktbezogene Vortragsangaben?", 0),
    /* 14 */ checkBox("Consider them if there are no note-attached ones:",
                      "Taktbezogene ber\xFC" "cksichtigen, wenn keine notenbezogenen existieren:", 1),
    /* 15 */ checkBox("/More/Avoid collisions with staff lines?", "/Mehr/Kollisionen mit dem Notensystem vermeiden?", 1),
    /* 16 */ checkBox("Align each system independently?", "Jede Zeile unabh\xE4ngig ausrichten?", 0),
    /* 17 */ number("Restart alignment after how many measures w/o dynamics:",
                    "Ausr. neu beginnen nach wievielen Takten ohne Dynamik:", 1, 10000, 4),
    /* 18 */ text("Additional music fonts to align (separate with comma)",
                  "Weitere Notensatzschriftarten (mit Komma trennen)", ""),
    /* 19 */ distance("/Special/Vertical hairpin adjustment:", "/Spezial/Vertikale Anpassung f\xFCr Gabeln:", -100, 100, 0),
    /* 20 */ checkBox("Convert articulation dynamics to text expressions:",
                      "Artikulations-Dynamik in Vortragsangaben umwandeln?", 0),
    /* 21 */ checkBox("Straighten smart shapes only (do not align anything):",
                      "Nur Intelligente Zeichen begradigen (nichts ausrichten)?", 0),
    /* 22 */ checkBox("/Horizontal/Align short note-attached dynamic markings with their note?",
                      "/Horizontal/Kurze notenbezogene Angaben horizontal an der Note ausrichten?", 0),
    /* 23 */ distance("Horizontal offset:", "Horizontales Offset:", -1000, 1000, -14),
    /* 24 */ distance("Don't move horizontally if farther than:",
                      "Nicht horizontal bewegen wenn Abstand gr\xF6\xDF" "er als:", 0, 1000, 70),
    /* 25 */ checkBox("Adjust other nearby expressions appropriately:", "Andere Bezeichnungen entsprechend bewegen:", 1),
}};

}  // namespace options::data
