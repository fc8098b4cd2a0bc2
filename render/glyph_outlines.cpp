/*
 * Loads a scalable font face with FreeType and turns glyphs into SVG path strings in unscaled font
 * units. Each glyph's path and advance are cached by glyph index. open creates the library and
 * face and rejects faces that cannot scale. load decomposes an outline through PathWriter's
 * callbacks, which append M, L, Q and C commands and close every contour with Z. path and advance
 * both read that cache, so each glyph goes through FreeType at most once.
 */
#include "render/glyph_outlines.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <string>

namespace render {

struct GlyphOutlines::Library {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  ~Library() {
    // The face belongs to the library, so it is released first.
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

std::unique_ptr<GlyphOutlines> GlyphOutlines::open(const std::string& path) {
  std::unique_ptr<GlyphOutlines> font(new GlyphOutlines);
  font->library_ = std::make_unique<Library>();
  // Each early return destroys font and its Library, and that frees whatever was created up to
  // that point.
  if (FT_Init_FreeType(&font->library_->library) != 0) return nullptr;
  if (FT_New_Face(font->library_->library, path.c_str(), 0, &font->library_->face) != 0) return nullptr;
  if (!FT_IS_SCALABLE(font->library_->face)) return nullptr;
  // A face reporting 0 units per em falls back to 1000.
  font->unitsPerEm_ = font->library_->face->units_per_EM > 0 ? font->library_->face->units_per_EM : 1000;
  return font;
}

GlyphOutlines::~GlyphOutlines() = default;

uint32_t GlyphOutlines::byName(std::string_view name) const {
  // The copy gives FreeType the null-terminated string that a string_view does not guarantee.
  const std::string copy(name);
  return FT_Get_Name_Index(library_->face, copy.c_str());
}

uint32_t GlyphOutlines::byCharacter(char32_t character) const {
  return FT_Get_Char_Index(library_->face, FT_ULong(character));
}

namespace {

// Writes outline segments as SVG path commands (coordinates in font units).
struct PathWriter {
  std::string out;
  void point(const FT_Vector* v) {
    out += std::to_string(v->x);
    out += ' ';
    out += std::to_string(v->y);
  }
  static int moveTo(const FT_Vector* to, void* user) {
    auto* w = static_cast<PathWriter*>(user);
    // A new contour first closes the previous one; load closes the last one after decomposition.
    if (!w->out.empty()) w->out += 'Z';
    w->out += 'M';
    w->point(to);
    return 0;
  }
  static int lineTo(const FT_Vector* to, void* user) {
    auto* w = static_cast<PathWriter*>(user);
    w->out += 'L';
    w->point(to);
    return 0;
  }
  static int conicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
    auto* w = static_cast<PathWriter*>(user);
    w->out += 'Q';
    w->point(control);
    w->out += ' ';
    w->point(to);
    return 0;
  }
  static int cubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    auto* w = static_cast<PathWriter*>(user);
    w->out += 'C';
    w->point(c1);
    w->out += ' ';
    w->point(c2);
    w->out += ' ';
    w->point(to);
    return 0;
  }
};

}  // namespace

const GlyphOutlines::Glyph& GlyphOutlines::load(uint32_t glyph) {
  auto found = glyphs_.find(glyph);
  if (found != glyphs_.end()) return found->second;
  Glyph result;
  FT_Face face = library_->face;
  // NO_SCALE keeps coordinates and advance in font units. A failed load still caches an empty path
  // with advance 0, so it is not retried.
  if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0) {
    result.advance = int(face->glyph->advance.x);
    if (face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
      FT_Outline_Funcs funcs{};
      funcs.move_to = &PathWriter::moveTo;
      funcs.line_to = &PathWriter::lineTo;
      funcs.conic_to = &PathWriter::conicTo;
      funcs.cubic_to = &PathWriter::cubicTo;
      PathWriter writer;
      if (FT_Outline_Decompose(&face->glyph->outline, &funcs, &writer) == 0) {
        if (!writer.out.empty()) writer.out += 'Z';
        result.path = std::move(writer.out);
      }
    }
  }
  // References into the std::map stay valid while later glyphs are added, so callers may keep the
  // returned path.
  return glyphs_.emplace(glyph, std::move(result)).first->second;
}

const std::string& GlyphOutlines::path(uint32_t glyph) { return load(glyph).path; }
int GlyphOutlines::advance(uint32_t glyph) { return load(glyph).advance; }

}  // namespace render
