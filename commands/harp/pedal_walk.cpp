/*
 * Tracks the seven harp pedals as a note walk goes on and renders pedal positions as text. Each
 * pedal starts open; the first note on a letter fixes both its start and current position. For
 * later notes, note decides whether the pedal already fits, must change, or the note can be
 * respelled onto a fitting pedal. diagramText and changeText turn positions into text-font or
 * pedal-font characters.
 */
#include "commands/harp/pedal_walk.h"

namespace commands::harp {

namespace p = records::pitch;

bool PedalWalk::set(int letter, int8_t position) {
  start_[size_t(letter)] = position;
  current_[size_t(letter)] = position;
  // True when this was the last open pedal, which tells the caller the diagram is complete.
  return --open_ == 0;
}

NoteResult PedalWalk::note(p::Spelling spelling, bool lookAhead, bool respell) {
  NoteResult result;
  result.spelling = spelling;
  result.letter = p::letterOf(spelling.step);
  if (spelling.accidental < kFlat || spelling.accidental > kSharp) {
    result.outcome = NoteOutcome::DoubleAccidental;
    return result;
  }
  const auto position = int8_t(spelling.accidental);
  int8_t& current = current_[size_t(result.letter)];
  if (current == kOpen) {
    result.outcome = NoteOutcome::Opened;
    result.diagramComplete = set(result.letter, position);
    return result;
  }
  // In look-ahead measures, or when the pedal already fits, the position follows the note without
  // a change.
  if (lookAhead || current == position) {
    current = position;
    return result;
  }
  if (respell) {
    if (const std::optional<p::Spelling> other = p::enharmonic(spelling)) {
      const int otherLetter = p::letterOf(other->step);
      const auto otherPosition = int8_t(other->accidental);
      // A respelling is taken only if the other letter's pedal is open or already fits; an open
      // one is fixed by it.
      if (current_[size_t(otherLetter)] == kOpen || current_[size_t(otherLetter)] == otherPosition) {
        result.outcome = NoteOutcome::Respelled;
        result.letter = otherLetter;
        result.spelling = *other;
        if (current_[size_t(otherLetter)] == kOpen) result.diagramComplete = set(otherLetter, otherPosition);
        return result;
      }
    }
  }
  current = position;
  result.outcome = NoteOutcome::Changed;
  return result;
}

void PedalWalk::closeOpenPedalsFlat() {
  for (int letter = 0; letter < kLetters; ++letter)
    if (start_[size_t(letter)] == kOpen) {
      start_[size_t(letter)] = kFlat;
      current_[size_t(letter)] = kFlat;
    }
  open_ = 0;
}

namespace {

// The glyph of a position, flat / natural / sharp.
char glyph(const char (&glyphs)[4], int8_t position) {
  // Sharp takes the third glyph, natural the second, anything else the first.
  return glyphs[position == kSharp ? 2 : position == kNatural ? 1 : 0];
}

}  // namespace

std::string diagramText(const std::array<int8_t, kLetters>& start, bool pedalFont) {
  static constexpr char kTextGlyphs[4] = "oOp";
  static constexpr char kPedalGlyphs[4] = "741";
  // Three pedals, a divider, then four pedals.
  static constexpr int kOrder[kLetters] = {1, 0, 6, 2, 3, 4, 5};  // D C B | E F G A
  std::string text;
  for (int i = 0; i < kLetters; ++i) {
    if (i == 3) text += pedalFont ? '|' : 'P';
    text += glyph(pedalFont ? kPedalGlyphs : kTextGlyphs, start[size_t(kOrder[i])]);
  }
  return text;
}

std::string changeText(int letter, int8_t position, bool pedalFont) {
  // An out-of-range letter gives an empty string.
  if (letter < 0 || letter >= kLetters) return {};
  if (pedalFont) {
    static constexpr const char* kRows[3] = {"QWERTYU", "ASDFGHJ", "ZXCVBNM"};
    // The row is chosen by position and the column by letter.
    return std::string(1, kRows[position == kSharp ? 2 : position == kNatural ? 1 : 0][letter]);
  }
  static constexpr char kLetterNames[] = "CDEFGAB";
  // For example letter 0 with natural gives "Cn".
  return std::string{kLetterNames[letter], position == kSharp ? 's' : position == kNatural ? 'n' : 'f'};
}

}  // namespace commands::harp
