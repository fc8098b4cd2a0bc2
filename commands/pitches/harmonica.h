#pragma once
// Harmonica tablature ("Griffschrift") for a diatonic button accordion: each
// note is rewritten as the staff position of the button that plays it, the
// third row's buttons get an accidental, and bass letters in the lyrics become
// the bass buttons' names. Entries under a plain line (smart shape type 11) use
// the other bellows direction's rules.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "framework/kernel/command_bodies.h"

namespace commands::pitches {

struct Candidate {
  int32_t button = 0;  // written as the note's step from middle C
  int32_t row = 0;     // 0 or 2; written as the alteration
  friend bool operator==(const Candidate&, const Candidate&) = default;
};

// Up to two buttons for a note spelled `step` (from middle C) and `alteration`.
std::vector<Candidate> harmonicaCandidates(int32_t step, int32_t alteration, bool lineMarked);

// The candidate (0 or 1) each note gets; -1 for a note without candidates. The
// closest fingering of neighbouring notes wins; ties go to the lower combination.
std::vector<int> chooseFingering(const std::vector<std::vector<Candidate>>& candidates);

// The bass button's name for a lyric syllable, or none when it is not a bass letter.
std::optional<std::string_view> bassButton(std::string_view syllable, bool lineMarked);

// The per-entry rule of command 160's second tab.
framework::kernel::EntryRuleFactory harmonicaRule();

}  // namespace commands::pitches
