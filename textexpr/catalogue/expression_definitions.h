#pragma once
// The program-wide text expression catalogue's definitions as commands read them
// (the align command classifies dynamics by them). The catalogue implements this;
// tests use a small table.
#include <cstdint>
#include <string>
#include <string_view>

namespace textexpr {

// One text expression definition as the command sees it.
struct ExpressionDefinition {
  std::string text;            // Windows-1252, without formatting commands
  bool usesMusicFont = false;  // its font is one of the catalogue's music fonts
  bool isDynamic = false;      // the catalogue's "dynamic" mark
};

class ExpressionDefinitions {
 public:
  virtual ~ExpressionDefinitions() = default;

  // Readies the catalogue for a run: when its list of music fonts is still empty it
  // becomes the built-in music fonts plus these comma-separated names, and the
  // catalogue is loaded when it is not loaded yet.
  virtual void prepare(std::string_view additionalMusicFonts) = 0;
  // The number of definitions; catalogue numbers run from 1 to count().
  virtual int32_t count() = 0;
  // The definition with that catalogue number (1..count()).
  virtual ExpressionDefinition definition(int32_t number) = 0;
  // The catalogue number of the text expression with this text (Windows-1252), font,
  // size and style, created when the document has none; 0 when it cannot be created.
  virtual int32_t findOrCreate(std::string_view text, std::string_view fontName, int32_t size, int32_t style) = 0;
  // The name of a document font number; empty when the number is unknown.
  virtual std::string fontName(int32_t fontNumber) = 0;
};

}  // namespace textexpr
