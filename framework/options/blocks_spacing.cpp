// Option blocks of the seven beat-chart spacing commands (codes 102, 103, 104, 106,
// 107, 118, 119). German letters are Windows-1252 escapes.
#include "framework/options/descriptor_block_data.h"
#include "framework/options/descriptor_rows.h"

// The English caption of the first option of most spacing commands starts with this
// note: the commands only adjust a spacing that Finale has already made.
#define NV_SPACING_PREREQUISITE                                                  \
  "This plug-in requires that Automatic Music Spacing or manual Note Spacing\n" \
  "has previously performed an initial spacing of the measures.\n"

namespace options::data {

using namespace rows;

namespace {
// Six of the seven blocks share this refresh caption: all but kReduceDist, each as a checkbox
// starting at 0, in row 4 of kLeadingWhite and row 1 of the others. It can be a pointer constant
// because it is passed whole. NV_SPACING_PREREQUISITE has to stay a macro, because C++ joins
// adjacent string literals but cannot join a named pointer to a literal. Those same six blocks put
// that note in front of their first English caption only; their German captions begin directly
// with the label. The note ends in a newline, so the label, for example 'Expand spacing by',
// starts on its own line.
constexpr const char* kRefreshEn = "Enforce beat chart refresh?";
// This German caption pairs with kRefreshEn, and every block passes the two together, so they must
// change together. Both sit in an unnamed namespace, so they have internal linkage and can share
// names with constants in other files without clashing.
constexpr const char* kRefreshDe = "Taktschlagtabellen-Aktualisierung erzwingen?";
}  // namespace

// 102 `RemExBCEls`
const DescriptorBlock kRemExBCEls = {{
    /* 0 */ number(NV_SPACING_PREREQUISITE "Maximum deviation per thousand",
                   "Maximale Abweichungen (Promille) ", 0, 1000, 50),
    /* 1 */ checkBox(kRefreshEn, kRefreshDe, 0),
}};

// 103 `MakeSpace`
const DescriptorBlock kMakeSpace = {{
    /* 0 */ number(NV_SPACING_PREREQUISITE "To make free space, compress measure by %",
                   "Platz schaffen durch Verengung der Noten um %", -100, 100, 20),
    /* 1 */ checkBox(kRefreshEn, kRefreshDe, 0),
}};

// 104 `MakeLonger`
const DescriptorBlock kMakeLonger = {{
    /* 0 */ distance(NV_SPACING_PREREQUISITE "Space to add as free space (negative=remove)",
                     "Wieviel Platz hinzuf\xFCgen (negativ=entfernen)", -1000, 1000, 50),
    /* 1 */ checkBox(kRefreshEn, kRefreshDe, 0),
    /* 2 */ horizontalChoice("Add after:[beginning,selection,end]",
                             "Wo:[Anfang,Auswahl,Ende]", 3, 2),
}};

// 106 `ReduceDist` (206 is its second preset)
const DescriptorBlock kReduceDist = {{
    /* 0 */ number("/Proportionality/Minimum proportionality factor in percent (default=70)",
                   "/Proportionalit\xE4t/Gew\xFCnschte Proportionalit\xE4t in Prozent (Standard=70)",
                   1, 100, 70),
    /* 1 */ checkBox("Clear Minimum Positions", "Minimalabst\xE4nde l\xF6schen", 0),
    /* 2 */ checkBox("Make notes as tight as possible", "Noten so eng wie m\xF6glich ausrichten", 0),
    /* 3 */ checkBox("Try to reduce Minimum Positions if appropriate",
                     "Minimalpositionen, wo m\xF6glich, verringern", 0),
    /* 4 */ distance("Maximum whitespace to add (per case)",
                     "Maximal pro Fall hinzuzuf\xFCgender Platz", 10, 1000, 500),
    /* 5 */ number("Maximum whitespace increase in percent (per case)",
                   "Maximale Vergr\xF6\xDF" "erung der Abst\xE4nde in Prozent", 100, 10000, 400),
    /* 6 */ number("/More/Proportionality for a measure's last note",
                   "/Mehr/Proportionalit\xE4t f\xFCr die letzte Note im Takt", 10, 100, 60),
    /* 7 */ checkBox("Space repeated note durations evenly",
                     "Wiederholte Notendauern gleichm\xE4\xDFig ausrichten", 1),
    /* 8 */ number("Reduced proportionality when logarithmic duration difference is >= ",
                   "Geringere Proportionalit\xE4t wenn logarithmischer Dauernunterschied >=", 1, 10, 2),
    /* 9 */ number("Reduce proportionality by x percent per log2 step, x=",
                   "Proportionalit\xE4t verringern pro logrithmischem Schritt um %", 1, 50, 10),
    /* 10 */ distance("Default 'Minimum Position' stepping",
                      "Standard 'Minimalpositions'-Schrittweite", 10, 100, 40),
}};

// 107 `LeadingWhite`
const DescriptorBlock kLeadingWhite = {{
    /* 0 */ distance(NV_SPACING_PREREQUISITE "Limit a measure's initial white-space to",
                     "Platz am Taktanfang begrenzen auf", 0, 1000, 12),
    /* 1 */ checkBox("Always set to this value?", "Alle markierten Takte auf diesen Wert setzen?", 0),
    /* 2 */ distance("Subtract from inital white-space", "Vom Platz am Taktanfang abziehen", 0, 1000, 0),
    /* 3 */ distance("Maximum 'Minimum Position' to allow",
                     "Gr\xF6\xDFte erlaubte 'Minimalposition' am Taktanfang", 0, 1000, 20),
    /* 4 */ checkBox(kRefreshEn, kRefreshDe, 0),
}};

// 118 `Expand`
const DescriptorBlock kExpand = {{
    /* 0 */ distance(NV_SPACING_PREREQUISITE "Expand spacing by", "Notenausrichtung dehnen um", -1000, 1000, 20),
    /* 1 */ checkBox(kRefreshEn, kRefreshDe, 0),
    /* 2 */ checkBox("Include space between notes and barlines?",
                     "Platz zwischen Noten und Taktstrichen miteinbeziehen?", 0),
}};

// 119 `Compress`
const DescriptorBlock kCompress = {{
    /* 0 */ distance(NV_SPACING_PREREQUISITE "Compress spacing by", "Notenausrichtung verengen um", -1000, 1000, 20),
    /* 1 */ checkBox(kRefreshEn, kRefreshDe, 0),
    /* 2 */ checkBox("Include space between notes and barlines?",
                     "Platz zwischen Noten und Taktstrichen miteinbeziehen?", 0),
}};

}  // namespace options::data
