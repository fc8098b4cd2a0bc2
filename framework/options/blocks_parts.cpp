// Option blocks of the part commands: variant 26 `ProcessParts` (code 126, "NV
// &Process extracted parts...") and variant 28 `PartOptions` (code 128, "More ..."),
// the options that 126 and the part distribution share. German letters are
// Windows-1252 escapes.
#include "framework/options/descriptor_block_data.h"
#include "framework/options/descriptor_rows.h"

namespace options::data {

using namespace rows;

// The rows form a Standard sheet, a Custom sheet that starts at the row labelled 4, and a More
// sheet that starts at the row labelled 12. On the Custom sheet each 'From n notes' row is held to
// 0..n, so the range never goes past the chord size. For three notes, for example, the row accepts
// 0, 1, 2 or 3, where 0 takes no note and 1 the top one, per the two-note caption. Each of these
// rows starts at 1. The choice row offers counting from top or bottom and starts at 0. The last
// row lists layers to ignore as comma-separated text, initially 3,4.
const DescriptorBlock kProcessParts = {{
    /* 1 */ number("/Standard/Extract voice line number", "/Standard/Extrahieren der Stimme Nr.", 0, 12, 1),
    /* 2 */ horizontalChoice("Counted From[Top,Bottom]", "Von[oben,unten]", 2, 0),
    /* 3 */ checkBox("Keep single notes", "Einzelt\xF6ne beibehalten", 1),
    /* 4 */ checkBox("/Custom/Keep single notes", "/Speziell/Einzelt\xF6ne beibehalten", 1),
    /* 5 */ number("From 2 notes, extract note no. (0=none,1=top):",
                   "Welchen Ton nehmen bei 2 T\xF6nen (0=keinen, 1=oberen)", 0, 2, 1),
    /* 6 */ number("From 3 notes:", "bei 3 T\xF6nen", 0, 3, 1),
    /* 7 */ number("From 4 notes:", "bei 4 T\xF6nen", 0, 4, 1),
    /* 8 */ number("From 5 notes:", "bei 5 T\xF6nen", 0, 5, 1),
    /* 9 */ number("From 6 notes:", "bei 6 T\xF6nen", 0, 6, 1),
    /* 10 */ number("From 7 notes:", "bei 7 T\xF6nen", 0, 7, 1),
    /* 11 */ number("From 8 notes:", "bei 8 T\xF6nen", 0, 8, 1),
    /* 12 */ checkBox("/More/Secondary layers inherit articulations, slurs, etc.",
                      "/Mehr/Artikulationen usw. ggf. von 1. Ebene \xFC" "bernehmen:", 0),
    /* 13 */ text("Ignore layers (i.e. for cue notes):", "Ebenen ignorieren (f\xFCr Stichnoten)", "3,4"),
}};

// Only the first row carries the long note, and only its final caption line names the setting. The
// note warns that optimizing rests and clearing empty measures, the rows labelled 7 and 8, can
// delete fermatas and tempo marks. Every other checkbox here starts at 1. The first row starts at
// 0, which matches the note's 'Normally OFF'. The last row holds the synonyms the caption names
// for 12(34), initially the text SATB.
const DescriptorBlock kPartOptions = {{
    /* 1 */ checkBox("Please note:\n'Maintain voice order' only applies when the score employs Finale's\n"
                     "v1/v2 mechanism. Maintaining the order may lead to errors when\n"
                     "the voices do not consistently follow the parts. Normally OFF.\n"
                     "'Optimize rests' and 'Clear empty measures' may delete fermatas\n"
                     "and tempo marks unless these are entered as MEASURE-ATTACHED\n"
                     "(staff) expressions using a staff list with the options set to\n"
                     "'always show on top staff'.\n"
                     "Maintain voice order",
                     "Bitte beachten:\n'Stimmenfolge beibehalten' gilt nur, wenn die Partitur Finales\n"
                     "v1/v2-Mechanismus verwendet. Das Beibehalten kann zu Fehlern f\xFChren,\n"
                     "wenn die Stimmen nicht durchgehend den Parts folgen. Normalerweise AUS.\n"
                     "'Pausen optimieren' und 'Leere Takte l\xF6schen' k\xF6nnen Fermaten\n"
                     "und Tempoangaben l\xF6schen, au\xDF" "er sie sind als TAKTGEBUNDENE\n"
                     "(System-)Ausdr\xFC" "cke mit einer Systemliste eingegeben, die\n"
                     "'immer im obersten System zeigen' verwendet.\n"
                     "Stimmenfolge innerhalb der Ebenen beibehalten",
                     0),
    /* 2 */ checkBox("Maintain layer order", "Ebenenfolge beibehalten", 1),
    /* 3 */ checkBox("Allow mid-measure voice changes", "Stimmenwechsel im Takt erlauben", 1),
    /* 4 */ checkBox("Clear horizontal note displacements:", "Horizontale Notenverschiebungen l\xF6schen", 1),
    /* 5 */ checkBox("Reset flipped ties:", "Haltebogenumkehrungen zur\xFC" "cksetzen", 1),
    /* 6 */ checkBox("Reset accidental positions:", "Vorzeichenpositionen zur\xFC" "cksetzen:", 1),
    /* 7 */ checkBox("Optimize rests", "Pausen optimieren", 1),
    /* 8 */ checkBox("Clear empty measures", "Leere Takte l\xF6schen", 1),
    /* 9 */ checkBox("Ignore hidden entries", "Verstecke Eintr\xE4ge ignorieren", 1),
    /* 10 */ checkBox("Unfreeze slur directions:", "Richtung der Legatob\xF6gen l\xF6sen:", 1),
    /* 11 */ checkBox("Unhide tuplets:", "Versteckte X-Tolen wieder anzeigen:", 1),
    /* 12 */ text("Synonyms for 12(34)...", "Synonyme f\xFCr 12(34)...", "SATB"),
}};

}  // namespace options::data
