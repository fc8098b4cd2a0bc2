/*
 * Adapts the program-wide TTextExpressions catalogue to the ExpressionDefinitions interface. It
 * turns one-based catalogue numbers into the catalogue's zero-based index, and an empty font name
 * into no font.
 */
#include "textexpr/catalogue/catalogue_definitions.h"

namespace textexpr {

void CatalogueDefinitions::prepare(std::string_view additionalMusicFonts) {
  if (!catalogue_.musicFontsSetUp()) catalogue_.setMusicFonts(additionalMusicFonts);
  // Sort keys are recomputed after any reload that ensureCurrent(true) reports, not only when they
  // are missing.
  if (catalogue_.ensureCurrent(true) || !catalogue_.sortKeysComputed()) catalogue_.computeSortKeys();
}

ExpressionDefinition CatalogueDefinitions::definition(int32_t number) {
  // Catalogue number 1 is element 0 of the catalogue.
  const TTxtExprRec& d = catalogue_.at(number - 1);
  return {d.text, d.usesMusicFont, d.dynamic};
}

int32_t CatalogueDefinitions::findOrCreate(std::string_view text, std::string_view fontName, int32_t size,
                                           int32_t style) {
  const std::optional<std::string_view> font = fontName.empty() ? std::nullopt : std::optional(fontName);
  return catalogue_.findOrCreate(text, font, size, int16_t(style));
}

}  // namespace textexpr
