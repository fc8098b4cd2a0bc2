// Option block of variant 8 `SecBeamBreaker` (code 108, "NV &Beam Breaker...").
// German letters are Windows-1252 escapes.
#include "framework/options/descriptor_block_data.h"
#include "framework/options/descriptor_rows.h"

namespace options::data {

using namespace rows;

// Three sheets split the rows: Primary (0–5), Secondary (6–11) and Rests (12–17), each opened by a
// slash-delimited caption prefix. Rows 1 and 3 are durations in EDUs, both held to 128–8192. With
// the initial values the beat is 1024 EDUs and the note-value threshold in row 3 is 512, so, read
// with row 2's caption, beats are broken only when notes shorter than half a beat occur. Rows 7
// and 8 give how many pieces a quarter-note or eighth-note group is split into, from 1 to 12 and
// initially 2.
const DescriptorBlock kSecBeamBreaker = {{
    /* 0 */ checkBox("/Primary/*Break primary beams on beats?", "/Hauptbalken/*Balken auf Schl\xE4gen unterbrechen?", 0),
    /* 1 */ number("EDUs per beat:", "EDUs pro Schlag:", 128, 8192, 1024),
    /* 2 */ checkBox("But only when note values are smaller than ...",
                     "Aber nur wenn es k\xFCrzere Notenwerte gibt als...?", 1),
    /* 3 */ number("... EDUs:", "... EDUs:", 128, 8192, 512),
    /* 4 */ checkBox("Or when there's rests that aren't multiples of beats",
                     "Oder wenn es Pausen gibt, die nicht Vielfache des Schlages sind?", 1),
    /* 5 */ checkBox("If so, break all beats in a measure:",
                     "Wenn, dann auf allen Schl\xE4gen eines Taktes unterbrechen:", 1),
    /* 6 */ checkBox("/Secondary/*Break secondary beams?", "/Zweitbalken/*Zweitbalken unterbrechen?", 0),
    /* 7 */ number("Break groups with total length of quarter notes into",
                   "Gruppen mit Gesamtl\xE4nge einer Viertelnote aufteilen in", 1, 12, 2),
    /* 8 */ number("Break groups with total length of eighth notes into",
                   "Gruppen mit Gesamtl\xE4nge einer Achtelnote aufteilen in", 1, 12, 2),
    /* 9 */ checkBox("Break groups of four equal durations in two?",
                     "Gruppen mit vier gleichen Notenwerten in zwei teilen?", 0),
    /* 10 */ checkBox("Break all secondary beams in each case?", "In jedem Fall alle Zweitbalken unterbrechen?", 0),
    /* 11 */ checkBox("Remove existing secondary beam breaks?", "Bestehende Unterbrechungen vorher entfernen?", 0),
    /* 12 */ checkBox("/Rests/*Exclude all rests from beaming?", "/Pausen/*Balken bei Pausen unterbrechen?", 0),
    /* 13 */ checkBox("'Beam Over Rests' is on?", "Sind Pausen Bestandteil der Balkengruppen?", 0),
    /* 14 */ checkBox("*Simplify these beamed rests?", "*Gebalkte Pausen vereinfachen?", 1),
    /* 15 */ checkBox("*Break group if first half of a beat ends with a rest?",
                      "*Balkengruppe unterbrechen, wenn die erste H\xE4lfte mit einer Pause endet?", 0),
    /* 16 */ checkBox("*Break all beamed rests out of beam groups?", "*Alle gebalkten Pausen entbalken?", 0),
    /* 17 */ checkBox("In that case, beam the measure to eighths?", "In dem Fall den Rest auf Achtel balken?", 1),
}};

}  // namespace options::data
