/*
 * Gathers distinct pitches and notehead characters into a PitchCollection and renders them as text
 * lines. add drops a pitch already present under the same notehead key and records each new
 * notehead character. pitchListLines walks that notehead list and, for each notehead, scans steps
 * and alterations from low to high to print the pitches stored with it.
 */
#include "commands/pitches/pitch_collection.h"

#include <cstdlib>

namespace commands::pitches {
namespace {

// The step range scanned by pitchListLines; a pitch outside it is stored but never listed.
constexpr int32_t kLowestStep = -60, kHighestStep = 66;
constexpr size_t kLineLength = 50;

struct KeyGroup {
  uint16_t characters[3];
  int32_t key;
};
// Characters in one group share the group's key, so add treats them as one notehead when looking
// for duplicates.
constexpr KeyGroup kLookAlike[] = {
    {{76, 111, 247}, 6}, {{79, 225, 226}, 5}, {{119, 207, 250}, 1},
    {{121, 177, 209}, 3}, {{173, 208, 227}, 2}, {{198, 224, 224}, 4},
};

// Divides rounding toward negative infinity: floorDiv(-1, 7) is -1, so the step just below middle
// C falls in the octave below.
int32_t floorDiv(int32_t a, int32_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

int32_t noteheadKey(uint16_t character) {
  for (const KeyGroup& group : kLookAlike)
    for (const uint16_t c : group.characters)
      if (c == character) return group.key;
  return character;
}

void PitchCollection::add(int32_t step, int32_t alteration, int32_t midiKey, uint16_t notehead) {
  // When noteheads do not count separately, every note goes under notehead 0, so only one group is
  // listed.
  if (!noteheadsSeparately_) notehead = 0;
  const int32_t key = noteheadKey(notehead);
  for (const TPitch& p : pitches_) {
    if (p.noteheadKey != key) continue;
    // When enharmonics count separately, C# and Db stay two pitches; otherwise they share a MIDI
    // key and only the first one is kept.
    if (enharmonicsSeparately_ ? (p.step == step && p.alteration == alteration) : p.midiKey == midiKey) return;
  }
  pitches_.push_back({step, alteration, key, notehead, midiKey, false});
  bool known = false;
  for (const uint16_t n : noteheads_) known = known || n == notehead;
  if (!known) noteheads_.push_back(notehead);
}

std::vector<std::string> pitchListLines(const PitchCollection& collection, int32_t transposition, int32_t language) {
  static constexpr const char* kAccidentals[5] = {"bb", "b", "", "#", "x"};
  const bool german = language == 1;
  std::vector<std::string> lines;
  for (const uint16_t notehead : collection.noteheads()) {
    if (collection.noteheadsSeparately()) {
      if (notehead == 0)
        lines.emplace_back(german ? "Standard-Notenkopf:" : "Standard Notehead:");
      else
        lines.push_back(std::string(german ? "Notenkopf Nr. " : "Notehead #") + std::to_string(notehead) + ":");
    }
    std::string line;
    int count = 0;
    for (int32_t s = kLowestStep; s <= kHighestStep; ++s) {
      for (int32_t a = -2; a <= 2; ++a) {
        bool found = false;
        // Matches the exact character, not the look-alike key, so each pitch is listed under the
        // character it was first added with.
        for (const TPitch& p : collection.pitches()) found = found || (p.step == s && p.alteration == a && p.notehead == notehead);
        if (!found) continue;
        ++count;
        // Adding 70 keeps the index non-negative for steps down to -70; for example, step -1 gives
        // 69 % 7 = 6, which is B.
        line += "CDEFGAB"[(s + 70) % 7];
        line += kAccidentals[a + 2];
        // Octave number: step 0 with no transposition gives 0 + 0 + 4 = 4.
        line += std::to_string(floorDiv(s, 7) + transposition + 4) + "  ";
        // The line breaks only after an item has pushed it past 50 characters, so a line can run a
        // few characters longer than 50.
        if (line.size() > kLineLength) {
          lines.push_back(line);
          line.clear();
        }
      }
    }
    line += "(" + std::to_string(count) + (german ? " Tonh\xF6hen)" : " pitches)");
    lines.push_back(line);
  }
  return lines;
}

}  // namespace commands::pitches
