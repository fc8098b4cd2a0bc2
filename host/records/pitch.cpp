/*
 * Converts MIDI key numbers to pitch names and back, writing sharps and reading one accidental.
 */
#include "host/records/pitch.h"

#include <cctype>

namespace records::pitch {

std::string midiKeyName(int32_t key) {
  if (key < kLowestKey || key > kHighestKey) return {};
  static constexpr const char* kNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
  // The octave is key / 12 - 1: 60 gives "C4", 61 "C#4" and 0 "C-1".
  return std::string(kNames[key % 12]) + std::to_string(key / 12 - 1);
}

std::optional<int32_t> parseMidiKeyName(std::string_view text) {
  constexpr int32_t kNatural[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  size_t at = 0;
  if (text.empty()) return std::nullopt;
  // toupper accepts the letter in either case, while only a lowercase "b" after it means flat.
  const char letter = char(std::toupper(static_cast<unsigned char>(text[at++])));
  if (letter < 'A' || letter > 'G') return std::nullopt;
  int32_t semitones = kNatural[letter - 'A'];
  // One accidental counts; the option layer counts doubled ones itself.
  if (at < text.size() && (text[at] == '#' || text[at] == 'b')) semitones += text[at++] == '#' ? 1 : -1;
  while (at < text.size() && (text[at] == '#' || text[at] == 'b')) ++at;
  bool negative = false;
  if (at < text.size() && text[at] == '-') {
    negative = true;
    ++at;
  }
  // One or two octave digits must follow, so "C" alone or "C100" fails.
  if (at == text.size() || text.size() - at > 2) return std::nullopt;
  int32_t octave = 0;
  for (; at < text.size(); ++at) {
    if (!std::isdigit(static_cast<unsigned char>(text[at]))) return std::nullopt;
    octave = octave * 10 + (text[at] - '0');
  }
  if (negative) octave = -octave;
  // Example: "Bb3" is B 11 - 1 = 10, plus (3 + 1) x 12, giving 58. "G9" gives 127, and "G#9" gives
  // 128, which is rejected below.
  const int32_t key = (octave + 1) * 12 + semitones;
  if (key < kLowestKey || key > kHighestKey) return std::nullopt;
  return key;
}

}  // namespace records::pitch
