// Option blocks of the text expression commands: variant 9 `TextExprSorter` (code
// 109, no menu item of its own) and variant 72 `Expr` (code 172).
// German letters are Windows-1252 escapes.
#include "framework/options/descriptor_block_data.h"
#include "framework/options/descriptor_rows.h"

namespace options::data {

using namespace rows;

namespace {

// A priority field, enabled by the criterion named by `condition` (its place in
// the first sheet); the options dialog also wants two criteria checked.
constexpr OptionDescriptor priority(const char* en, const char* de, int32_t value, int32_t condition) {
  // Every priority is a number row held to 0..3. kTextExprSorter gives family, size and style the
  // initial priorities 1, 2 and 3, with conditions 1, 3 and 5. Counting places from 1, those
  // conditions name rows 0, 2 and 4, the checkbox directly above each priority row.
  OptionDescriptor d = number(en, de, 0, 3, value);
  d.enabling = condition;
  return d;
}

// Same as text() except for the narrow-text format code. Only row 12 of kTextExprSorter uses it,
// for its comma-separated list of extra music fonts.
constexpr OptionDescriptor narrowText(const char* en, const char* de, const char* initial) {
  OptionDescriptor d = text(en, de, initial);
  d.formatCode = format::kNarrowText;
  return d;
}

// Any row with an enabling condition.
constexpr OptionDescriptor when(OptionDescriptor d, int32_t condition) {
  // This overwrites any enabling the row already had, so wrapping a priority() row in when() would
  // replace its condition. kExpr wraps only plain checkbox and distance rows.
  d.enabling = condition;
  return d;
}

}  // namespace

// There are two sheets: Main (rows 0–7) and More (8–13). Per the captions, row 7 narrows row 6 to
// deleting without sorting. The three 'separate group' checkboxes start at 0, so the priority rows
// they enable start disabled.
const DescriptorBlock kTextExprSorter = {{
    /* 0 */ checkBox("/Main/Sort each font FAMILY into separate group",
                     "/Hauptoptionen/Sortieren der Schrift-FAMILIEN in getrennte Gruppen", 0),
    /* 1 */ priority("Priority for font family sort criterion", "Priorit\xE4t f\xFCr das Kriterium der Familie", 1, 1),
    /* 2 */ checkBox("Sort each font SIZE into separate group", "Sortieren der Schrift-GR\xD6\xDF" "EN in getrennte Gruppen",
                     0),
    /* 3 */ priority("Priority for font size sort criterion", "Priorit\xE4t f\xFCr das Kriterium der Gr\xF6\xDF" "e", 2, 3),
    /* 4 */ checkBox("Sort each font STYLE into separate group", "Sortieren der Schrift-STILE in getrennte Gruppen", 0),
    /* 5 */ priority("Priority for font style sort criterion", "Priorit\xE4t f\xFCr das Kriterium der Stile", 3, 5),
    /* 6 */ checkBox("Delete unused text expressions", "Unbenutzte Vortragsangaben  l\xF6schen", 0),
    /* 7 */ checkBox("Delete only, do not sort", "Nur l\xF6schen - nicht sortieren", 0),
    /* 8 */ checkBox("/More/Expressions with music fonts first?",
                     "/Mehr/Vortragsangaben mit Notensatzschriftarten zuerst?", 1),
    /* 9 */ checkBox("Sort expressions with music fonts?", "Vortragsangaben mit Notensatzschiftarten sortieren?", 1),
    /* 10 */ checkBox("Empty expressions stick to their preceding neighbor?",
                      "Leere Bezeichnungen bleiben nach der vorausgehenden Bezeichnung", 1),
    /* 11 */ checkBox("Case-sensitive sorting?", "Gro\xDF-/Kleinschreibung beachten?", 0),
    /* 12 */ narrowText("Additional music fonts (separate with comma)",
                        "Weitere Notensatzschriftarten (mit Komma trennen)", " "),
    /* 13 */ checkBox("Categorize according to user description?", "Nach Beschreibung in Kategorien einteilen", 0),
}};

// Enabling conditions of `Expr`: option 0 on (first sheet), options 0 and 3 on,
// options 3 and 6 on, option 0 on named absolutely from the second sheet, and
// option 12 on from the third.
namespace expr_conditions {
// kConvert and kTextBlocks share the value 1 but name different rows, 0 and 12, because a place is
// counted within the sheet of the row that carries the condition. Swapping one for the other, or
// moving a row to another sheet, changes which option enables it.
constexpr int32_t kConvert = 1;
// Rows 4 to 6 carry this condition. They therefore depend on both row 0 (converting to per-staff)
// and row 3 (making the expressions note-attached).
constexpr int32_t kNoteAttached = 104;
// Only row 7, the horizontal offset, uses this condition. Its initial −14 matches the offset in
// kAlignDynamics row 23.
constexpr int32_t kAligned = 407;
// Rows 8 to 10 on the More sheet need this absolute form, because a place counted from that sheet
// would make 1 name row 8 itself. 1001 reaches back to row 0 on the Main sheet instead.
constexpr int32_t kConvertFromMore = 1001;
// Rows 13 to 15 use this. Place 1 on the Text blocks sheet is row 12, so that row switches them
// on.
constexpr int32_t kTextBlocks = 1;
}  // namespace expr_conditions

// There are three sheets: Main (rows 0–7), More (8–11) and Text blocks (12–15). Apart from rows 0
// and 12, which start their sheets' conditions, row 11 is the only row without a condition. It is
// a free-text multiplier that starts empty.
const DescriptorBlock kExpr = {{
    /* 0 */ checkBox("/Main/*Convert measure-attached expressions into per-staff ones?",
                     "/Konvertieren/*Taktbezogene Vortragsangaben auf das System beziehen?", 0),
    /* 1 */ when(checkBox("Dynamics only?", "Nur Dynamik?", 0), expr_conditions::kConvert),
    /* 2 */ when(checkBox("Leave them on one staff only?", "Diese nur bei einem System belassen?", 0),
                 expr_conditions::kConvert),
    /* 3 */ when(checkBox("Make them note-attached?", "In notenbezogene umwandeln?", 0), expr_conditions::kConvert),
    /* 4 */ when(checkBox("Remove them on staves where the measure is empty?",
                          "Entfernen von Systemen, wo der Takt leer ist?", 0),
                 expr_conditions::kNoteAttached),
    /* 5 */ when(checkBox("Allow attachment to rests?", "Auch an Pausen anheften?", 1), expr_conditions::kNoteAttached),
    /* 6 */ when(checkBox("Align with nearest note/rest?", "Zu nahester Note/Pause r\xFC" "cken?", 0),
                 expr_conditions::kNoteAttached),
    /* 7 */ when(distance("Horizontal offset:", "Horizontales Offset:", -1000, 1000, -14), expr_conditions::kAligned),
    /* 8 */ when(checkBox("/More/Process items above top staff line?", "/Mehr/Elemente oberhalb des Systems bearbeiten?",
                          1),
                 expr_conditions::kConvertFromMore),
    /* 9 */ when(checkBox("Process items below top staff line?",
                          "Elemente unterhalb der obersten Notenlinie bearbeiten?", 1),
                 expr_conditions::kConvertFromMore),
    /* 10 */ when(checkBox("Ignore expressions with enclosures?", "Vortragsangaben mit Einrahmungen ignorieren?", 0),
                  expr_conditions::kConvertFromMore),
    /* 11 */ text("Multiply horizontal positions of measure expressions by:",
                  "Horiz. Positionen taktbez. Vortragsangaben multiplizieren mit:", ""),
    /* 12 */ checkBox("/Text blocks/*Convert measure-attached text blocks to text expressions:",
                      "/Textbl\xF6" "cke/*Taktbezogene Textbl\xF6" "cke in Vortragsangaben umwandeln?", 0),
    /* 13 */ when(checkBox("Convert bounded text blocks?", "Bl\xF6" "cke mit fester Gr\xF6\xDF" "e konvertieren?", 1),
                  expr_conditions::kTextBlocks),
    /* 14 */ when(checkBox("Convert unbounded text blocks?",
                           "Bl\xF6" "cke mit variabler Gr\xF6\xDF" "e konvertieren?", 1),
                  expr_conditions::kTextBlocks),
    /* 15 */ when(checkBox("Convert multiline text blocks?", "Bl\xF6" "cke mit mehreren Zeilen konvertieren?", 0),
                  expr_conditions::kTextBlocks),
}};

}  // namespace options::data
