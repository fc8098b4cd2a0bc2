// Option blocks of variant 60 `SpecialInst` (code 160, "NV Pitches Used, H&andbells,
// Harmonica...") and variant 10 `Parentheses` (code 110, the parentheses the
// harmonics dialog puts around an added note). German letters are Windows-1252 escapes.
#include "framework/options/descriptor_block_data.h"
#include "framework/options/descriptor_rows.h"

namespace options::data {

using namespace rows;

// There are two sheets: Show Pitches Used (rows 0–6) and Harmonica (row 7). Row 0 puts the usage
// note before its final line. The transposition it labels counts octaves from −12 to 12 and starts
// at 1. Row 3 offers two outputs, a list or a chart, and the 2 matches the two bracketed choices.
// Row 4 names a physical measure number from 1 to 1000. Row 6 takes a pitch name, initially C#5,
// from which octaves are used.
const DescriptorBlock kSpecialInst = {{
    /* 0 */ number("/Show Pitches Used/When creating a Bells Used chart, please select only one staff\n"
                   "at a time. Also, make sure that you clear any existing charts or\n"
                   "do not include them in the selected measure region before using\n"
                   "this plug-in. To find the number of pitches used, select 'List'.\n"
                   "Transposition by octaves",
                   "/Benutzte Tonh\xF6hen/Wenn Sie einen Takt mit Notenk\xF6pfen erzeugen, markieren Sie bitte\n"
                   "nur ein System. Um die Anzahl der benutzten Tonh\xF6hen herauszufinden,\n"
                   "w\xE4hlen Sie bitte die Ergebnisanzeige als 'Liste' aus.\n"
                   "Transposition (Oktaven)",
                   -12, 12, 1),
    /* 1 */ checkBox("Count enharmonic versions of same pitch separately?",
                     "Enharmonische Verwechslungen getrennt z\xE4hlen?", 1),
    /* 2 */ checkBox("Count each special notehead separately?", "Alle speziellen Notenk\xF6pfe getrennt z\xE4hlen?", 1),
    /* 3 */ verticalChoice("Create:[List of Pitches,\"Bells Used\" Chart]",
                           "Erzeugen:[Tonh\xF6henliste,Takt mit Notenk\xF6pfen]", 2, 1),
    /* 4 */ number("Put into which measure (physical measure number)", "In welchen Takt (tats\xE4" "chliche Taktzahl)", 1,
                   1000, 1),
    /* 5 */ checkBox("Use separate measure for each notehead?",
                     "Eigenen Takt f\xFCr jeden speziellen Notenkopf erzeugen?", 1),
    /* 6 */ pitchName("Use octaves from", "Oktaven benutzen ab:", "C#5"),
    /* 7 */ checkBox("/Harmonica/Normal to Harmonica Griffschrift conversion?",
                     "/Harmonika/Konversion zur Harmonika-Griffschrift", 0),
}};

// Each parenthesis is a text row whose caption asks for a single character. Per its caption, an
// empty font row means the music font. The size is a percentage of the note, from 10 to 400; its
// initial 100 keeps the note's own size. The gap to the notehead runs from 0 to 100, initially 6.
const DescriptorBlock kParentheses = {{
    /* 0 */ text("Opening parenthesis (character)", "\xD6" "ffnende Klammer (Zeichen)", "("),
    /* 1 */ text("Closing parenthesis (character)", "Schlie\xDF" "ende Klammer (Zeichen)", ")"),
    /* 2 */ text("Font (empty: the music font)", "Schrift (leer: die Notenschrift)", ""),
    /* 3 */ number("Size (percent of the note)", "Gr\xF6\xDF" "e (Prozent der Note)", 10, 400, 100),
    /* 4 */ distance("Gap to the notehead", "Abstand zum Notenkopf", 0, 100, 6),
}};

}  // namespace options::data
