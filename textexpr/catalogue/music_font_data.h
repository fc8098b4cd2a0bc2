#pragma once
// The embedded music font tables, as data: the fonts in table order with their
// section character, and the ranked character lines of the two fonts that have
// them. Each line lists Windows-1252 codes in rising rank order (hex, blank
// separated); a code already ranked by an earlier line keeps its rank.
#include <span>
#include <string_view>

namespace textexpr::music_fonts {

struct EmbeddedTable {
  std::string_view fontName;
  char section;
  std::span<const std::string_view> rankedLines;  // empty: every character in code order
};

std::span<const EmbeddedTable> embeddedTables();

// Fonts that get a copy of the first table's ranks (section "1").
std::span<const std::string_view> copiesOfFirstTable();
// The table whose ranks the other copies take, and the fonts that get them (section "5").
inline constexpr std::string_view kPetrucci = "Petrucci";
inline constexpr char kCopySection = '5';
std::span<const std::string_view> copiesOfPetrucciBeforeAdditional();
std::span<const std::string_view> copiesOfPetrucciAfterAdditional();
// The section byte of the default music font's table: the number 1, not "1".
inline constexpr uint8_t kDefaultFontSection = 1;

}  // namespace textexpr::music_fonts
