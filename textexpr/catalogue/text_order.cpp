/*
 * Orders and upper-cases Windows-1252 text through two 256-entry tables built at compile time and
 * indexed by the unsigned byte. kWeights gives each byte a base, an accent and a case weight, and
 * compareText1252 runs comparePass once per weight, stopping at the first pass that differs.
 * upperCase1252 maps bytes through kUpper, while compareBytes and trimmed work on raw bytes.
 */
#include "textexpr/catalogue/text_order.h"

#include <array>
#include <cstdint>

namespace textexpr {

namespace {

struct Weights {
  uint16_t base = 0;   // pass 1
  uint8_t accent = 0;  // pass 2: 0 = none
  uint8_t upper = 0;   // pass 3: 1 = capital
};

// Digits and letters weigh above 0xFF, so every other byte, weighted by its own code, sorts before
// them: '!' weighs 0x21, '5' weighs 0x105 and 'c' weighs 0x202.
constexpr uint16_t kDigitBase = 0x100;
constexpr uint16_t kLetterBase = 0x200;

constexpr uint16_t letter(char base) { return uint16_t(kLetterBase + (base - 'A')); }

// Accented Windows-1252 letters: code, base letter, capital.
struct Accented {
  uint8_t code;
  char base;
  bool upper;
};
constexpr Accented kAccented[] = {
    {0x8A, 'S', true},  {0x8C, 'O', true},  {0x8E, 'Z', true},  {0x9A, 'S', false}, {0x9C, 'O', false},
    {0x9E, 'Z', false}, {0x9F, 'Y', true},  {0xC0, 'A', true},  {0xC1, 'A', true},  {0xC2, 'A', true},
    {0xC3, 'A', true},  {0xC4, 'A', true},  {0xC5, 'A', true},  {0xC6, 'A', true},  {0xC7, 'C', true},
    {0xC8, 'E', true},  {0xC9, 'E', true},  {0xCA, 'E', true},  {0xCB, 'E', true},  {0xCC, 'I', true},
    {0xCD, 'I', true},  {0xCE, 'I', true},  {0xCF, 'I', true},  {0xD0, 'D', true},  {0xD1, 'N', true},
    {0xD2, 'O', true},  {0xD3, 'O', true},  {0xD4, 'O', true},  {0xD5, 'O', true},  {0xD6, 'O', true},
    {0xD8, 'O', true},  {0xD9, 'U', true},  {0xDA, 'U', true},  {0xDB, 'U', true},  {0xDC, 'U', true},
    {0xDD, 'Y', true},  {0xDE, 'T', true},  {0xDF, 'S', false}, {0xE0, 'A', false}, {0xE1, 'A', false},
    {0xE2, 'A', false}, {0xE3, 'A', false}, {0xE4, 'A', false}, {0xE5, 'A', false}, {0xE6, 'A', false},
    {0xE7, 'C', false}, {0xE8, 'E', false}, {0xE9, 'E', false}, {0xEA, 'E', false}, {0xEB, 'E', false},
    {0xEC, 'I', false}, {0xED, 'I', false}, {0xEE, 'I', false}, {0xEF, 'I', false}, {0xF0, 'D', false},
    {0xF1, 'N', false}, {0xF2, 'O', false}, {0xF3, 'O', false}, {0xF4, 'O', false}, {0xF5, 'O', false},
    {0xF6, 'O', false}, {0xF8, 'O', false}, {0xF9, 'U', false}, {0xFA, 'U', false}, {0xFB, 'U', false},
    {0xFC, 'U', false}, {0xFD, 'Y', false}, {0xFE, 'T', false}, {0xFF, 'Y', false},
};

constexpr std::array<Weights, 256> makeWeights() {
  std::array<Weights, 256> table{};
  for (int code = 0; code < 256; ++code) table[code] = {uint16_t(code), 0, 0};
  for (char d = '0'; d <= '9'; ++d) table[uint8_t(d)] = {uint16_t(kDigitBase + (d - '0')), 0, 0};
  for (char c = 'A'; c <= 'Z'; ++c) {
    table[uint8_t(c)] = {letter(c), 0, 1};
    table[uint8_t(c - 'A' + 'a')] = {letter(c), 0, 0};
  }
  // An accented letter takes its base letter's weight and its own code as its accent weight. Every
  // listed code is non-zero, so the plain letter, with accent 0, comes first, and the accented
  // forms of one letter follow in code order.
  for (const Accented& a : kAccented) table[a.code] = {letter(a.base), a.code, uint8_t(a.upper ? 1 : 0)};
  return table;
}
constexpr std::array<Weights, 256> kWeights = makeWeights();

constexpr std::array<uint8_t, 256> makeUpper() {
  std::array<uint8_t, 256> table{};
  for (int code = 0; code < 256; ++code) table[code] = uint8_t(code);
  for (int code = 'a'; code <= 'z'; ++code) table[code] = uint8_t(code - 0x20);
  // In this range each lower-case letter sits 0x20 above its capital. 0xF7 is kept as it is, and
  // the four codes below pair lower with upper as kAccented does.
  for (int code = 0xE0; code <= 0xFE; ++code)
    if (code != 0xF7) table[code] = uint8_t(code - 0x20);
  table[0x9A] = 0x8A;
  table[0x9C] = 0x8C;
  table[0x9E] = 0x8E;
  table[0xFF] = 0x9F;
  return table;
}
constexpr std::array<uint8_t, 256> kUpper = makeUpper();

template <typename Level>
int comparePass(std::string_view a, std::string_view b, Level level) {
  // Only the common prefix is compared; lengths are left to the caller.
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    const int wa = level(kWeights[uint8_t(a[i])]);
    const int wb = level(kWeights[uint8_t(b[i])]);
    if (wa != wb) return wa < wb ? -1 : 1;
  }
  return 0;
}

}  // namespace

char upperCase1252(char c) { return char(kUpper[uint8_t(c)]); }

std::string upperCase1252(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = upperCase1252(c);
  return out;
}

int compareText1252(std::string_view a, std::string_view b, bool caseSensitive) {
  if (int r = comparePass(a, b, [](const Weights& w) { return int(w.base); })) return r;
  // Length decides after the base pass and before accents. "Eb" and a lone 0xC9 (base E) tie over
  // one byte, so the shorter one comes first although its accent would put it after.
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  if (int r = comparePass(a, b, [](const Weights& w) { return int(w.accent); })) return r;
  // With case ignored, texts that differ only in case compare equal. With case, "e" (upper weight
  // 0) sorts before "E" (upper weight 1).
  if (caseSensitive) return comparePass(a, b, [](const Weights& w) { return int(w.upper); });
  return 0;
}

int compareBytes(std::string_view a, std::string_view b) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return uint8_t(a[i]) < uint8_t(b[i]) ? -1 : 1;
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && uint8_t(text.front()) <= ' ') text.remove_prefix(1);
  while (!text.empty() && uint8_t(text.back()) <= ' ') text.remove_suffix(1);
  return text;
}

}  // namespace textexpr
