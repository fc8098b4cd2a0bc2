#pragma once
// The program-wide catalogue as the align command sees its definitions.
#include "textexpr/catalogue/expression_definitions.h"
#include "textexpr/catalogue/text_expressions.h"

namespace textexpr {

class CatalogueDefinitions : public ExpressionDefinitions {
 public:
  explicit CatalogueDefinitions(TTextExpressions& catalogue) : catalogue_(catalogue) {}

  // Sets up the music fonts when they are not yet, loads the catalogue when it is
  // stale, and computes the marks (music font, dynamic) when they are missing.
  void prepare(std::string_view additionalMusicFonts) override;
  int32_t count() override { return catalogue_.count(); }
  ExpressionDefinition definition(int32_t number) override;
  // 0 when the definition could not be written.
  int32_t findOrCreate(std::string_view text, std::string_view fontName, int32_t size, int32_t style) override;
  std::string fontName(int32_t fontNumber) override { return catalogue_.fontName(fontNumber); }

 private:
  TTextExpressions& catalogue_;
};

}  // namespace textexpr
