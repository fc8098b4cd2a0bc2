#include "commands/align/dynamics_glyphs.h"

namespace commands::align {

namespace {

// The dynamics glyphs of the music fonts (Windows-1252 codes).
constexpr unsigned char kDynamicsGlyphs[] = {
    0xB6, 0xAF, 0xB8, 0xB9, 0x70, 0x50, 0xBD, 0x46, 0x66, 0xC4, 0xEC,
    0xEB, 0xEA, 0x5A, 0x6B, 0x73, 0x53, 0x82, 0xA7, 0x8D, 0x7A, 0x96,
};

// The one music font whose "n" (niente) is a dynamic although "n" is no glyph above.
constexpr std::string_view kNienteFont = "Toccata";
constexpr std::string_view kNiente = "n";

constexpr std::string_view kGradualWords[] = {"cresc", "dim.", "diminuendo"};

}  // namespace

bool isDynamicsGlyphText(std::string_view text, std::string_view fontName) {
  if (fontName == kNienteFont && text == kNiente) return true;
  for (char c : text)
    for (unsigned char glyph : kDynamicsGlyphs)
      if (static_cast<unsigned char>(c) == glyph) return true;
  return false;
}

bool namesGradualDynamic(std::string_view text) {
  for (std::string_view word : kGradualWords)
    if (text.find(word) != std::string_view::npos) return true;
  return false;
}

}  // namespace commands::align
