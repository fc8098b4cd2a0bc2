/*
 * Implements breakBeams. A Breaker holds the measure's entries by reference and edits their
 * beam-start flags and secondary-break records in up to three passes: primary beats, rests, then
 * secondary groups. Each pass works on the visible entries in list order. breakBeams first
 * normalises the settings and then runs the passes in that order, because the secondary pass reads
 * beam starts written by the earlier ones. Every edit goes through startBeam or
 * writeSecondaryBreak, which set changed_ only when a value actually changes.
 */
#include "commands/beams/beam_breaker.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

namespace beams {

namespace {

constexpr std::int32_t kQuarter = 1024;
constexpr std::int32_t kEighth = 512;
constexpr std::int32_t kSplitTolerance = 8;  // EDU around a split point that still counts as on it
// Caps how deep breakGroup recurses through halves and sub-slots.
constexpr int kMaxDepth = 10;

// The built-in part counts for a group that is one tuplet of N notes.
constexpr std::array<int, kMaxTupletCount + 1> kTupletParts = {
    0, 0, 2, 3, 4, 5, 0, 7, 2, 3, 2, 0, 0, 0, 2, 3, 4, 0, 6, 0, 4, 3, 2, 0, 6, 5, 2, 0, 4, 0, 3, 0, 8};

// v & (v - 1) clears the lowest set bit, so the result is zero only for a single set bit.
bool isPowerOfTwo(std::int64_t v) { return v > 0 && (v & (v - 1)) == 0; }

struct Group {
  std::vector<int> members;  // indices into the entries, hidden ones left out
  std::int32_t longest = 0;
  std::int32_t shortest = 0;
};

class Breaker {
 public:
  Breaker(std::vector<BeamEntry>& entries, const BeamMeasure& measure, const BeamBreakerSettings& settings)
      : e_(entries), measure_(measure), s_(settings), table_(tupletTable(settings)) {}

  void breakPrimaryBeams();
  void breakRests();
  void breakSecondaryBeams();
  bool changed() const { return changed_; }

 private:
  // Only ever sets the flag, never clears it, and counts a change only when the flag was off.
  void startBeam(int i) {
    if (!e_[i].beamStart) {
      e_[i].beamStart = true;
      changed_ = true;
    }
  }
  bool marksBeat(const BeamEntry& entry, std::int32_t beat) const {
    // A beat is marked by an entry shorter than the threshold, or by a rest whose notated length
    // is not a whole number of beats. For example, a 1536 EDU rest marks a 1024 EDU beat.
    return (s_.onlyWhenShorter && entry.actualDuration < s_.shorterThan) ||
           (s_.orStrangeRests && !entry.isNote && beat > 0 && entry.duration % beat != 0);
  }
  bool inRegion(const BeamEntry& entry) const {
    // Both ends of the region are inclusive.
    return entry.position >= measure_.regionStart && entry.position <= measure_.regionEnd;
  }
  std::vector<int> visible() const {
    std::vector<int> out;
    for (int i = 0; i < static_cast<int>(e_.size()); ++i)
      if (!e_[i].hidden) out.push_back(i);
    return out;
  }
  Group groupOf(std::vector<int> members) const {
    Group g{std::move(members)};
    g.longest = 0;
    // An empty group keeps shortest at the maximum and longest at 0.
    g.shortest = 0x7FFFFFFF;
    for (int i : g.members) {
      g.longest = std::max(g.longest, e_[i].actualDuration);
      g.shortest = std::min(g.shortest, e_[i].actualDuration);
    }
    return g;
  }
  bool breakGroup(const Group& group, int depth);
  bool breakInParts(const Group& group, int parts, const TupletPattern* pattern, std::int32_t unit, int depth);
  bool breakAt(const Group& group, int candidate, std::int32_t partLength, bool patterned, int parts, int depth);
  void writeSecondaryBreak(int i, const Group& group, bool partBrokenFirst);

