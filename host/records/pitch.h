#pragma once
// What a note's pitch fields mean, once for the host and every command.
//
// An EXNOTE says where a note stands relative to the key of its measure:
//  - displacement: diatonic steps from the key's tonic in the octave from middle
//    C upward (records::tonicStep); in E flat major 0 is E flat 4, 1 is F 4, -1 D 4.
//  - alteration: half steps added to what the key signature gives that letter;
//    in E flat major a note on the letter A with alteration 0 is A flat, with
//    alteration 1 A natural. In C major it is the note's own accidental.
// A nonlinear key (above 16383) counts as C major, as in the layout model.
//
// The spelling of a note is the same pitch written key-free: its step from
// middle C (0 = C4, 7 = C5, -1 = B3) and its accidental (-2 double flat to
// 2 double sharp). spellInKey turns a note's fields into its spelling,
// noteInKey is its inverse. MIDI keys count middle C as 60.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/records/staff_steps.h"

namespace records::pitch {

inline constexpr int32_t kStepsPerOctave = 7;
inline constexpr int32_t kMiddleC = 60;
inline constexpr int32_t kLowestKey = 0, kHighestKey = 127;
inline constexpr int32_t kMaxAccidental = 2;

// The key signature as the host gives it; a nonlinear key counts as C.
constexpr int32_t linearKey(int32_t key) {
  const int32_t k = int16_t(key);
  return k > 16383 || k < -7 || k > 7 ? 0 : k;
}

// Letter index of a step: C 0, D 1, E 2, F 3, G 4, A 5, B 6.
constexpr int32_t letterOf(int32_t step) { return ((step % kStepsPerOctave) + kStepsPerOctave) % kStepsPerOctave; }
// The octave number of a step ("C4" is step 0 in octave 4).
constexpr int32_t octaveOf(int32_t step) {
  return (step >= 0 ? step / kStepsPerOctave : (step - kStepsPerOctave + 1) / kStepsPerOctave) + 4;
}

// What the key signature gives a letter: 1 sharp, -1 flat, 0 natural.
constexpr int32_t keyAccidental(int32_t letter, int32_t key) {
  constexpr int32_t kSharpOrder[7] = {3, 0, 4, 1, 5, 2, 6};  // F C G D A E B
  const int32_t k = linearKey(key);
  for (int32_t i = 0; i < 7; ++i) {
    if (k > 0 && i < k && kSharpOrder[i] == letter) return 1;
    if (k < 0 && i < -k && kSharpOrder[6 - i] == letter) return -1;
  }
  return 0;
}

struct Spelling {
  int32_t step = 0;        // diatonic steps from middle C
  int32_t accidental = 0;  // -2..2
  friend bool operator==(const Spelling&, const Spelling&) = default;
};

// An EXNOTE's fields in a key.
struct NoteFields {
  int32_t displacement = 0;
  int32_t alteration = 0;
  friend bool operator==(const NoteFields&, const NoteFields&) = default;
};

constexpr Spelling spellInKey(NoteFields note, int32_t key) {
  const int32_t step = tonicStep(linearKey(key)) + note.displacement;
  return {step, keyAccidental(letterOf(step), key) + note.alteration};
}

constexpr NoteFields noteInKey(Spelling spelling, int32_t key) {
  return {spelling.step - tonicStep(linearKey(key)), spelling.accidental - keyAccidental(letterOf(spelling.step), key)};
}

// The MIDI key of a spelling (not range-checked).
constexpr int32_t midiKey(Spelling s) {
  constexpr int32_t kNatural[7] = {0, 2, 4, 5, 7, 9, 11};
  return kMiddleC + 12 * (octaveOf(s.step) - 4) + kNatural[letterOf(s.step)] + s.accidental;
}

// A note the host serves: steps within -60..66 (as far as a staff reaches),
// accidentals within ±2 and a MIDI key within 0..127.
constexpr bool playable(Spelling s) {
  if (s.step < -60 || s.step > 66 || s.accidental < -kMaxAccidental || s.accidental > kMaxAccidental) return false;
  const int32_t key = midiKey(s);
  return key >= kLowestKey && key <= kHighestKey;
}

// The other spelling of the same MIDI key on the neighbouring letter (F sharp ->
// G flat, B -> C flat, E sharp -> F natural), with an accidental of at most ±1;
// none when that needs a double accidental (D, G and A natural) or the spelling's
// own accidental is double.
constexpr std::optional<Spelling> enharmonic(Spelling s) {
  if (s.accidental < -1 || s.accidental > 1) return std::nullopt;
  for (const int32_t direction : {1, -1}) {
    const Spelling other{s.step + direction, 0};
    const int32_t accidental = midiKey(s) - midiKey(other);
    if (accidental >= -1 && accidental <= 1) return Spelling{other.step, accidental};
  }
  return std::nullopt;
}

// "C4" for 60, sharps for the black keys ("C#4", "A#-1"); empty outside 0..127.
std::string midiKeyName(int32_t key);
// The MIDI key of a pitch name: a letter (either case), one "#" or "b" (a half
// step; further signs after it are passed over, so "C##4" reads as C sharp 4: the
// option layer raises its value for the doubled sign), an octave number (may be
// negative). None when the text is not such a name or the key lies outside 0..127.
// midiKeyName's names read back.
std::optional<int32_t> parseMidiKeyName(std::string_view text);

}  // namespace records::pitch
