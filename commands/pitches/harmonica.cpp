/*
 * Rewrites a region's notes as button-accordion tablature through a per-entry rule. begin gathers
 * the plain lines attached to measures, and apply, for each note entry inside the region, decides
 * from those lines whether the entry is marked, swaps bass-letter lyric syllables and rewrites the
 * notes. convertNotes asks harmonicaCandidates for up to two buttons per note, lets
 * chooseFingering choose the combination whose neighbouring buttons lie closest, writes the chosen
 * button and row into each note, and moves crowded third-row accidentals left. begin must run
 * before apply, since apply reads the region and lines it stored.
 */
#include "commands/pitches/harmonica.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/kernel/tmisc_kernel.h"
#include "host/records/layouts.h"
#include "host/records/lyrics.h"
#include "host/records/pitch.h"

namespace commands::pitches {
namespace {

namespace e = records::exentry;
namespace n = records::exnote;
namespace p = records::pitch;
namespace ss = records::smart_shape;
namespace si = records::syllable_info;
namespace la = records::lyric_assignment;
namespace ac = records::accidental_position;
namespace r = records::region;

constexpr int32_t kLineReach = 64;          // EDU: a line covers an entry when it covers this far into it
constexpr int16_t kAccidentalShift = -29;   // EVPU: a third-row accidental moved left of a close neighbour
constexpr int kMaxScore = 100;

// Membership test for the step-within-octave values used by harmonicaCandidates.
bool in(int32_t g, std::initializer_list<int32_t> set) { return std::find(set.begin(), set.end(), g) != set.end(); }

// A lyric syllable and the bass button name that replaces it; matching is exact and
// case-sensitive, so both letter cases are listed.
struct BassLetter {
  std::string_view from, to;
};
// Used for entries under a plain line, kUnmarkedBass otherwise: a marked "C" becomes "A", an
// unmarked "G" becomes "A".
constexpr BassLetter kLineMarkedBass[] = {{"C", "A"}, {"F", "B"}, {"Bb", "C"}, {"c", "a"}, {"f", "b"}, {"bb", "c"}};
constexpr BassLetter kUnmarkedBass[] = {{"G", "A"}, {"C", "B"}, {"F", "C"}, {"g", "a"}, {"c", "b"}, {"f", "c"}};

// A plain line over a staff's measures: where it starts and ends.
struct Line {
  int32_t staff;
  int32_t startMeasure, startPosition, endMeasure, endPosition;
};

// A score point ordered by measure first, then position, through the defaulted comparison;
// lineMarked checks line ends against it.
struct MeasurePlace {
  int32_t measure, position;
  friend auto operator<=>(const MeasurePlace&, const MeasurePlace&) = default;
};

class HarmonicaRule : public framework::kernel::EntryRule {
 public:
  void begin(framework::kernel::TMiscKernel& kernel) override;
  bool apply(framework::kernel::TMiscKernel& kernel, const framework::kernel::EntryFrameContext& where,
             fx::Frame& frame) override;

 private:
  bool lineMarked(int32_t staff, int32_t measure, int32_t position) const;
  void replaceBassLetters(framework::kernel::TMiscKernel& kernel, int32_t entryNumber, bool marked);
  bool convertNotes(framework::kernel::TMiscKernel& kernel, uint8_t* entry, int32_t measure, int32_t key,
                    bool marked);

