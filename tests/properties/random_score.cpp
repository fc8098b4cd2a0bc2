/*
 * Builds a pseudo-random score from a start value for the property tests. All choices come from
 * one Random, so the order of the draws below fixes the document; adding, removing or reordering a
 * draw changes every score that follows it. It defines fonts and four expression definitions, then
 * staves and sections of measures with their meter and key. Each frame is filled through
 * fillVoice, and hairpins and text blocks are added. Systems, optional staff lists, pages and a
 * group are laid out last.
 */
#include "tests/properties/random_score.h"

#include <algorithm>
#include <string>
#include <vector>

#include "host/records/layouts.h"
#include "simhost/document/document_builder.h"

namespace properties {

uint64_t Random::next() {
  // Adds a fixed odd constant to the state and mixes the result with shifts and multiplications;
  // unsigned arithmetic wraps, so any state, zero included, is valid.
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

namespace {

using simhost::ChartElement;
using simhost::DocumentBuilder;
using simhost::Pitch;
using simhost::kEighth;
using simhost::kHalf;
using simhost::kQuarter;

struct Meter {
  int beats;
  int32_t beatDuration;
};
// A measure's length is beats times beat duration, e.g. six eighths; fillVoice fills exactly that
// length.
constexpr Meter kMeters[] = {{4, kQuarter}, {3, kQuarter}, {2, kQuarter}, {6, kEighth}, {2, kHalf}};

// Definition numbers of the text expressions the generator uses.
constexpr int16_t kDefinitions[] = {1, 2, 3, 4};

Pitch randomPitch(Random& random) {
  // Displacement from -7 to 11; one pitch in ten draws an alteration of -1, 0 or 1, so an
  // alteration of 0 comes from either branch.
  return Pitch(random.between(-7, 11), random.percent(10) ? random.between(-1, 1) : 0);
}

// Fills one voice with `length` EDU of entries starting at its current position.
void fillVoice(DocumentBuilder::Voice voice, Random& random, int32_t length, bool mayUseTuplets) {
  const int32_t end = voice.position() + length;
  while (voice.position() < end) {
    const int32_t left = end - voice.position();
    // Three eighths in the time of two take a quarter, so a triplet is tried only when at least a
    // quarter remains.
    if (mayUseTuplets && left >= kQuarter && random.percent(12)) {
      voice.tuplet(3, kEighth, 2, kEighth);
      for (int i = 0; i < 3; ++i) voice.note(kEighth, randomPitch(random));
      continue;
    }
    // The durations that still fit, longest first; one of them is picked with equal chance.
    std::vector<int32_t> fitting;
    for (int32_t d : {kHalf, simhost::dotted(kQuarter), kQuarter, kEighth, simhost::kSixteenth})
      if (d <= left) fitting.push_back(d);
    const int32_t duration = fitting[size_t(random.below(int32_t(fitting.size())))];
    // Kinds 0-1 give a rest (20%), 2-4 a chord of two or three pitches (30%) and 5-9 a single note
    // (50%).
    const int kind = random.below(10);
    if (kind < 2) {
      voice.rest(duration);
    } else if (kind < 5) {
      const Pitch chord[] = {randomPitch(random), randomPitch(random), randomPitch(random)};
      voice.chord(duration, std::span<const Pitch>(chord, size_t(random.between(2, 3))));
    } else {
      voice.note(duration, randomPitch(random));
    }
    // Beam starts go only on eighths or shorter and secondary breaks only on sixteenths or
    // shorter; noteheads and expressions go only on notes and chords, never on rests.
    if (duration <= kEighth && random.percent(15)) voice.beamStart();
    if (duration <= simhost::kSixteenth && random.percent(30)) voice.secondaryBreak();
    // Character code 33 to 120 and size 60 to 140.
    if (kind >= 2 && random.percent(5)) voice.notehead(uint16_t(random.between(33, 120)), int16_t(random.between(60, 140)));
    if (kind >= 2 && random.percent(8))
      voice.expression(kDefinitions[random.below(4)], int16_t(random.between(-20, 20)), int16_t(random.between(-90, -30)));
  }
}

// One chart element per beat: the first 12 to 30 in, each next 25 to 80 further. The chart end and
// the measure width both lie at or beyond the position after the last step, so every element falls
// inside the measure.
void addBeatChart(DocumentBuilder& b, int32_t measure, const Meter& meter, Random& random) {
  std::vector<ChartElement> chart;
  int16_t position = int16_t(random.between(12, 30));
  for (int beat = 0; beat < meter.beats; ++beat) {
    chart.push_back({beat * meter.beatDuration, position, int16_t(beat * 8)});
    position = int16_t(position + random.between(25, 80));
  }
  b.measureWidth(measure, int16_t(position + random.between(0, 20)))
      .positioning(measure, simhost::kBeatChartPositioning)
      .beatChart(measure, chart, position, int16_t(random.between(0, 60)));
}

}  // namespace

simhost::Document randomScore(uint64_t startValue) {
  Random random(startValue);
  DocumentBuilder b;
  b.font(0, "Maestro").font(1, "Times New Roman");
  b.expressionDefinition(kDefinitions[0], "p", 0, 24)
      .expressionDefinition(kDefinitions[1], "f", 0, 24)
      .expressionDefinition(kDefinitions[2], "mf", 0, 24)
      .expressionDefinition(kDefinitions[3], "dolce", 1, 12, 2);

  const int staves = random.between(1, 4);
  for (int s = 1; s <= staves; ++s) b.staff(s, "Staff " + std::to_string(s), int16_t(random.percent(25) ? 3 : 0));

  // Sections of measures, each with its own time and key signature.
  std::vector<Meter> meterOf{Meter{}};  // by measure, 1-based
  // The time and key signatures are set before each section's measures are added.
  const int sections = random.between(1, 3);
  for (int section = 0; section < sections; ++section) {
    const Meter meter = kMeters[random.below(int32_t(std::size(kMeters)))];
    const int count = random.between(1, 4);
    b.timeSignature(meter.beats, meter.beatDuration).keySignature(random.between(-4, 4)).measures(count);
    meterOf.insert(meterOf.end(), size_t(count), meter);
  }
  // meterOf holds a placeholder at index 0 so that index m is measure m; the measure count is
  // therefore its size minus one.
  const int32_t measures = int32_t(meterOf.size()) - 1;

  for (int32_t m = 1; m <= measures; ++m) {
    const int32_t length = meterOf[size_t(m)].beats * meterOf[size_t(m)].beatDuration;
    if (random.percent(40)) addBeatChart(b, m, meterOf[size_t(m)], random);
    for (int s = 1; s <= staves; ++s) {
      // A skipped staff leaves the frame without entries.
      if (random.percent(10)) continue;  // an empty frame: the staff rests without entries
      fillVoice(b.voice(s, m, 1), random, length, true);
      if (random.percent(20)) {
        // Voice 2 of layer 1 is filled over the measure's full length like voice 1, but without
        // tuplets.
        DocumentBuilder::Voice voice = b.voice(s, m, 1);
        voice.voice2(0);
        fillVoice(voice, random, length, false);
      }
      if (random.percent(25)) fillVoice(b.voice(s, m, 2), random, length, true);
      if (random.percent(15))
        b.measureExpression(s, m, random.below(length), kDefinitions[random.below(4)], int16_t(random.between(-100, -40)));
    }
  }

  for (int s = 1; s <= staves; ++s) {
    // A hairpin spans two different measures: first is drawn from 1 to measures-1 and last from
    // first+1 to measures, so a one-measure score gets none.
    if (measures >= 2 && random.percent(40)) {
      const int32_t first = random.between(1, measures - 1);
      const int32_t last = random.between(first + 1, measures);
      b.hairpin(s, random.percent(50) ? records::smart_shape::kCrescendo : records::smart_shape::kDecrescendo,
                {first, 0, -70}, {last, 0, -70});
    }
    if (random.percent(20)) b.textBlock(s, random.between(1, measures), "espr.", 10, 40, random.percent(50));
  }

  // Staff systems of up to four measures, two to a page, and a group over the first two staves.
  const int32_t perSystem = random.between(2, 4);
  int32_t system = 0;
  for (int32_t first = 1; first <= measures; first += perSystem) {
    ++system;
    // The end bound is exclusive and capped at measures+1; e.g. five measures at two per system
    // give [1,3), [3,5) and [5,6). Odd systems sit at -300 and even ones at -1650.
    b.system(system, first, std::min(first + perSystem, measures + 1), system % 2 == 1 ? -300 : -1650);
  }
  // Some systems are optimized: they list the staves they show, some hidden.
  for (int32_t s = 1; s <= system; ++s) {
    // About half the systems list their staves: staff 1 always, each other staff in 70% of cases,
    // each listed one 240 to 360 below the last.
    if (!random.percent(50)) continue;
    int32_t position = 0;
    for (int staff = 1; staff <= staves; ++staff) {
      if (staff > 1 && random.percent(30)) continue;
      b.systemStaff(s, staff, position);
      position -= random.between(240, 360);
    }
  }
  // Page p starts at system 2p-1, and the loop runs while that system exists, e.g. three systems
  // give two pages.
  for (int32_t page = 1; 2 * page - 1 <= system; ++page) b.page(page, 2 * page - 1, 3000);
  // The group spans staves 1 and 2, so it is added only with at least two staves; its name is
  // empty half the time.
  if (staves >= 2) b.group(0, 1, 1, 2, random.percent(50) ? "Group" : "");
  return b.build();
}

}  // namespace properties
