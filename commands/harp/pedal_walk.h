#pragma once
// The harp's seven pedals while the notes of a passage are walked in time order:
// where each pedal starts (what the diagram shows) and where it stands now, and
// what a note asks of them.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "host/records/pitch.h"

namespace commands::harp {

// A pedal position: a letter's strings flat, natural or sharp; open until a note sets it.
inline constexpr int8_t kFlat = -1, kNatural = 0, kSharp = 1, kOpen = 2;
inline constexpr int kLetters = 7;  // C D E F G A B

enum class NoteOutcome {
  None,          // the pedal already stands there
  Opened,        // the pedal was open and is set now
  Changed,       // a pedal change is needed (marked on the note)
  Respelled,     // the note is written on the other letter; that pedal was open or already right
  DoubleAccidental,  // a double sharp or flat: the walk stops
};

struct NoteResult {
  NoteOutcome outcome = NoteOutcome::None;
  int letter = 0;                 // the pedal that moved or was set (the respelled letter for Respelled)
  records::pitch::Spelling spelling;  // the note as it is to be written
  bool diagramComplete = false;   // the last open pedal was set by this note
};

class PedalWalk {
 public:
  // `lookAhead`: past the passage, only learn where open pedals start.
  NoteResult note(records::pitch::Spelling spelling, bool lookAhead, bool respell);

  // The open pedals become flat (the diagram written after the walk shows them so).
  void closeOpenPedalsFlat();

  int openCount() const { return open_; }
  const std::array<int8_t, kLetters>& start() const { return start_; }
  const std::array<int8_t, kLetters>& current() const { return current_; }

 private:
  bool set(int letter, int8_t position);  // an open pedal: true when it was the last one

  std::array<int8_t, kLetters> start_{kOpen, kOpen, kOpen, kOpen, kOpen, kOpen, kOpen};
  std::array<int8_t, kLetters> current_{kOpen, kOpen, kOpen, kOpen, kOpen, kOpen, kOpen};
  int open_ = kLetters;
};

// The fonts the marks are written in.
inline constexpr const char* kPedalFont = "Harp Pedals 1.1";
inline constexpr const char* kTextFont = "EngraverTextT";

// The diagram: D C B, a separator, E F G A; open pedals show as flat.
std::string diagramText(const std::array<int8_t, kLetters>& start, bool pedalFont);
// The mark of a pedal change to `position` on `letter` (0 = C).
std::string changeText(int letter, int8_t position, bool pedalFont);

}  // namespace commands::harp
