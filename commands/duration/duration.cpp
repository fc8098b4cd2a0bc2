/*
 * Works out how many seconds a selected region plays. collect reads the document's playback tempo,
 * then gathers tempo changes measure by measure from tempo change records, from measure
 * expressions and, when versionYear_ is before 2009, from note-attached expressions. It keeps them
 * in changes_ sorted by (measure, position). compute then walks the region in EDU and charges each
 * stretch at the tempo in force, and durationText formats the total. collect must run before
 * compute, because compute reads only startTempo_ and changes_.
 */
#include "commands/duration/duration.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <tuple>

namespace commands::duration {
namespace {

namespace r = records::region;
namespace e = records::exentry;
namespace me = records::measure_expression;
namespace ne = records::note_expression;
namespace xd = records::expression_definition;
namespace pt = records::playback_tempo;
namespace tc = records::tempo_change;

// Tempi are quarters per minute, so n EDU at tempo t last n * 60 / t / 1024 seconds.
constexpr double kEduPerQuarter = 1024;
constexpr double kAbsoluteTempoFactor = 0.05859375;  // 60 / 1024

// Upper bound on the record index probed in one measure; each probe loop normally ends earlier, at
// the first index the host fails to load.
constexpr int32_t kMaxIndex = 32767;

}  // namespace

// Sets startTempo_, the tempo before any change. Without a loadable record the default applies.
// Example: tempo 120 with unit 1024 gives 120 * 1024 / 1024 = 120 quarters per minute.
void TGetDuration::readPlaybackTempo() {
  std::array<uint8_t, pt::kSize> record{};
  uint32_t size = pt::kSize;
  double tempo = pt::kDefaultTempo;
  if (fx_.LoadEData(pt::kTag, 0, 0, 0, record.data(), &size)) {
    const int16_t value = pt::tempo.get(record.data()), unit = pt::unit.get(record.data());
    // A record without a positive tempo and unit plays at the default.
    if (value > 0 && unit > 0) tempo = value * kEduPerQuarter / unit;
  }
  startTempo_ = tempo;
}

// The loop can stop early only because changes_ is sorted. A change exactly at (measure, position)
// counts as in force, and only the changes collected so far are seen.
double TGetDuration::tempoAt(int32_t measure, int32_t position) const {
  double tempo = startTempo_;
  for (const TempoChange& c : changes_) {
    if (std::tie(c.measure, c.position) > std::tie(measure, position)) break;
    tempo = c.tempo;
  }
  return tempo;
}

void TGetDuration::add(uint8_t kind, int32_t measure, int32_t position, double tempo) {
  // NaN fails tempo > 0, so NaN, zero, negative and infinite tempi are all dropped here, before
  // they are counted.
  if (!(tempo > 0) || !std::isfinite(tempo)) return;
  // added_ also counts replacements, so collectMeasure reports a measure that only restates an
  // existing place as having added something.
  ++added_;
  // lower_bound finds the first change not before the place, so inserting there keeps changes_
  // sorted without a later sort.
  const auto at = std::lower_bound(changes_.begin(), changes_.end(), std::pair{measure, position},
                                   [](const TempoChange& c, const std::pair<int32_t, int32_t>& place) {
                                     return std::tie(c.measure, c.position) < std::tie(place.first, place.second);
                                   });
  if (at != changes_.end() && at->measure == measure && at->position == position) {
    // The difference is truncated before the test, so it passes only when the tempi differ by 2 or
    // more: 120 against 118.5 stays silent, while 120 against 118 alerts. conflictShown_ limits
    // the alert to one per object.
    if (std::fabs(std::trunc(at->tempo - tempo)) > 1.5 && !conflictShown_) {
      conflictShown_ = true;
      char text[160];
      std::snprintf(text, sizeof text,
                    "There are conflicting tempo specifications in this document. The first one is at measure %ld.",
                    long(measure));
      alert(text);
    }
    // The later change wins, and its kind replaces the earlier one's.
    at->tempo = tempo;
    at->kind = kind;
    return;
  }
  changes_.insert(at, TempoChange{kind, measure, position, tempo});
}

// Returns nothing for a non-positive number, a record that cannot be loaded or is shorter than the
// header, a playback type other than tempo, or a header that does not play tempi or that ignores
// them. Example: playback words 120 and 1024 give 120 * 1024 / 1024 = 120. A zero or negative
// product is later dropped by add.
std::optional<double> TGetDuration::definitionTempo(int32_t definition) {
  std::array<uint8_t, xd::kReadSize> record{};
  uint32_t size = xd::kReadSize;
  if (definition <= 0 || !fx_.LoadEData(xd::kTag, definition, 0, 0, record.data(), &size, xd::kVersion) ||
      size < xd::kHeaderSize)
    return std::nullopt;
  const int16_t header = xd::headerWord.get(record.data());
  namespace et = records::expression_tempo;
  if ((xd::flags.get(record.data()) & xd::kPlaybackTypeMask) != et::kTempoPlayback || !(header & et::kPlaysTempo) ||
      (header & et::kIgnoresTempo))
    return std::nullopt;
  const int16_t value = xd::playback1.get(record.data()), unit = xd::playback2.get(record.data());
  return double(value) * unit / kEduPerQuarter;
}

bool TGetDuration::collectMeasure(int32_t measure, const RegionRecord& region) {
  const int32_t before = added_;
  // Tempo change records.
  for (int32_t index = 0; index <= kMaxIndex; ++index) {
    std::array<uint8_t, tc::kSize> record{};
    uint32_t size = tc::kSize;
    if (!fx_.LoadEData(tc::kTag, measure, index, 0, record.data(), &size)) break;
    // A negative position is moved to the start of the measure.
    const int32_t position = std::max(0, tc::position.get(record.data()));
    const int32_t value = tc::value.get(record.data());
    // A relative value is per mille of the tempo in force at that place, so 500 at tempo 120 gives
    // 60. That base comes from tempoAt, so it depends on which changes were collected before this
    // one.
    const double tempo = (tc::flags.get(record.data()) & tc::kRelative)
                             ? tempoAt(measure, position) * value * 0.001
                             : value * kAbsoluteTempoFactor * tc::unit.get(record.data()) / 65536.0;
    add(kTempoChangeRecord, measure, position, tempo);
  }
  // Measure expressions.
  const bool newer = versionYear_ >= 2009;
  for (int32_t index = 0; index <= kMaxIndex; ++index) {
    std::array<uint8_t, me::kSize> record{};
    uint32_t size = newer ? me::kSize : me::kOlderSize;
    if (!fx_.LoadEData(me::kTag, measure, index, 0, record.data(), &size,
                       newer ? fx::kInterfaceVersion : fx::kInterfaceVersion2004))
      break;
    // Shape expressions are skipped; only a definition read by definitionTempo can yield a tempo.
    if (me::isShapeExpression(me::flags.get(record.data()))) continue;
    if (const std::optional<double> tempo = definitionTempo(me::definition.get(record.data())))
      add(kMeasureExpression, measure, std::max<int32_t>(0, me::position.get(record.data())), *tempo);
  }
  // Before 2009 the expressions of entries are note-attached.
  if (!newer) {
    // Walks every slot of the region and layers 1 to 4 of each, looking at entries flagged as
    // having expressions. Slots without an instrument (SlotToInst gives 0) are skipped.
    for (int32_t slot = r::firstSlot.get(region.data()); slot <= r::lastSlot.get(region.data()); ++slot) {
      const int32_t staff = fx_.SlotToInst(slot);
      if (staff == 0) continue;
      for (int32_t layer = 1; layer <= 4; ++layer) {
        fx::Frame frame;
        // FreeTGF below is reached only for a frame that loaded.
        if (!fx_.LoadTGF(staff, measure, layer, &frame)) continue;
        for (int32_t i = 0; i < frame.count; ++i) {
          const uint8_t* entry = frame.entries + size_t(i) * e::kSize;
          if (!(e::flags.get(entry) & e::kHasExpressions)) continue;
          for (int32_t index = 0; index <= kMaxIndex; ++index) {
            std::array<uint8_t, ne::kSize> record{};
            uint32_t size = ne::kSize;
            // Note expressions are keyed by the entry number and read index by index until a load
            // fails.
            if (!fx_.LoadEData(ne::kTag, e::number.get(entry), index, 0, record.data(), &size)) break;
            if (!ne::isTextExpression(ne::flags.get(record.data()))) continue;
            if (const std::optional<double> tempo = definitionTempo(ne::definition.get(record.data())))
              add(kNoteExpression, measure, std::max(0, e::position.get(entry)), *tempo);
          }
        }
        fx_.FreeTGF(&frame);
      }
    }
  }
  // The counter is compared rather than the list size, so a replacement also counts as an
  // addition.
  return added_ != before;
}

// The backward pass starts at the first measure itself. It stops at the first measure that added a
// change if that measure lies before the region, or if the list now holds a change at position 0
// of the first measure; changes elsewhere in the first measure do not stop it. Example: with first
// = 10 and a tempo only in measure 7, measures 10, 9 and 8 add nothing, and 7 adds a change and
// ends the pass. If no measure qualifies, the pass runs down to measure 1.
void TGetDuration::collect(const RegionRecord& region, const std::function<bool(int32_t)>& progress) {
  readPlaybackTempo();
  const int32_t first = r::firstMeasure.get(region.data());
  const int32_t last = r::lastMeasure.get(region.data());
  // Backward from the first measure until a measure sets a tempo before the region.
  for (int32_t measure = first; measure >= 1; --measure) {
    // A cancel returns at once and keeps what was collected; compute still runs on it.
    if (progress && !progress(measure)) return;
    if (!collectMeasure(measure, region)) continue;
    const bool setsStart = measure < first || std::any_of(changes_.begin(), changes_.end(), [&](const TempoChange& c) {
                             return c.measure == first && c.position == 0;
                           });
    if (setsStart) break;
  }
  // Starts at first + 1 because the backward pass already read the first measure.
  for (int32_t measure = first + 1; measure <= last; ++measure) {
    if (progress && !progress(measure)) return;
    collectMeasure(measure, region);
  }
}

std::optional<double> TGetDuration::compute(const RegionRecord& region) {
  const int32_t first = r::firstMeasure.get(region.data());
  const int32_t last = r::lastMeasure.get(region.data());
  const int32_t start = r::startPosition.get(region.data());
  const int32_t end = r::endPosition.get(region.data());
  // An empty region plays 0 seconds: first after last, or a single measure whose end is not after
  // its start.
  if (first > last || (first == last && end <= start)) return 0.0;

  double tempo = startTempo_;
  size_t next = 0;
  // Changes strictly before (first, start) only set the opening tempo; next is left at the first
  // change at or after the region's start.
  for (; next < changes_.size(); ++next) {
    const TempoChange& c = changes_[next];
    if (std::tie(c.measure, c.position) >= std::tie(first, start)) break;
    tempo = c.tempo;
  }
  // Shows the message and yields nothing, so the caller shows no duration.
  const auto internalError = [this] {
    alert("There was an internal error calculating the duration");
    return std::nullopt;
  };
  double seconds = 0;
  for (int32_t measure = first; measure <= last; ++measure) {
    int32_t length = fx_.GetMeasureDuration(measure);
    // The last measure is cut at end, and the first starts at start.
    if (measure == last) length = std::min(length, end);
    int32_t current = measure == first ? start : 0;
    if (current > length) return internalError();
    // Consumes the changes up to this measure. Changes after the last measure are never read.
    for (; next < changes_.size() && changes_[next].measure <= measure; ++next) {
      const TempoChange& c = changes_[next];
      // A change left over from an earlier measure ends the computation as an internal error.
      if (c.measure < measure) return internalError();
      // A change past the counted length is applied at its end. In the last measure, a change
      // after end still sets the tempo but adds no time.
      const int32_t position = std::min(c.position, length);
      seconds += (position - current) * 60.0 / tempo / kEduPerQuarter;
      tempo = c.tempo;
      current = position;
    }
    // Example: a 4096 EDU measure at 96 with no change adds 4096 * 60 / 96 / 1024 = 2.5 seconds.
    seconds += (length - current) * 60.0 / tempo / kEduPerQuarter;
  }
  return seconds;
}

std::string TGetDuration::durationText(double total) {
  // Splits the total into whole minutes and a remainder: 150 gives 2 minutes and 30.000 seconds.
  // The cast truncates toward zero, so -30 first gives 0 and -30, and the borrow turns that into
  // -1 minute and 30 seconds.
  long minutes = long(total / 60);
  double seconds = total - minutes * 60.0;
  if (seconds < 0) {
    --minutes;
    seconds += 60;
  }
  char text[160];
  std::snprintf(text, sizeof text, "Calculated duration of the selected region is %ld minutes, %8.3lf seconds.",
                minutes, seconds);
  return text;
}

}  // namespace commands::duration
