#pragma once
// The one table from the music-font characters that documents store (Finale's
// Maestro layout; Petrucci and the Engraver Font Set share its code points for
// these symbols) to the glyphs of the music font the renderer draws with.
#include <cstdint>
#include <span>
#include <string_view>

namespace render {

// Glyph names in the music font for one stored character: a dynamic such as mf
// is two glyphs. Empty when the table does not know the character.
std::span<const std::string_view> musicGlyphsFor(uint8_t character);

// True for font names whose characters follow that layout.
bool isMusicFontName(std::string_view fontName);

}  // namespace render
