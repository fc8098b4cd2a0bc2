#pragma once
// Where notes sit on a staff, in steps (one line or space each): the staff's top
// line for custom line sets, middle C for each clef, the tonic of each key. The
// host lays entries out by these and the commands measure heights by them.
#include <array>
#include <bit>
#include <cstdint>

namespace records {

// Steps from the top line down (negative) or up to middle C for the host's clef
// numbers: treble, alto, tenor, bass, percussion, treble 8vb, bass 8vb, baritone,
// mezzo-soprano, soprano. Other numbers read as treble.
inline constexpr std::array<int32_t, 10> kMiddleCSteps = {-10, -4, -2, 2, -10, -3, 9, 0, -6, -8};

constexpr int32_t middleCStep(int16_t clef) {
  return clef >= 0 && clef < int16_t(kMiddleCSteps.size()) ? kMiddleCSteps[size_t(clef)] : kMiddleCSteps[0];
}

// A custom line mask has one bit per line, bit i for the line i staff spaces
// below the usual top line; an empty mask counts as a normal staff (bits 0..4).
//
// T, the top line's place: 0 for a normal staff, otherwise minus the number of
// trailing zero bits of the mask. T counts staff spaces (two steps each), so the
// top line lies 24 x T EVPU below the usual one.
constexpr int32_t topLineStep(bool customLines, uint32_t lineMask) {
  if (!customLines || lineMask == 0) return 0;
  return -std::countr_zero(lineMask);
}

// The bottom line's place in staff spaces from the usual top line: -4 for a
// normal staff, otherwise minus the index of the mask's highest bit.
constexpr int32_t bottomLineSpace(bool customLines, uint32_t lineMask) {
  if (!customLines || lineMask == 0) return -4;
  return -(std::bit_width(lineMask) - 1);
}

// The middle of the staff in steps from the usual top line (halfway between its
// top and bottom lines): -4, the middle line, for a normal staff; a one-line
// staff's line; for an even number of spaces a line, otherwise the space between
// the two middle lines. A rest sits here.
constexpr int32_t middleLineStep(bool customLines, uint32_t lineMask) {
  return topLineStep(customLines, lineMask) + bottomLineSpace(customLines, lineMask);
}

// Steps from middle C up to the tonic of a linear key (sharps positive, flats
// negative); the tonic lies in the octave from middle C upward.
constexpr int32_t tonicStep(int32_t key) {
  constexpr int32_t kStepsPerOctave = 7;
  constexpr int32_t kStepsPerSharp = 4;  // each sharp moves the tonic up a fifth
  return ((key * kStepsPerSharp) % kStepsPerOctave + kStepsPerOctave) % kStepsPerOctave;
}

}  // namespace records