  std::vector<Line> lines_;
  std::array<uint8_t, r::kSize> region_{};
};

// Copies the current region when the kernel has one; otherwise region_ keeps its zeroed bytes.
void HarmonicaRule::begin(framework::kernel::TMiscKernel& kernel) {
  if (const framework::kernel::RegionRecord* region = kernel.currentRegion()) region_ = *region;
  // The region's plain lines attached to measures, from either form of the smart shape record.
  for (const auto& [tag, size] : {std::pair{ss::kTag, ss::kSize}, std::pair{ss::kOlderTag, ss::kOlderSize}}) {
    int32_t key1 = INT32_MIN, key2 = INT32_MIN, inci = INT32_MIN;
    std::array<uint8_t, ss::kSize> shape{};
    while (kernel.fx().NextEData(tag, &key1, &key2, &inci)) {
      // Each record form loads only its own size into the shared buffer; records that fail to load
      // are skipped.
      uint32_t loaded = size;
      if (!kernel.fx().LoadEData(tag, key1, key2, inci, shape.data(), &loaded)) continue;
      if (ss::type.get(shape.data()) != ss::kLine || (ss::flags.get(shape.data()) & ss::kNoteAttached)) continue;
      lines_.push_back({ss::staff.get(shape.data()), ss::start.measure.get(shape.data()),
                        ss::start.position.get(shape.data()), ss::end.measure.get(shape.data()),
                        ss::end.position.get(shape.data())});
    }
  }
}

// Tests the point kLineReach EDU into the entry, so a line must reach past the entry's start: an
// entry at position 0 of measure 5 is marked by a line starting at (5, 32) but not by one starting
// at (5, 100); the end bound is inclusive.
bool HarmonicaRule::lineMarked(int32_t staff, int32_t measure, int32_t position) const {
  const MeasurePlace at{measure, position + kLineReach};
  for (const Line& line : lines_)
    if (line.staff == staff && MeasurePlace{line.startMeasure, line.startPosition} <= at &&
        MeasurePlace{line.endMeasure, line.endPosition} >= at)
      return true;
  return false;
}

// For each lyric type, walks the entry's lyric assignments by index until one fails to load; a
// syllable that is a bass letter is replaced by its button name within the whole lyric text, which
// is saved back with its terminating zero byte.
void HarmonicaRule::replaceBassLetters(framework::kernel::TMiscKernel& kernel, int32_t entryNumber, bool marked) {
  host::FinaleHost& fx = kernel.fx();
  for (const records::LyricType& type : records::kLyricTypes) {
    std::array<uint8_t, la::kSize> assignment{};
    for (int32_t index = 0;; ++index) {
      uint32_t size = la::kSize;
      if (!fx.LoadEData(type.assignmentTag, entryNumber, index, 0, assignment.data(), &size)) break;
      const int32_t lyric = la::lyric.get(assignment.data());
      std::array<uint8_t, si::kSize> info{};
      if (!fx.SyllableInfo(type.textTag, lyric, la::syllable.get(assignment.data()), info.data(), si::kSize)) continue;
      const std::optional<std::string_view> bass =
          bassButton(reinterpret_cast<const char*>(info.data() + si::kTextOffset), marked);
      if (!bass) continue;
      uint32_t textSize = 0;
      // The first load passes no buffer and only learns the text's size; an empty text is skipped.
      if (!fx.LoadEData(type.textTag, lyric, 0, 0, nullptr, &textSize) || textSize == 0) continue;
      std::string text(textSize, '\0');
      if (!fx.LoadEData(type.textTag, lyric, 0, 0, text.data(), &textSize)) continue;
      // Cuts the text at its first zero byte so syllable offsets apply to the characters alone.
      text.resize(strnlen(text.c_str(), text.size()));
      records::lyrics::Syllable syllable;
      syllable.offset = size_t(si::offset.get(info.data()));
      syllable.end = size_t(si::end.get(info.data()));
      std::string changed = records::lyrics::withSyllableReplaced(text, syllable, *bass);
      fx.SaveEData(type.textTag, lyric, 0, 0, changed.c_str(), uint32_t(changed.size() + 1));
    }
  }
}

// Spells each note in the measure's key, collects buttons for playable notes and reports notes
// that get none, then lets chooseFingering pick per note. A chosen button becomes the note's step
// and its row (0 or 2) its alteration, with the accidental shown only for row 2; true when at
// least one note was rewritten.
bool HarmonicaRule::convertNotes(framework::kernel::TMiscKernel& kernel, uint8_t* entry, int32_t measure,
                                 int32_t key, bool marked) {
  const int count = std::min<int>(e::noteCount.get(entry), e::kMaxNotes);
  std::vector<std::vector<Candidate>> candidates(static_cast<size_t>(count));
  std::vector<int32_t> steps(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const uint8_t* note = entry + e::noteOffset(i);
    const p::Spelling spelling = p::spellInKey({n::displacement.get(note), n::alteration.get(note)}, key);
    steps[size_t(i)] = spelling.step;
    if (p::playable(spelling)) candidates[size_t(i)] = harmonicaCandidates(spelling.step, spelling.accidental, marked);
    if (candidates[size_t(i)].empty())
      kernel.messages().plainMessage("Could not translate a note in measure %1.",
                                     "In Takt %1 konnte ein Ton nicht \xFC" "bersetzt werden.", 0, measure);
  }
  const std::vector<int> picks = chooseFingering(candidates);
  bool changed = false;
  // Rows of notes without a pick stay 0, so they never get the accidental shift, and their steps
  // keep the spelled value.
  std::vector<int32_t> rows(static_cast<size_t>(count), 0);
  for (int i = 0; i < count; ++i) {
    if (picks[size_t(i)] < 0) continue;
    const Candidate chosen = candidates[size_t(i)][size_t(picks[size_t(i)])];
    uint8_t* note = entry + e::noteOffset(i);
    const p::NoteFields fields = p::noteInKey({chosen.button, chosen.row}, key);
    n::displacement.set(note, int16_t(fields.displacement));
    n::alteration.set(note, int16_t(fields.alteration));
    const uint32_t flags = n::flags.get(note);
    n::flags.set(note, chosen.row == 2 ? flags | n::kAccidentalShown : flags & ~n::kAccidentalShown);
    steps[size_t(i)] = chosen.button;
    rows[size_t(i)] = chosen.row;
    changed = true;
  }
  // A third-row accidental moves left when a following note stands close (a third to a seventh away).
  for (int i = 0; i < count; ++i) {
    if (rows[size_t(i)] != 2) continue;
    bool close = false;
    // Only later notes in the entry count, and distances 1 and 7 or more do not: for a third-row
    // note at step 3, a later note at step 5 makes it close, one at 4 or 10 does not.
    for (int j = i + 1; j < count; ++j) {
      const int32_t distance = std::abs(steps[size_t(j)] - steps[size_t(i)]);
      close = close || (distance > 1 && distance < 7);
    }
    if (!close) continue;
    uint8_t* note = entry + e::noteOffset(i);
    const int32_t entryNumber = e::number.get(entry);
    const uint16_t noteId = n::noteId.get(note);
    std::array<uint8_t, ac::kSize> position{};
    uint32_t size = ac::kSize;
    // An existing accidental position record keeps its other fields; without one the record starts
    // from zeros.
    if (!kernel.records().load(ac::kTag, entryNumber, noteId, position.data(), &size)) position.fill(0);
    ac::horizontalOffset.set(position.data(), kAccidentalShift);
    // When the save fails the flags stay unchanged, so the note keeps its usual accidental place.
    if (!kernel.records().save(ac::kTag, entryNumber, noteId, position.data(), ac::kSize)) continue;
    n::flags.set(note, n::flags.get(note) | n::kHasAccidentalPosition);
    e::flags.set(entry, e::flags.get(entry) | e::kHasAccidentalPositions);
  }
  return changed;
}

// Handles one frame: in the region's first measure entries before its start position are skipped,
// in its last measure those after its end position, and other measures take every entry. Lyric
// letters are replaced before the notes change, using the same marked state.
bool HarmonicaRule::apply(framework::kernel::TMiscKernel& kernel, const framework::kernel::EntryFrameContext& where,
                          fx::Frame& frame) {
  const int32_t first = r::firstMeasure.get(region_.data()), last = r::lastMeasure.get(region_.data());
  const int32_t start = where.measure == first ? r::startPosition.get(region_.data()) : 0;
  const int32_t end = where.measure == last ? r::endPosition.get(region_.data()) : r::kToMeasureEnd;
  const int32_t key = kernel.fx().GetKeySig(where.staff, where.measure);
  bool changed = false;
  for (int32_t i = 0; i < frame.count; ++i) {
    uint8_t* entry = frame.entries + size_t(i) * e::kSize;
    const int32_t position = e::position.get(entry);
    if (position < start || position > end || !(e::flags.get(entry) & e::kIsNote)) continue;
    const bool marked = lineMarked(where.staff, where.measure, position);
    if (e::flags.get(entry) & e::kHasLyrics) replaceBassLetters(kernel, e::number.get(entry), marked);
    changed = convertNotes(kernel, entry, where.measure, key, marked) || changed;
  }
  return changed;
}

}  // namespace

// g is the step's place in the octave, made non-negative by adding 70, and o is s / 7 truncated
// toward zero; offer keeps at most two candidates in the order tried. For step 0, alteration 0:
// under a line g = 0 gives buttons 1 and 6 on row 0; without one the first rule fails, the second
// gives button -2 on row 0 and the third button 3 on row 2.
std::vector<Candidate> harmonicaCandidates(int32_t s, int32_t a, bool lineMarked) {
  const int32_t g = (s + 70) % 7;
  const int32_t o = s / 7;
  std::vector<Candidate> found;
  auto offer = [&](bool applies, int32_t button, int32_t row) {
    if (applies && found.size() < 2) found.push_back({button, row});
  };
  if (lineMarked) {
    offer(a == 0 && in(g, {0, 2, 4}), 6 * o + g + 1, 0);
    offer(a == 0 && in(g, {0, 3, 5}), 6 * ((s - 3) / 7) + (s + 74) % 7 + 2, 0);
    offer((a == 0 && in(g, {1, 3})) || (a == -1 && g == 6), 6 * ((s - 6) / 7) + (s + 71) % 7 + 3, 2);
  } else {
    offer(a == 0 && in(g, {6, 1, 3, 5}) && !(g == 5 && o < 0), 8 * ((s + 1) / 7) + (s + 71) % 7 - 1, 0);
    offer(((a == 0 && in(g, {0, 2, 4})) || (a == -1 && g == 6)) && !(g == 0 && o >= 2), 8 * o + g - 2, 0);
    offer(((a == 0 && in(g, {0, 3, 5})) || (a == -1 && g == 2)) && !(g == 3 && o >= 2),
          8 * ((s - 3) / 7) + (s + 74) % 7 - 1, 2);
  }
  return found;
}

// Tries every bit mask over the notes, bit i choosing candidate 0 or 1 of note i; a mask counts
// only when each chosen index exists. If no mask counts, as when any note has no candidates, every
// note that has candidates gets 0.
std::vector<int> chooseFingering(const std::vector<std::vector<Candidate>>& candidates) {
  const size_t count = candidates.size();
  std::vector<int> picks(count, -1);
  int bestScore = 0;
  int64_t best = -1;
  const int64_t combinations = int64_t(1) << count;
  for (int64_t j = 0; j < combinations; ++j) {
    bool valid = true;
    for (size_t i = 0; i < count && valid; ++i) valid = size_t((j >> i) & 1) < candidates[i].size();
    if (!valid) continue;
    int score = kMaxScore;
    // Each neighbouring pair costs its button distance (3 for a distance of 1) plus 2 for a row
    // change; for [(1,0),(6,0)] then [(3,2)], mask 0 scores 100 - 2 - 2 = 96 and mask 1 scores 95,
    // so mask 0 wins.
    for (size_t i = 0; i + 1 < count; ++i) {
      const Candidate& a = candidates[i][size_t((j >> i) & 1)];
      const Candidate& b = candidates[i + 1][size_t((j >> (i + 1)) & 1)];
      const int distance = std::abs(a.button - b.button);
      score -= distance == 1 ? 3 : distance;
      if (a.row != b.row) score -= 2;
    }
    // The strict comparison keeps the lowest mask among equal scores.
    if (best < 0 || score > bestScore) {
      best = j;
      bestScore = score;
    }
  }
  for (size_t i = 0; i < count; ++i)
    if (!candidates[i].empty()) picks[i] = best < 0 ? 0 : int((best >> i) & 1);
  return picks;
}

// Returns the replacement from the table that lineMarked selects, matching the whole syllable.
std::optional<std::string_view> bassButton(std::string_view syllable, bool lineMarked) {
  for (const BassLetter& letter : lineMarked ? std::span<const BassLetter>(kLineMarkedBass)
                                             : std::span<const BassLetter>(kUnmarkedBass))
    if (letter.from == syllable) return letter.to;
  return std::nullopt;
}

// Each call of the returned factory makes a fresh rule with empty lines_.
framework::kernel::EntryRuleFactory harmonicaRule() {
  return [] { return std::make_unique<HarmonicaRule>(); };
}

}  // namespace commands::pitches
