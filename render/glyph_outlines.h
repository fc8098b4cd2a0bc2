#pragma once
// Glyph outlines read with FreeType from a font file, as SVG path data in the
// font's own units (y up). A picture draws each glyph it uses once in its defs
// and places it with <use>, so the picture does not depend on fonts installed
// where it is viewed.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace render {

class GlyphOutlines {
 public:
  // Opens the font; nothing when the file cannot be read as a font.
  static std::unique_ptr<GlyphOutlines> open(const std::string& path);
  ~GlyphOutlines();
  GlyphOutlines(const GlyphOutlines&) = delete;
  GlyphOutlines& operator=(const GlyphOutlines&) = delete;

  int unitsPerEm() const { return unitsPerEm_; }
  // The glyph index of a glyph name (fonts with PostScript names) or of a Unicode
  // character; 0 when the font has no such glyph.
  uint32_t byName(std::string_view name) const;
  uint32_t byCharacter(char32_t character) const;
  // The outline as SVG path data and the advance width, font units.
  const std::string& path(uint32_t glyph);
  int advance(uint32_t glyph);

 private:
  GlyphOutlines() = default;
  struct Glyph {
    std::string path;
    int advance = 0;
  };
  const Glyph& load(uint32_t glyph);

  struct Library;
  std::unique_ptr<Library> library_;
  int unitsPerEm_ = 1000;
  std::map<uint32_t, Glyph> glyphs_;
};

}  // namespace render
