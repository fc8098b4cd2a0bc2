/*
 * Derives the sort keys of one text expression definition and the strict weak order that compares
 * them. computeSortKeys looks the definition's font up in the music font tables, sets the
 * music-font and dynamic marks, and builds two keys: a sort text (leading marks cut, characters
 * replaced by their music-font ranks) and a section key whose first character puts music fonts
 * before or after text fonts. Keys must be computed in list order, because an empty definition
 * copies the keys of the one before it. SortOrder compares section keys first and sort texts only
 * within one section.
 */
#include "textexpr/catalogue/sort_keys.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>

#include "textexpr/catalogue/text_order.h"

namespace textexpr {

namespace {

// Hosts with a version year below this never get the description in the section key.
constexpr int kDescriptionYear = 2004;
// Priorities 0 through 4 are visited, so a family, size or style priority outside that range never
// adds its part to the section key.
constexpr int kLastPriority = 4;
constexpr std::string_view kToccata = "Toccata";
constexpr std::string_view kToccataDynamic = "n";
// Windows-1252 codes of the dynamics characters of the music fonts.
constexpr std::string_view kDynamicCharacters =
    "\xB6\xAF\xB8\xB9\x70\x50\xBD\x46\x66\xC4\xEC\xEB\xEA\x5A\x6B\x73\x53\x82\xA7\x8D\x7A\x96";
constexpr std::string_view kTextDynamics[] = {"cresc", "dim"};
// A sort text beginning with one of these starts at its first letter or digit.
constexpr std::string_view kLeadingMarks = " \"'([";

// Compares after upper-casing, so lower-case ASCII letters count too; only A-Z and 0-9 qualify, so
// other Windows-1252 letters do not.
bool isLetterOrDigit(char c) {
  const char upper = upperCase1252(c);
  return (upper >= 'A' && upper <= 'Z') || (upper >= '0' && upper <= '9');
}

// Only a text that starts with one of the marks is cut: "(ff)" becomes "ff)" and " x" becomes "x".
// A text with no letter or digit, such as "((", stays whole, and marks inside a text that starts
// with a letter stay.
std::string withoutLeadingMarks(const std::string& text) {
  if (text.empty() || kLeadingMarks.find(text.front()) == std::string_view::npos) return text;
  const auto first = std::find_if(text.begin(), text.end(), isLetterOrDigit);
  if (first == text.end()) return text;
  return std::string(first, text.end());
}

// Size 0 becomes 1; any other size goes in as its low byte, so 12 gives the character code 12.
char sizeCharacter(int size) { return char(size == 0 ? 1 : size); }
// Style 255 stays 255, because (255 & 0xFF) + 1 would wrap to 0. Any other style becomes its low
// byte plus one, so style 0 gives 1.
char styleCharacter(int16_t styleWord) { return char(styleWord == 255 ? 255 : (styleWord & 0xFF) + 1); }

// The integer a text is the exact decimal form of ("10", "-3"; not "010" or "+3").
std::optional<long long> exactInteger(std::string_view text) {
  // Trimmed first, so " 10 " counts as 10.
  text = trimmed(text);
  if (text.empty()) return std::nullopt;
  long long value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  // The round trip rejects any other spelling: "010" parses as 10, but its decimal form "10"
  // differs, and "-0" fails the same way.
  if (std::to_string(value) != text) return std::nullopt;
  return value;
}

}  // namespace

// For example, 42 gives "00042"; a number of five or more digits is left as it is.
std::string paddedNumber(int number) {
  std::string digits = std::to_string(number);
  if (digits.size() < 5) digits.insert(0, 5 - digits.size(), '0');
  return digits;
}

bool isDynamic(std::string_view text, std::string_view fontName, bool usesMusicFont) {
  if (usesMusicFont) {
    // Only the exact text "n" counts in Toccata; a longer text holding "n" does not.
    if (fontName == kToccata && text == kToccataDynamic) return true;
    if (text.find_first_of(kDynamicCharacters) != std::string_view::npos) return true;
  }
  // The word test applies to every font and is case-sensitive, so "Cresc." does not match.
  return std::any_of(std::begin(kTextDynamics), std::end(kTextDynamics),
                     [&](std::string_view word) { return text.find(word) != std::string_view::npos; });
}

void computeSortKeys(TTxtExprRec& definition, const SortKeyContext& context) {
  const SortOptions& options = context.options;
  // find compares names exactly, so the music-font mark depends on the exact font name.
  const TSortTables* table = context.tables.find(context.fontName);
  definition.usesMusicFont = table != nullptr;
  definition.dynamic = isDynamic(definition.text, context.fontName, definition.usesMusicFont);

  // With keepNumbers, the sort text is empty and the section key is the padded number. "00007"
  // sorts before "00012" byte by byte, so a sort keeps the number order.
  if (context.keepNumbers) {
    definition.sortText.clear();
    definition.sectionKey = paddedNumber(definition.number);
    return;
  }

  definition.sortText = withoutLeadingMarks(definition.text);
  // Each byte is replaced by its rank, so music-font text compares by rank rather than by code.
  if (table)
    for (char& c : definition.sortText) c = char(table->ranks[uint8_t(c)]);

  // The empty definition takes its predecessor's keys plus a trailing blank, so it sorts right
  // after it ("abc " follows "abc"). Several empties in a row add one more blank each. This
  // requires the previous entry's keys to be computed already.
  if (options.emptySticks && context.previous && (definition.text.empty() || definition.size() < 2)) {
    definition.sortText = context.previous->sortText + " ";
    definition.sectionKey = context.previous->sectionKey;
    return;
  }

  const bool musicFirst = options.musicFontsFirst;
  // '0' marks the group that sorts first. With musicFontsFirst, music fonts get '0' and text fonts
  // '1'; with it off, the marks are swapped.
  definition.sectionKey.assign(1, (definition.usesMusicFont == musicFirst) ? '0' : '1');
  if (table) {
    // Music-font sections take their second character from the table and get no description,
    // family, size or style parts.
    definition.sectionKey += char(table->section);
    // With this option off the sort text is the padded number, for example "00007". That is no
    // exact integer because of its leading zeros, so the byte comparison in music sections keeps
    // number order.
    if (!options.sortMusicFontExpressions) definition.sortText = paddedNumber(definition.number);
    return;
  }
  // The description goes in ahead of every priority part.
  if (context.versionYear >= kDescriptionYear && options.categorizeByDescription)
    definition.sectionKey += definition.description;
  // Parts are appended in rising priority. With the default priorities (style 1, size 2, family 3)
  // the key holds the style character, then the size character, then the font name. Parts that
  // share a priority go in as family, size, style.
  for (int priority = 0; priority <= kLastPriority; ++priority) {
    if (options.separateFamilies && options.familyPriority == priority) definition.sectionKey += context.fontName;
    if (options.separateSizes && options.sizePriority == priority)
      definition.sectionKey += sizeCharacter(definition.size());
    if (options.separateStyles && options.stylePriority == priority)
      definition.sectionKey += styleCharacter(definition.styleWord);
  }
}

// A music-font section: the first character of the section key says so. Using
// the key rather than each definition's own mark keeps the comparison mode the
// same for every pair inside one section (an empty definition that sticks to a
// music-font one shares its section).
bool SortOrder::musicSection(const TTxtExprRec& definition) const {
  // The mark that musicSection tests is the same one computeSortKeys gives to music fonts under
  // the current option.
  const char musicMark = options_.musicFontsFirst ? '0' : '1';
  return definition.sectionKey.size() >= 2 && definition.sectionKey.front() == musicMark;
}

bool SortOrder::operator()(const TTxtExprRec& a, const TTxtExprRec& b) const {
  // Keeps the order irreflexive.
  if (&a == &b) return false;
  if (int c = compareBytes(a.sectionKey, b.sectionKey)) return c < 0;
  const bool aEmpty = a.sortText.empty(), bEmpty = b.sortText.empty();
  // An empty sort text sorts first; two empty texts are equal.
  if (aEmpty || bEmpty) return aEmpty && !bEmpty;
  const std::optional<long long> aNumber = exactInteger(a.sortText), bNumber = exactInteger(b.sortText);
  // Integer texts compare by value, so "2" sorts before "10". Equal values fall through to the
  // text comparison.
  if (aNumber && bNumber && *aNumber != *bNumber) return *aNumber < *bNumber;
  // An integer text sorts before any text that is not one.
  if (aNumber.has_value() != bNumber.has_value()) return aNumber.has_value();
  if (musicSection(a)) return compareBytes(a.sortText, b.sortText) < 0;
  // A text that starts with "0" makes the comparison case-sensitive even when the option is off.
  const bool caseSensitive = options_.caseSensitive || a.sortText.front() == '0' || b.sortText.front() == '0';
  return compareText1252(a.sortText, b.sortText, caseSensitive) < 0;
}

}  // namespace textexpr
