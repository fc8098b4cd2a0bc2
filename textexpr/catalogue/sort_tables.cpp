/*
 * Builds the per-font tables that give every Windows-1252 code a sort rank for music-font
 * expressions. rankTable turns the embedded hex lines into a 256-entry array. build first makes
 * one table per embedded font, then appends, under other font names, copies of the first table and
 * of Petrucci's table, including the comma-separated additional fonts. find looks a table up by
 * exact name, and isMusicFont ignores case.
 */
#include "textexpr/catalogue/sort_tables.h"

#include <charconv>

#include "textexpr/catalogue/music_font_data.h"
#include "textexpr/catalogue/text_order.h"

namespace textexpr {

namespace {

// Ranks from the lines: each code not ranked yet gets the next rank (from 1);
// afterwards the codes 1..255 still without a rank follow in code order. Ranks
// never pass 255.
std::array<uint8_t, 256> rankTable(std::span<const std::string_view> lines) {
  // Code 0 is never given a rank, so its entry stays 0.
  std::array<uint8_t, 256> ranks{};
  std::array<bool, 256> ranked{};
  int next = 1;
  auto give = [&](uint8_t code) {
    if (ranked[code]) return;
    ranked[code] = true;
    ranks[code] = uint8_t(next);
    // give is called only with codes 1 through 255, each at most once, so every one of those codes
    // gets its own rank from 1 to 255. The cap only keeps next within a byte.
    if (next < 255) ++next;
  };
  for (std::string_view line : lines) {
    while (!line.empty()) {
      // A double blank produces an empty token; from_chars fails on it, the code stays 0, and the
      // token is skipped.
      const size_t blank = line.find(' ');
      const std::string_view hex = line.substr(0, blank);
      unsigned code = 0;
      std::from_chars(hex.data(), hex.data() + hex.size(), code, 16);
      // A token that fails to parse leaves code at 0 and is ignored. The blank (0x20) is skipped
      // here and so takes its place in the code-order fill.
      if (code != 0 && code != ' ' && code < 256) give(uint8_t(code));
      line = blank == std::string_view::npos ? std::string_view() : line.substr(blank + 1);
    }
  }
  // For example, a single line "70 50" gives 0x70 rank 1 and 0x50 rank 2; code 1 then gets rank 3,
  // code 2 rank 4, and so on, skipping the two codes already ranked.
  for (int code = 1; code < 256; ++code) give(uint8_t(code));
  return ranks;
}

}  // namespace

void TCSortTables::build(std::string_view defaultMusicFont, std::string_view additionalFonts) {
  // Each call rebuilds every table from scratch.
  tables_.clear();
  for (const music_fonts::EmbeddedTable& table : music_fonts::embeddedTables())
    tables_.push_back({std::string(table.fontName), uint8_t(table.section), rankTable(table.rankedLines)});
  // The rank arrays are copied before any later push_back, which may reallocate tables_. This
  // needs at least one embedded table and one named Petrucci.
  const std::array<uint8_t, 256> first = tables_.front().ranks;
  const std::array<uint8_t, 256> petrucci = find(music_fonts::kPetrucci)->ranks;

  // The default font gets a table only when its trimmed name is not empty and no table already has
  // that name in any case.
  if (!trimmed(defaultMusicFont).empty() && !isMusicFont(defaultMusicFont))
    tables_.push_back({std::string(defaultMusicFont), music_fonts::kDefaultFontSection, first});
  // These copies store the character '1', while the default font's table stores the number 1.
  for (std::string_view name : music_fonts::copiesOfFirstTable()) tables_.push_back({std::string(name), '1', first});
  auto addPetrucciCopy = [&](std::string_view name) {
    tables_.push_back({std::string(name), uint8_t(music_fonts::kCopySection), petrucci});
  };
  for (std::string_view name : music_fonts::copiesOfPetrucciBeforeAdditional()) addPetrucciCopy(name);
  // Splits on commas and trims each name; blank entries such as the middle one in "A, ,B" are
  // skipped. A repeated name is added again, and find returns the first table with it.
  while (!additionalFonts.empty()) {
    const size_t comma = additionalFonts.find(',');
    const std::string_view name = trimmed(additionalFonts.substr(0, comma));
    if (!name.empty()) addPetrucciCopy(name);
    additionalFonts = comma == std::string_view::npos ? std::string_view() : additionalFonts.substr(comma + 1);
  }
  for (std::string_view name : music_fonts::copiesOfPetrucciAfterAdditional()) addPetrucciCopy(name);
  setUp_ = true;
}

// Exact comparison; the first table with the name wins.
const TSortTables* TCSortTables::find(std::string_view fontName) const {
  for (const TSortTables& table : tables_)
    if (table.fontName == fontName) return &table;
  return nullptr;
}

// Because this test ignores case and find does not, find can return null for a name this accepts,
// such as an upper-cased table name.
bool TCSortTables::isMusicFont(std::string_view fontName) const {
  const std::string wanted = upperCase1252(fontName);
  for (const TSortTables& table : tables_)
    if (upperCase1252(table.fontName) == wanted) return true;
  return false;
}

}  // namespace textexpr
