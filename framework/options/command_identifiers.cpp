/*
 * Maps a command variant to its fixed identifier through a constant table whose position is the
 * variant, with a range check in front so that only 0..kVariantCount-1 ever indexes it.
 */
#include "framework/options/command_identifiers.h"

#include <array>

#include "framework/options/option_types.h"

namespace options {
namespace {

// Index = variant. Variant 89 has no identifier.
constexpr std::array<std::string_view, kVariantCount> kIdentifiers = {
    "TrillNotes",     "Remove",       "RemExBCEls",    "MakeSpace",    "MakeLonger",     // 0-4
    "MoveSyllBtOne",  "ReduceDist",   "LeadingWhite",  "SecBeamBreaker", "TextExprSorter", // 5-9
    "Parentheses",    "MoreProp",     "MoreSort",      "Melisma",      "ScaleStaves",    // 10-14
    "CustomChords",   "CopyOpt",      "ShiftLyrics",   "Expand",       "Compress",       // 15-19
    "NewSpc",         "Options",      "MoreNewSpc",    "Tremolos",     "CueNotes",       // 20-24
    "JoinRests",      "ProcessParts", "DistribParts",  "PartOptions",  "AlignDynamics",  // 25-29
    "Umlauts",        "MoreAlign",    "Errors",        "TremMore",     "FitMeas",        // 30-34
    "DistribStaves",  "CombineStuff", "Export",        "MeasWidths",   "FontInfo",       // 35-39
    "Orchestr",       "Accis",        "Respell",       "UpdtGrps",     "Hairpins",       // 40-44
    "SplitSys",       "Slurs",        "Harp",          "BeamMore",     "FillRests",      // 45-49
    "PrintMlt",       "DelMeas",      "InsMeas",       "JoinSys",      "ShiftSys",       // 50-54
    "Transfer",       "RemoveLyr",    "Shift",         "Reset",        "Import",         // 55-59
    "SpecialInst",    "LaisVib",      "WordExt",       "Compare",      "Analyze",        // 60-64
    "SpecialMod",     "Rests",        "Playback",      "Incipits",     "Pitches",        // 65-69
    "SelExpr",        "PlayMore",     "Expr",          "Enclosures",   "MakeRegions",    // 70-74
    "ModifySlurs",    "Project",      "Midi",          "DistNotes",    "Tuplets",        // 75-79
    "ShiftMore",      "SplitPoint",   "Transpose",     "Duration",     "ExplLayers",     // 80-84
    "CrossStaff",     "SlurUsage",    "PitchNames",    "Assignments",  "",               // 85-89
};

}  // namespace

// The lookup is a direct index, so an entry's place in the table decides which variant owns it;
// moving an entry would give a command another name, and with it other stored option values.
std::string_view commandIdentifier(int variant) {
  // Out-of-range variants give an empty view, the same result variant 89 gives from its empty
  // entry, so an empty result alone does not tell the two apart.
  if (variant < 0 || variant >= kVariantCount) return {};
  // The cast to size_t comes only after the range check, so a negative variant can never wrap to a
  // huge index.
  return kIdentifiers[static_cast<size_t>(variant)];
}

}  // namespace options
