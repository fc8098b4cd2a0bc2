#pragma once
// Sort keys of text expression definitions and the order they give.
#include <cstdint>
#include <string_view>

#include "textexpr/catalogue/sort_tables.h"
#include "textexpr/catalogue/txt_expr_rec.h"

namespace textexpr {

struct SortOptions {
  bool emptySticks = true;              // empty expressions stay after their predecessor
  bool caseSensitive = false;
  bool musicFontsFirst = true;
  bool sortMusicFontExpressions = true; // off: music-font expressions keep their number order
  bool separateFamilies = false;
  bool separateSizes = false;
  bool separateStyles = false;
  bool categorizeByDescription = false; // hosts of 2004 and later
  int familyPriority = 3;
  int sizePriority = 2;
  int stylePriority = 1;
};

// What the sort keys of one definition depend on besides the definition.
struct SortKeyContext {
  const TCSortTables& tables;
  const SortOptions& options;
  bool keepNumbers = false;             // the keys are the numbers: a sort keeps the order
  int32_t versionYear = 0;
  std::string_view fontName;            // the host's name of the definition's font
  const TTxtExprRec* previous = nullptr;  // the definition before it in the list, keys computed
};

// Sets sort text, section key, the music-font mark and the dynamic mark.
void computeSortKeys(TTxtExprRec& definition, const SortKeyContext& context);

// The dynamic test: a music-font definition holding a dynamic character (or
// "n" in Toccata), or any definition whose text holds "cresc" or "dim".
bool isDynamic(std::string_view text, std::string_view fontName, bool usesMusicFont);

// The number as decimal, padded with "0" to five characters.
std::string paddedNumber(int number);

// Strict weak order of two definitions by their keys: section key (bytes), then
// an empty sort text first, then texts that are integers (by value) before other
// texts, then the sort texts: byte by byte in music-font sections, else in the
// Windows-1252 order, with case when asked or when a text begins with "0".
class SortOrder {
 public:
  explicit SortOrder(const SortOptions& options) : options_(options) {}
  bool operator()(const TTxtExprRec& a, const TTxtExprRec& b) const;

 private:
  bool musicSection(const TTxtExprRec& definition) const;
  const SortOptions& options_;
};

}  // namespace textexpr
