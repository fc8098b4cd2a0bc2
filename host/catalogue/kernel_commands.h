/*
 * Defines the kernel commands' identifiers and captions by variant, as two constant row arrays.
 * One array holds a row for each family-1 code from 100 to 189. The other holds only those
 * family-2 codes that have their own captions. Two constexpr builders fold these rows into a
 * caption table indexed by language, family and variant, and into an identifier table indexed by
 * variant. Only each row's code modulo 100 selects its slot, and the array a row sits in decides
 * the family it fills.
 */
#pragma once
// The kernel commands by variant: identifier and captions of the first preset
// (codes 100..189), and the captions that exist for the second preset (codes 2xx).
// From these rows the caption table [language][family][variant] and the identifier
// table by variant are built at compile time; nothing here changes at run time.
#include <array>
#include <cstdint>

#include "host/catalogue/bilingual.h"
#include "host/catalogue/command_code.h"

namespace host::catalogue {

// One row per family-1 variant. The builders place rows by code, not by their position in the
// array.
struct KernelCommandRow {
  // The builders use only code % 100. The family-1 slot is fixed by the loop, whatever the
  // hundreds digit is.
  int32_t code;            // first preset: 100 + variant
  // Copied into kIdentifiers unchanged, so the null of code 189 becomes the null entry for variant
  // 89.
  const char* identifier;  // names the command in stored option values; none for 189
  // Its English text goes to language index 0 and its German text to index 1 of the caption table.
  Bilingual caption;
};

// A family-2 caption row; variants without a row keep null in family 2.
struct SecondPresetCaptionRow {
  // As with the first preset, only code % 100 is used, and the loop supplies family 2.
  int32_t code;  // 200 + variant
  Bilingual caption;
};

// One row per variant, in variant order.
inline constexpr KernelCommandRow kKernelCommands[] = {
    {100, "TrillNotes", {"NV &Make parenthesized trill notes...", "NV T&rillernoten..."}},
    {101, "Remove", {"NV Re&move...", "NV &Entfernen... "}},
    {102, "RemExBCEls", {"NV &Remove extraneous beat chart elements...", "NV &Taktschlag-Tabellen optimieren..."}},
    {103, "MakeSpace", {"NV &Make/Remove space at end of measure (compress/expand)...", "NV &Platz erzeugen/entfernen (Skalieren)..."}},
    {104, "MakeLonger", {"NV &Add/Remove space in measure...", "NV P&latz hinzuf\xFCgen/entfernen..."}},
    {105, "MoveSyllBtOne", {"NV &Move long syllables on beat 1 to the right...", "NV &Lange Silben auf Schlag 1 nach rechts..."}},
    {106, "ReduceDist", {"NV &Proportionality...", "NV P&roportionalit\xE4t..."}},
    {107, "LeadingWhite", {"NV M&odify a measure's leading white-space...", "NV Plat&z am Taktanfang ver\xE4ndern..."}},
    {108, "SecBeamBreaker", {"NV &Beam Breaker...", "NV &Balkenbrechung..."}},
    {109, "TextExprSorter", {"NV &Text Expression Sorter...", "NV Sortieren der &Vortragsangaben..."}},
    {110, "Parentheses", {"Parentheses...", "Klammern..."}},
    {111, "MoreProp", {"More ...", "Mehr..."}},
    {112, "MoreSort", {"More ...", "Mehr..."}},
    {113, "Melisma", {"NV &Left-align melisma syllables...", "NV &Melisma-Silben links ausrichten..."}},
    {114, "ScaleStaves", {"NV S&cale Staff Positions...", "NV &Systemabst\xE4nde skalieren..."}},
    {115, "CustomChords", {"NV &Custom Chord Styles...", "NV A&kkordumbenennung..."}},
    {116, "CopyOpt", {"NV C&opy System Optimization...", "NV Akkoladenoptimierungen &kopieren..."}},
    {117, "ShiftLyrics", {"NV &Shift Lyrics...", "NV &Silben verschieben..."}},
    {118, "Expand", {"NV &Expand Spacing...", "NV &Aufteilung weiter..."}},
    {119, "Compress", {"NV &Compress Spacing...", "NV A&ufteilung enger..."}},
    {120, "NewSpc", {"NV &New Spacing...", "NV N&eue Notenaufteilung..."}},
    {121, "Options", {"NV &Options...", "NV Optionen..."}},
    {122, "MoreNewSpc", {"More ...", "Mehr..."}},
    {123, "Tremolos", {"NV &Tremolos...", "NV &Tremolos..."}},
    {124, "CueNotes", {"NV Add &Cue Notes...", "NV S&tichnoten..."}},
    {125, "JoinRests", {"NV &Join rests of multiple layers", "NV &Pausen mehrerer Ebenen vereinigen"}},
    {126, "ProcessParts", {"NV &Process extracted parts...", "NV &Stimmen-Nachbearbeitung..."}},
    {127, "DistribParts", {"NV &Smart Distribution of grouped parts ...", "NV &Intelligente Verteilung gruppierter Stimmen..."}},
    {128, "PartOptions", {"More ...", "Mehr..."}},
    {129, "AlignDynamics", {"NV &Align/Move...", "NV &Ausrichten..."}},
    {130, "Umlauts", {"NV C&haracter set conversion...", "NV &Zeichensatzkonversion..."}},
    {131, "MoreAlign", {"More...", "Mehr..."}},
    {132, "Errors", {"NV &Find...", "NV &Finden..."}},
    {133, "TremMore", {"More...", "Mehr..."}},
    {134, "FitMeas", {"NV &Fit Measures...", "NV &Takte einpassen..."}},
    {135, "DistribStaves", {"NV Smart &Explosion of multi-part staves...", "NV Intelligente &Verteilung mehrstimmiger Systeme..."}},
    {136, "CombineStuff", {"NV &Combine rhythms and pitches...", "NV Rhyt&hmen und Tonh\xF6hen verbinden..."}},
    {137, "Export", {"NV &Export to spreadsheet...", "NV Als &Tabelle exportieren..."}},
    {138, "MeasWidths", {"NV Measure &Widths...", "NV Takt&breiten..."}},
    {139, "FontInfo", {"NV F&ont Info...", "NV &Schriftinformation..."}},
    {140, "Orchestr", {"NV &Orchestration...", "NV &Instrumentation..."}},
    {141, "Accis", {"NV &Accidentals...", "NV &Vorzeichen..."}},
    {142, "Respell", {"NV &Respell Notes", "NV &Enharmonik korrigieren"}},
    {143, "UpdtGrps", {"NV &Update Groups...", "NV &Gruppen aktualisieren..."}},
    {144, "Hairpins", {"NV Create Hair&pins...", "NV &Gabeln erzeugen..."}},
    {145, "SplitSys", {"NV &Split Staff System...", "NV &Zeile teilen..."}},
    {146, "Slurs", {"NV Create S&lurs...", "NV B&\xF6gen erzeugen..."}},
    {147, "Harp", {"NV &Harp Pedaling...", "NV &Harfen-Pedalisierung..."}},
    {148, "BeamMore", {"More...", "Mehr..."}},
    {149, "FillRests", {"NV &Fill...", "NV &F\xFCllen..."}},
    {150, "PrintMlt", {"NV P&rint multiple files...", "NV &Dateien drucken..."}},
    {151, "DelMeas", {"NV &Before Deleting Measures", "NV &Vor dem L\xF6schen von Takten"}},
    {152, "InsMeas", {"NV &After Inserting Measures...", "NV &Nach dem Einf\xFCgen von Takten..."}},
    {153, "JoinSys", {"NV &Join Two Staff Systems", "NV Z&wei Zeilen vereinigen"}},
    {154, "ShiftSys", {"NV Shi&ft System Optimization...", "NV &Akkoladenoptimierungen verschieben..."}},
    {155, "Transfer", {"NV &Transfer...", "NV &\xDC" "bertragen..."}},
    {156, "RemoveLyr", {"NV &Adjustments, Baselines...", "NV &Verschiebungen, Grundlinien..."}},
    {157, "Shift", {"NV S&hift...", "NV &Verschieben..."}},
    {158, "Reset", {"NV &Reset...", "NV &Zur\xFC" "cksetzen..."}},
    {159, "Import", {"NV &Import...", "NV &Import..."}},
    {160, "SpecialInst", {"NV Pitches Used, H&andbells, Harmonica...", "NV &Benutzte Tonh\xF6hen, Handbells, Harmonika..."}},
    {161, "LaisVib", {"NV Laisser &vibrer", "NV &Laisser vibrer"}},
    {162, "WordExt", {"NV &Word Extensions, Hyphens...", "NV &Textl\xE4ngenstriche, Trennstriche..."}},
    {163, "Compare", {"NV Co&mpare Entries...", "NV &Eintr\xE4ge vergleichen..."}},
    {164, "Analyze", {"NV &Analyze...", "NV &Analyse..."}},
    {165, "SpecialMod", {"NV &Special Modifications...", "NV &Spezialver\xE4nderungen..."}},
    {166, "Rests", {"NV R&ests...", "NV &Pausen..."}},
    {167, "Playback", {"NV Play&back...", "NV &Wiedergabe..."}},
    {168, "Incipits", {"NV &Incipits...", "NV &Incipits..."}},
    {169, "Pitches", {"NV Replace &Pitches...", "NV T&onh\xF6hen austauschen..."}},
    {170, "SelExpr", {"NV &Select Text Expression...", "NV &Vortragsangabe w\xE4hlen ..."}},
    {171, "PlayMore", {"More...", "Mehr..."}},
    {172, "Expr", {"NV E&xpressions...", "NV &Vortragsangaben..."}},
    {173, "Enclosures", {"NV En&closures...", "NV Ein&rahmungen..."}},
    {174, "MakeRegions", {"NV S&pecial Measure Regions...", "NV S&pezielle Taktzahlabschnitte..."}},
    {175, "ModifySlurs", {"NV Modify S&lurs...", "NV &B\xF6gen ver\xE4ndern..."}},
    {176, "Project", {"NV &Pitch Projection...", "NV &Tonh\xF6henprojektion..."}},
    {177, "Midi", {"NV &Midi...", "NV &Midi..."}},
    {178, "DistNotes", {"NV &Distribute Notes...", "NV &Noten verteilen..."}},
    {179, "Tuplets", {"NV &Tuplets...", "NV &X-Tolen..."}},
    {180, "ShiftMore", {"More...", "Mehr..."}},
    {181, "SplitPoint", {"NV &Smart Split Point...", "NV &Smart Split Point..."}},
    {182, "Transpose", {"NV Transp&ose...", "NV &Transponieren..."}},
    {183, "Duration", {"NV Ca&lculate Duration", "NV &Dauer bestimmen"}},
    {184, "ExplLayers", {"NV Exp&lode to Layers...", "NV Auf &Ebenen verteilen..."}},
    {185, "CrossStaff", {"NV Cr&oss-Staff...", "NV S&ysteme \xFC" "berqueren..."}},
    {186, "SlurUsage", {"Slurs...", "B\xF6gen..."}},
    {187, "PitchNames", {"NV Add Pitch Names...", "NV Notennamen..."}},
    {188, "Assignments", {"NV Assignments...", "NV Zuordnungen..."}},
    {189, nullptr, {"", ""}},
};

// The second presets that have captions of their own; every other family-2 entry is empty.
inline constexpr SecondPresetCaptionRow kSecondPresetCaptions[] = {
    {200, {"NV Repa&ir trill notes (after Spacing)", "NV Tr&illernoten reparieren"}},
    {205, {"NV &Move melisma syllables to the right...", "NV &Melisma-Silben nach rechts..."}},
    {206, {"NV &Proportionality...", "NV &Proportionalit\xE4t..."}},
    {210, {"Parentheses...", "Klammern..."}},
    {220, {"NV &New Spacing", "NV N&eue Notenaufteilung"}},
};

// ---- tables derived from the rows above ----

using CaptionTable = std::array<std::array<std::array<const char*, kVariantCount>, kFamilyCount>, kLanguageCount>;

// Runs at compile time. The first loop fills family 1 in both languages, and the second loop fills
// family 2 only for the listed codes. Family 0 is never written, so it stays null for every
// variant.
constexpr CaptionTable buildCaptionTable() {
  // Value-initialisation makes every pointer null; for example, code 201 has no row and stays null
  // in both languages.
  CaptionTable table{};
  // A code whose remainder by 100 is 90 or more would index past the variant arrays, and the
  // constant evaluation of kCaptionTable would then fail to compile. When two rows share a
  // remainder, the later row overwrites the earlier.
  for (const KernelCommandRow& row : kKernelCommands) {
    // For example, row 106 gives variantOf 6, so table[0][1][6] receives its English caption.
    table[0][1][variantOf(row.code)] = row.caption.english;
    table[1][1][variantOf(row.code)] = row.caption.german;
  }
  for (const SecondPresetCaptionRow& row : kSecondPresetCaptions) {
    // For example, row 206 fills table[0][2][6], so variant 6 has separate captions in families 1
    // and 2. Row 205 fills family 2 at variant 5, next to MoveSyllBtOne's family-1 entry.
    table[0][2][variantOf(row.code)] = row.caption.english;
    table[1][2][variantOf(row.code)] = row.caption.german;
  }
  // Returned by value and evaluated once into kCaptionTable. No runtime code writes it.
  return table;
}

// [language][family][variant]; null where a command has no caption.
inline constexpr CaptionTable kCaptionTable = buildCaptionTable();

// Only kKernelCommands contributes, so a family-2 code shares the identifier of its variant: codes
// 106 and 206 both map to "ReduceDist".
constexpr std::array<const char*, kVariantCount> buildIdentifierTable() {
  // Starts all-null, so any variant without a row would read as having no identifier.
  std::array<const char*, kVariantCount> table{};
  // Each variant from 0 to 89 has exactly one row, so every slot is assigned once, and the last
  // one receives the row's null.
  for (const KernelCommandRow& row : kKernelCommands) table[variantOf(row.code)] = row.identifier;
  return table;
}

// [variant]; null for variant 89.
inline constexpr std::array<const char*, kVariantCount> kIdentifiers = buildIdentifierTable();

}  // namespace host::catalogue
