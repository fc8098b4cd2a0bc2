#pragma once
// The command catalogue: the commands of Finale's plug-in menu in product menu
// order, with their place in the product menu. Kernel commands carry no captions
// here; theirs come from the caption table (kernel_commands.h). The record after
// the last command has code 0 and ends the table.
#include <cstdint>

#include "host/catalogue/bilingual.h"

namespace host::catalogue {

// Where a record sits in the product menu.
struct MenuPlacement {
  bool separatorAfter = false;  // a separator follows this item
  Bilingual opensSubmenu;       // set: this record opens a submenu with this title
  bool endsSubmenu = false;     // this record is the last item of the open submenu
};

struct CatalogueRecord {
  int32_t code = 0;
  Bilingual caption;      // forms only; null for kernel commands
  uint8_t menuFlag = 0;   // handed to the host unchanged; 0 in every record
  MenuPlacement placement;
};

inline constexpr MenuPlacement kSeparatorAfter{true, {}, false};
inline constexpr MenuPlacement kEndsSubmenu{false, {}, true};
inline constexpr MenuPlacement kSeparatorAfterEndsSubmenu{true, {}, true};
constexpr MenuPlacement opensSubmenu(const char* english, const char* german) {
  return MenuPlacement{false, {english, german}, false};
}

constexpr CatalogueRecord form(int32_t code, const char* english, const char* german, MenuPlacement placement = {}) {
  return CatalogueRecord{code, {english, german}, 0, placement};
}
constexpr CatalogueRecord kernel(int32_t code, MenuPlacement placement = {}) {
  return CatalogueRecord{code, {}, 0, placement};
}
inline constexpr CatalogueRecord kEndOfTable{};

inline constexpr int kCatalogueSize = 81;  // 80 commands and the end record

inline constexpr CatalogueRecord kCatalogue[kCatalogueSize] = {
    /*  0 */ form(5, "NV &Browser...", "NV &Browser...", kSeparatorAfter),
    /*  1 */ form(1, "NV &Harmonics...", "NV &Flageolette...", opensSubmenu("M&usic", "&Noten")),
    /*  2 */ form(2, "NV &Beam Breaker...", "NV &Balkenunterbrechung..."),
    /*  3 */ kernel(123, kSeparatorAfter),  // Tremolos
    /*  4 */ kernel(142),  // Respell
    /*  5 */ kernel(141),  // Accis
    /*  6 */ kernel(149, kSeparatorAfter),  // FillRests
    /*  7 */ kernel(144),  // Hairpins
    /*  8 */ kernel(146),  // Slurs
    /*  9 */ kernel(161, kSeparatorAfter),  // LaisVib
    /* 10 */ kernel(136),  // CombineStuff
    /* 11 */ kernel(185),  // CrossStaff
    /* 12 */ kernel(181, kSeparatorAfter),  // SplitPoint
    /* 13 */ kernel(187),  // PitchNames
    /* 14 */ kernel(100),  // TrillNotes
    /* 15 */ kernel(200, kEndsSubmenu),  // TrillNotes
    /* 16 */ kernel(103, opensSubmenu("&Spacing", "&Ausrichtung")),  // MakeSpace
    /* 17 */ kernel(104, kSeparatorAfter),  // MakeLonger
    /* 18 */ kernel(118),  // Expand
    /* 19 */ kernel(119, kSeparatorAfter),  // Compress
    /* 20 */ kernel(138),  // MeasWidths
    /* 21 */ kernel(107, kSeparatorAfter),  // LeadingWhite
    /* 22 */ kernel(102),  // RemExBCEls
    /* 23 */ kernel(106, kEndsSubmenu),  // ReduceDist
    /* 24 */ form(3, "NV Staff &List Manager...", "NV &Manager f\xFCr optimierte Akkoladen...", opensSubmenu("Layou&t", "&Systemlayout")),
    /* 25 */ kernel(153),  // JoinSys
    /* 26 */ kernel(145, kSeparatorAfter),  // SplitSys
    /* 27 */ kernel(151),  // DelMeas
    /* 28 */ kernel(152),  // InsMeas
    /* 29 */ kernel(134),  // FitMeas
    /* 30 */ kernel(174, kSeparatorAfter),  // MakeRegions
    /* 31 */ kernel(143),  // UpdtGrps
    /* 32 */ kernel(168),  // Incipits
    /* 33 */ kernel(114, kSeparatorAfter),  // ScaleStaves
    /* 34 */ kernel(154),  // ShiftSys
    /* 35 */ kernel(116, kSeparatorAfterEndsSubmenu),  // CopyOpt
    /* 36 */ kernel(129, opensSubmenu("Mo&dify", "Ve&r\xE4ndern")),  // AlignDynamics
    /* 37 */ kernel(167, kSeparatorAfter),  // Playback
    /* 38 */ kernel(101),  // Remove
    /* 39 */ kernel(158),  // Reset
    /* 40 */ kernel(165, kSeparatorAfter),  // SpecialMod
    /* 41 */ kernel(166),  // Rests
    /* 42 */ kernel(169),  // Pitches
    /* 43 */ kernel(172),  // Expr
    /* 44 */ kernel(175),  // ModifySlurs
    /* 45 */ kernel(173, kSeparatorAfter),  // Enclosures
    /* 46 */ kernel(157),  // Shift
    /* 47 */ kernel(182),  // Transpose
    /* 48 */ kernel(155, kEndsSubmenu),  // Transfer
    /* 49 */ kernel(120, kSeparatorAfter),  // NewSpc
    /* 50 */ kernel(105, opensSubmenu("&Lyrics", "&Liedtext")),  // MoveSyllBtOne
    /* 51 */ kernel(205),  // MoveSyllBtOne
    /* 52 */ kernel(117, kSeparatorAfter),  // ShiftLyrics
    /* 53 */ kernel(156),  // RemoveLyr
    /* 54 */ kernel(188),  // Assignments
    /* 55 */ kernel(162),  // WordExt
    /* 56 */ kernel(206, kEndsSubmenu),  // ReduceDist
    /* 57 */ kernel(126, opensSubmenu("&Parts", "S&timmen")),  // ProcessParts
    /* 58 */ kernel(184),  // ExplLayers
    /* 59 */ kernel(127),  // DistribParts
    /* 60 */ kernel(135, kSeparatorAfter),  // DistribStaves
    /* 61 */ kernel(124),  // CueNotes
    /* 62 */ kernel(125),  // JoinRests
    /* 63 */ kernel(147),  // Harp
    /* 64 */ kernel(160, kEndsSubmenu),  // SpecialInst
    /* 65 */ form(4, "NV &Text Expression Sorter...", "NV Sortieren der &Vortragsbezeichnungen...", opensSubmenu("&Miscellaneous", "Vers&chiedenes")),
    /* 66 */ kernel(115),  // CustomChords
    /* 67 */ kernel(130, kSeparatorAfter),  // Umlauts
    /* 68 */ kernel(132),  // Errors
    /* 69 */ kernel(164),  // Analyze
    /* 70 */ kernel(183),  // Duration
    /* 71 */ kernel(163, kSeparatorAfter),  // Compare
    /* 72 */ kernel(137),  // Export
    /* 73 */ kernel(159),  // Import
    /* 74 */ kernel(139, kSeparatorAfterEndsSubmenu),  // FontInfo
    /* 75 */ form(8, "NV P&rint Multiple Files...", "NV &Dateien drucken..."),
    /* 76 */ form(10, "NV Save Multiple Files As Audio...", "NV &Dateien als Audio speichern..."),
    /* 77 */ form(6, "NV &Options...", "NV Einste&llungen..."),
    /* 78 */ form(9, "NV Us&er Manual", "NV &Handbuch", kSeparatorAfter),
    /* 79 */ form(7, "NV A&bout...", "NV &\xDC" "ber Noctavo..."),
    /* 80 */ kEndOfTable,
};

}  // namespace host::catalogue
