#pragma once
// The music font tables: for every font that counts as a music font, the rank of
// each character code, so that music-font expressions sort by what their
// characters mean (dynamics from soft to loud, ...) rather than by code.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace textexpr {

struct TSortTables {
  std::string fontName;
  uint8_t section = 0;               // second character of a music-font section key
  std::array<uint8_t, 256> ranks{};  // rank of every character code
};

class TCSortTables {
 public:
  bool isSetUp() const { return setUp_; }
  // Builds the tables: the embedded ones, then a table for the document's default
  // music font (font number 0, named `defaultMusicFont`) when none carries that
  // name, then the copies and the `additionalFonts` (comma-separated).
  void build(std::string_view defaultMusicFont, std::string_view additionalFonts);

  // The table of exactly that font name, or null.
  const TSortTables* find(std::string_view fontName) const;
  // True when a table has that name, compared after upper-casing both.
  bool isMusicFont(std::string_view fontName) const;

  const std::vector<TSortTables>& tables() const { return tables_; }

 private:
  bool setUp_ = false;
  std::vector<TSortTables> tables_;
};

}  // namespace textexpr