  std::vector<BeamEntry>& e_;
  const BeamMeasure& measure_;
  const BeamBreakerSettings& s_;
  std::array<TupletRule, kMaxTupletCount + 1> table_;
  bool changed_ = false;
};

void Breaker::breakPrimaryBeams() {
  const std::int32_t beat = s_.primaryBeat;
  if (beat <= 0) return;
  const std::vector<int> order = visible();
  // With neither condition set, every beat start begins a beam.
  bool unconditional = !s_.onlyWhenShorter && !s_.orStrangeRests;
  if (s_.breakWholeMeasure && !unconditional)
    unconditional = std::any_of(order.begin(), order.end(), [&](int i) { return marksBeat(e_[i], beat); });
  bool marked = false;
  int beatFirst = -1;
  for (int i : order) {
    if (e_[i].position % beat == 0) {
      // marked still refers to the previous beat, so a marked beat is also closed off after its
      // end.
      if (marked || unconditional) startBeam(i);
      marked = false;
      beatFirst = i;
    }
    if (!marked && marksBeat(e_[i], beat)) {
      marked = true;
      // The marked beat is cut off before its first entry. For example, with a beat of 1024 and a
      // marking sixteenth at 512, both the entry at 0 and the entry at 1024 start beams.
      if (beatFirst >= 0) startBeam(beatFirst);
    }
  }
}

void Breaker::breakRests() {
  const std::vector<int> order = visible();
  if (s_.simpleBreakAllRests) {
    for (std::size_t k = 0; k < order.size(); ++k) {
      const int i = order[k];
      // Each rest, and the visible entry after it, starts a beam, so the rest stands alone.
      if (e_[i].isNote || e_[i].beamStart) continue;
      startBeam(i);
      if (k + 1 < order.size()) startBeam(order[k + 1]);
    }
  }
  if (!s_.forBeamedRests) return;
  // On a fixed grid of quarters, whatever the beat setting.
  for (std::size_t k = 0; k < order.size(); ++k) {
    const int i = order[k];
    const BeamEntry& entry = e_[i];
    if (!inRegion(entry)) continue;
    // A note on the second eighth of a quarter, right after a rest, is split from that rest: both
    // start beams.
    if (s_.breakMore && entry.isNote && entry.position % kQuarter == kEighth && k > 0 && !e_[order[k - 1]].isNote) {
      startBeam(i);
      startBeam(order[k - 1]);
    }
    if (s_.breakAllRests && !entry.isNote) {
      // Rounds down to the quarter holding the rest; position 1300 gives 1024.
      const std::int32_t quarter = entry.position / kQuarter * kQuarter;
      for (int j : order) {
        if (e_[j].position < quarter || e_[j].position >= quarter + kQuarter) continue;
        if (!e_[j].isNote) startBeam(j);
        if (s_.beamRestsToEighths && e_[j].position == quarter + kEighth) startBeam(j);
      }
    }
  }
  if (!s_.simplify) return;
  for (std::size_t k = 0; k < order.size(); ++k) {
    const int i = order[k];
    const BeamEntry& rest = e_[i];
    // The simplify pass considers only unscaled rests shorter than a quarter that lie in the
    // region.
    if (rest.isNote || !inRegion(rest) || rest.duration >= kQuarter || rest.tupletScaled()) continue;
    // A rest that starts a beam and is followed only by rests up to the next beam
    // start or beat: the entry after that run starts a beam of its own.
    if (rest.beamStart) {
      std::size_t next = k + 1;
      while (next < order.size() && !e_[order[next]].isNote && !e_[order[next]].beamStart &&
             e_[order[next]].position % kQuarter != 0)
        ++next;
      // The note is started only when at least one rest was passed over and the walk stopped at a
      // note.
      if (next < order.size() && next > k + 1 && e_[order[next]].isNote) startBeam(order[next]);
    }
    // A rest ending on a quarter that is reached from its group's start only
    // through rests of its own length stands apart.
    if (rest.end() % kQuarter == 0 && rest.position % kQuarter != 0) {
      bool onlyRests = true;
      std::size_t back = k;
      while (back > 0 && !e_[order[back]].beamStart && e_[order[back]].position % kQuarter != 0) {
        const BeamEntry& before = e_[order[back - 1]];
        // Every entry walked back over must be a rest of the same notated length; any note or
        // other length keeps the rest in the group.
        if (before.isNote || before.duration != rest.duration) {
          onlyRests = false;
          break;
        }
        --back;
      }
      if (onlyRests) startBeam(i);
    }
  }
}

void Breaker::writeSecondaryBreak(int i, const Group& group, bool partBrokenFirst) {
  int k = 0;
  if (!s_.breakAll && group.longest > 0) {
    // bit_width(2 × longest - 1) - 1 is ceil(log2(longest)). For longest 128 (32nds) it gives 7,
    // so k is 1: the sixteenth beam stays and deeper levels break. Longest 256 or more gives k =
    // 0, so every level breaks.
    const std::uint32_t twice = 2u * static_cast<std::uint32_t>(group.longest) - 1u;
    k = 8 - (std::bit_width(twice) - 1);
    if (k < 0) k = 0;
    // When a sub-part already broke, one more level breaks here.
    if (partBrokenFirst && k > 0) --k;
  }
  SecondaryBreaks breaks;
  for (int level = 0; level < kSecondaryLevels; ++level) breaks.broken[level] = level >= k;
  // A missing record differs from any value, so one is always written then.
  if (e_[i].secondaryBreak != breaks) {
    e_[i].secondaryBreak = breaks;
    changed_ = true;
  }
}

bool Breaker::breakAt(const Group& group, int candidate, std::int32_t partLength, bool patterned, int parts,
                      int depth) {
  const auto at = std::find(group.members.begin(), group.members.end(), candidate);
  // Neither the first member nor an entry outside the group can take a break before it.
  if (at == group.members.begin() || at == group.members.end()) return false;
  bool partBrokenFirst = false;
  // For a split in halves, each half with more than three entries is broken first. Whether either
  // half broke then deepens the break written here.
  if (parts == 2) {
    const std::vector<int> left(group.members.begin(), at);
    const std::vector<int> right(at, group.members.end());
    if (left.size() > 3) partBrokenFirst |= breakGroup(groupOf(left), depth + 1);
    if (right.size() > 3) partBrokenFirst |= breakGroup(groupOf(right), depth + 1);
  }
  const int before = *(at - 1);
  // In an equal split, no break is written when the entry on either side of the split fills a
  // whole part within the tolerance.
  if (!patterned && (e_[candidate].actualDuration >= partLength - kSplitTolerance ||
                     e_[before].actualDuration >= partLength - kSplitTolerance))
    return partBrokenFirst;
  // The primary beam breaks instead only when primaryIfWrongDirection is on, beamed-rests mode is
  // off and a rest lies on either side.
  if (!s_.primaryIfWrongDirection || s_.forBeamedRests || (e_[candidate].isNote && e_[before].isNote)) {
    writeSecondaryBreak(candidate, group, partBrokenFirst);
  } else {
    startBeam(candidate);
  }
  return true;
}

bool Breaker::breakInParts(const Group& group, int parts, const TupletPattern* pattern, std::int32_t unit, int depth) {
  const BeamEntry& first = e_[group.members.front()];
  const std::int32_t length = e_[group.members.back()].end() - first.position;
  std::vector<std::int32_t> splits;
  if (pattern) {
    // After each part count, in the tuplet's own (actual) note length.
    const std::int32_t note = group.members.size() > 0 ? length / static_cast<std::int32_t>(first.tuplet->count) : 0;
    (void)unit;
    int done = 0;
    for (int count : pattern->parts) {
      if (count <= 0) break;
      done += count;
      if (done >= first.tuplet->count) break;
      splits.push_back(first.position + done * note);
    }
  } else {
    // Equal parts, computed in 64 bits; a length of 1024 in 3 parts splits at 341 and 682.
    for (int i = 1; i < parts; ++i) splits.push_back(first.position + static_cast<std::int32_t>(std::int64_t{i} * length / parts));
  }
  const std::int32_t partLength = parts > 0 ? length / parts : length;
  bool broken = false;
  for (std::int32_t split : splits)
    for (int i : group.members)
      if (std::abs(e_[i].position - split) <= kSplitTolerance)
        broken |= breakAt(group, i, partLength, pattern != nullptr, pattern ? 0 : parts, depth);
  return broken;
}

bool Breaker::breakGroup(const Group& group, int depth) {
  if (depth > kMaxDepth || group.members.empty()) return false;
  const std::size_t count = group.members.size();
  const bool allEqual = std::all_of(group.members.begin(), group.members.end(), [&](int i) {
    return e_[i].actualDuration == e_[group.members.front()].actualDuration;
  });
  // Only groups of more than four entries are broken, or of exactly four when their lengths differ
  // or breakFour is set.
  if (!(count > 4 || (count == 4 && (!allEqual || s_.breakFour)))) return false;

  const BeamEntry& first = e_[group.members.front()];
  const std::int32_t length = e_[group.members.back()].end() - first.position;
  if (length <= 0) return false;
  int parts;
  switch (length) {
    case 1024: parts = s_.partsOfQuarter; break;
    case 512: parts = s_.partsOfEighth; break;
    case 256: parts = s_.partsOfSixteenth; break;
    case 128: parts = s_.partsOf32nd; break;
    // Three parts when two thirds of the length is a power of two: 768 gives 512, so 3 parts; 640
    // gives 426, so 2 parts.
    default: parts = isPowerOfTwo(length / 3 * 2) ? 3 : 2;
  }

  bool tuplet = false;
  // The group must be exactly one tuplet whose count the table covers.
  if (first.tuplet && first.tuplet->length == length && first.tuplet->count >= 0 &&
      first.tuplet->count <= kMaxTupletCount) {
    const TupletRule& rule = table_[first.tuplet->count];
    if (rule.pattern) return breakInParts(group, 0, rule.pattern, first.tuplet->unit, depth);
    if (rule.parts != 0) {
      parts = rule.parts;
      tuplet = true;
    }
  }
  if (!tuplet && measure_.beatCrossingRule && measure_.beatLength > 0) {
    const std::int32_t beat = measure_.beatLength;
    const std::int32_t nextBeat = (first.position / beat + 1) * beat;
    if (nextBeat < first.position + length) {
      const std::int32_t distance = nextBeat - first.position;
      // A group crossing the next beat is split at multiples of its distance to that beat, or left
      // alone when the length does not divide. For example, with a 1024 beat, a group starting at
      // 512 and 1024 long gets 2 parts.
      if (length % distance != 0 && length != beat && length != distance) return false;
      parts = length / distance;
    }
  }
  if (parts < 2) parts = 2;
  if (!tuplet && parts > 2 && parts % 2 == 1) {
    const std::int32_t middle = first.position + length / 2;
    std::int32_t leftDuration = -1, rightDuration = -2;
    for (int i : group.members) {
      if (e_[i].end() == middle) leftDuration = e_[i].actualDuration;
      if (e_[i].position == middle) rightDuration = e_[i].actualDuration;
    }
    // An odd count above two is kept only when the entries meeting at the middle have equal
    // lengths. The starting values -1 and -2 differ, so a middle without an entry boundary falls
    // back to halves.
    if (leftDuration != rightDuration) parts = 2;
  }

  bool broken = breakInParts(group, parts, nullptr, 0, depth);
  // If the equal split broke nothing, halves are tried.
  if (!broken && parts > 2 && !tuplet) broken = breakInParts(group, 2, nullptr, 0, depth);
  if (broken) return true;

  // Nothing broke: try the sub-group of ever smaller slots around the group's start.
  if (group.shortest <= 0) return false;
  // Slots shrink from the beat while they still hold four of the shortest notes. With a 1024 beat
  // and a shortest of 128, slots of 1024 and 512 are tried. A sub-group is only tried when it is
  // strictly smaller than the group.
  for (std::int32_t d = measure_.beatLength; d > 0 && d >= 4 * group.shortest; d /= 2) {
    const std::int32_t slotStart = first.position / d * d;
    std::vector<int> sub;
    for (int i : group.members)
      if (e_[i].position >= slotStart && e_[i].position < slotStart + d) sub.push_back(i);
    if (sub.size() < count && breakGroup(groupOf(sub), depth + 1)) return true;
  }
  return false;
}

void Breaker::breakSecondaryBeams() {
  const std::vector<int> order = visible();
  if (s_.overWrite) {
    for (int i : order)
      if (e_[i].secondaryBreak) {
        // overWrite drops every existing break record before the groups are rebuilt.
        e_[i].secondaryBreak.reset();
        changed_ = true;
      }
  }
  const std::int32_t beat = measure_.beatLength > 0 ? measure_.beatLength : kQuarter;
  std::vector<int> current;
  for (int i : order) {
    const BeamEntry& entry = e_[i];
    // A new group begins at a beam start or break record (for a note, or for a rest on a beat), at
    // anything longer than an eighth, or at an unscaled eighth that ends on a beat.
    const bool begins = ((entry.beamStart || entry.secondaryBreak) && (entry.isNote || entry.position % beat == 0)) ||
                        entry.actualDuration > kEighth ||
                        (entry.actualDuration == kEighth && !entry.tupletScaled() && entry.end() % beat == 0);
    if (begins && !current.empty()) {
      breakGroup(groupOf(current), 0);
      current.clear();
    }
    current.push_back(i);
  }
  if (!current.empty()) breakGroup(groupOf(current), 0);
}

}  // namespace

std::array<TupletRule, kMaxTupletCount + 1> tupletTable(const BeamBreakerSettings& settings) {
  std::array<TupletRule, kMaxTupletCount + 1> table{};
  // The built-in counts go in first; switched-on patterns then replace their tuplet's entry, with
  // pattern 2 last so it wins on the same count.
  for (int n = 0; n <= kMaxTupletCount; ++n) table[n].parts = kTupletParts[n];
  for (const TupletPattern* pattern : {&settings.pattern1, &settings.pattern2})
    if (pattern->on && pattern->tuplet >= 1 && pattern->tuplet <= kMaxTupletCount)
      table[pattern->tuplet] = TupletRule{0, pattern};
  return table;
}

bool breakBeams(std::vector<BeamEntry>& entries, const BeamMeasure& measure, const BeamBreakerSettings& given) {
  // Works on a copy, so the caller's settings stay as given.
  BeamBreakerSettings settings = given;
  // The finer rest options act only under simplify.
  if (!settings.simplify) {
    settings.breakMore = false;
    settings.breakAllRests = false;
    settings.beamRestsToEighths = false;
  }
  // Both lengths are held between 128 and 8192 EDU.
  settings.primaryBeat = std::clamp(settings.primaryBeat, 128, 8192);
  settings.shorterThan = std::clamp(settings.shorterThan, 128, 8192);
  Breaker breaker(entries, measure, settings);
  if (settings.breakPrimary) breaker.breakPrimaryBeams();
  // The rest pass runs after the primary pass and before the secondary pass, because the secondary
  // pass groups by the beam starts written earlier.
  breaker.breakRests();
  if (settings.secondary) breaker.breakSecondaryBeams();
  return breaker.changed();
}

}  // namespace beams
