#pragma once
// Which one-font texts are dynamics: the glyphs that music fonts use for p, f, m,
// s, z, r, n and their combinations.
#include <string_view>

namespace commands::align {

// True when the text (Windows-1252) in that font is a dynamic marking: "n" in the
// font "Toccata", or any text that holds one of the dynamics glyphs.
bool isDynamicsGlyphText(std::string_view text, std::string_view fontName);

// True when a text expression's text names a gradual change of loudness.
bool namesGradualDynamic(std::string_view text);

}  // namespace commands::align
