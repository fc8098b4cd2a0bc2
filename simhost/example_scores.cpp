/*
 * Builds the sample sonatina in code. A table of sections supplies each section's meter, key,
 * per-measure harmony root and flute melody. The loop in exampleSonatina adds each section's
 * measures and fills every staff from that table. The violin, the piano's right hand, its optional
 * inner layer and the left hand derive their notes from the measure's root and meter through small
 * helpers. Staves are declared before any measure, and the meter and key are set before each
 * section's measures are added.
 */
#include "simhost/example_scores.h"

#include <vector>

#include "simhost/document_builder.h"

namespace simhost {

namespace {

// Staff ids; the score order differs from the id order, as it does in a score
// whose staves were added in another order.
constexpr int32_t kFlute = 1;
constexpr int32_t kViolin = 2;
constexpr int32_t kPianoLeft = 3;
constexpr int32_t kPianoRight = 4;
constexpr int16_t kTrebleClef = 0;
constexpr int16_t kBassClef = 3;

// One melody entry: a rest when it has no pitch.
struct Tone {
  int32_t duration;
  std::vector<Pitch> pitches;
};
Tone n(int32_t duration, Pitch pitch) { return {duration, {pitch}}; }
Tone r(int32_t duration) { return {duration, {}}; }

enum class Meter { Common, Waltz, SixEight };

// A section of the sonatina: its meter, key, and per measure the harmony's root
// (diatonic steps above the tonic) and the flute's melody.
struct Section {
  Meter meter;
  int key;
  std::vector<int> roots;
  std::vector<std::vector<Tone>> melody;
  bool innerVoice;  // the piano's right hand has a second layer
};

// Each section has one root and one melody entry per measure, and the loop indexes melody by the
// position in roots. Every measure's durations fill its meter; for example, q, e, e, q, q adds up
// to four quarters. The sections have 8 + 4 + 4 + 4 = 20 measures.
std::vector<Section> sections() {
  const int32_t q = kQuarter, h = kHalf, e = kEighth, w = kWhole;
  const int32_t dq = dotted(kQuarter), dh = dotted(kHalf);
  return {
      {Meter::Common, 0, {0, 3, 4, 0, 0, 3, 4, 0},
       {{n(q, 9), n(q, 8), n(q, 7), n(q, 8)},
        {n(h, 10), n(q, 9), n(q, 8)},
        {n(q, 11), n(q, 10), n(q, 9), n(q, 8)},
        {n(h, 7), r(h)},
        {n(q, 9), n(q, 8), n(q, 7), n(q, 8)},
        {n(q, 10), n(e, 10), n(e, 9), n(q, 8), n(q, 10)},
        {n(dq, 11), n(e, 10), n(q, 9), n(q, 8)},
        {n(w, 7)}},
       false},
      {Meter::Waltz, 1, {0, 4, 5, 4},
       {{n(h, 9), n(q, 8)},
        {n(q, 7), n(q, 6), n(q, 5)},
        {n(q, 4), n(q, {3, 1}), n(q, 4)},
        {n(dh, 4)}},
       true},
      {Meter::SixEight, -1, {0, 4, 3, 0},
       {{n(dq, 7), n(e, 9), n(e, 8), n(e, 7)},
        {n(dq, 8), n(dq, 6)},
        {n(e, 7), n(e, 8), n(e, 9), n(dq, {11, -1})},
        {n(dq, 7), r(dq)}},
       false},
      {Meter::Common, 0, {0, 3, 4, 0},
       {{n(q, 9), n(q, 11), n(q, 9), n(q, 7)},
        {n(h, 10), n(h, 8)},
        {n(q, 9), n(q, 8), n(q, 6), n(q, 8)},
        {n(w, 7)}},
       true},
  };
}

void setMeter(DocumentBuilder& b, Meter meter) {
  switch (meter) {
    case Meter::Common: b.timeSignature(4, kQuarter); break;
    case Meter::Waltz: b.timeSignature(3, kQuarter); break;
    // 6/8 is written as two dotted-quarter beats.
    case Meter::SixEight: b.timeSignature(2, dotted(kQuarter)); break;
  }
}

// Root 4 gives {4, 6, 8}.
std::vector<Pitch> triad(int root) { return {root, root + 2, root + 4}; }

// The violin holds the third of the harmony, as a double stop with the fifth at
// the start of each section.
void violin(DocumentBuilder::Voice v, Meter meter, int root, bool sectionStart) {
  // The double stop appears only in a section's first measure. In 4/4 it lasts a half, followed by
  // a quarter and a quarter rest, which totals four quarters. In 3/4 the stop alone fills a dotted
  // half.
  const std::vector<Pitch> stop = sectionStart ? std::vector<Pitch>{root + 2, root + 4} : std::vector<Pitch>{root + 2};
  switch (meter) {
    case Meter::Common: v.chord(kHalf, stop).note(kQuarter, root + 2).rest(kQuarter); break;
    case Meter::Waltz: v.chord(dotted(kHalf), stop); break;
    case Meter::SixEight: v.chord(dotted(kQuarter), stop).note(dotted(kQuarter), root + 4); break;
  }
}

void pianoRight(DocumentBuilder::Voice v, Meter meter, int root) {
  const std::vector<Pitch> chord = triad(root);
  switch (meter) {
    case Meter::Common: v.chord(kHalf, chord).chord(kQuarter, chord).rest(kQuarter); break;
    case Meter::Waltz: v.rest(kQuarter).chord(kQuarter, chord).chord(kQuarter, chord); break;
    case Meter::SixEight: v.chord(dotted(kQuarter), chord).chord(dotted(kQuarter), chord); break;
  }
}

// Moving eighths under the chords.
void pianoInner(DocumentBuilder::Voice v, Meter meter, int root) {
  // 4/4 takes eight eighths, while 3/4 and 6/8 both hold exactly six. The line alternates root - 3
  // and root - 1, so root 0 gives -3, -1, -3, -1 and so on.
  const int eighths = meter == Meter::Common ? 8 : 6;
  for (int i = 0; i < eighths; ++i) v.note(kEighth, root - 3 + (i % 2 == 0 ? 0 : 2));
}

void pianoLeft(DocumentBuilder::Voice v, Meter meter, int root, bool sectionEnd) {
  // The bass lies seven steps below the root. At a section's end, 4/4 and 6/8 double it seven
  // steps lower still, while 3/4 has no closing form.
  const int bass = root - 7;
  switch (meter) {
    case Meter::Common:
      if (sectionEnd)
        v.chord(kWhole, {bass - 7, bass});
      else
        v.note(kQuarter, bass).note(kQuarter, bass + 4).note(kQuarter, bass + 2).note(kQuarter, bass + 4);
      break;
    case Meter::Waltz: v.note(kQuarter, bass).rest(kHalf); break;
    case Meter::SixEight:
      if (sectionEnd)
        v.chord(dotted(kQuarter), {bass - 7, bass}).rest(dotted(kQuarter));
      else
        v.note(dotted(kQuarter), bass).note(dotted(kQuarter), bass + 4);
      break;
  }
}

}  // namespace

Document exampleSonatina() {
  DocumentBuilder b;
  b.staff(kFlute, "Flute", kTrebleClef)
      .staff(kViolin, "Violin", kTrebleClef)
      .staff(kPianoRight, "Piano (right hand)", kTrebleClef)
      .staff(kPianoLeft, "Piano (left hand)", kBassClef);

  for (const Section& section : sections()) {
    setMeter(b, section.meter);
    b.keySignature(section.key);
    // The measure count is read before measures() adds this section's measures, so first is the
    // number of the section's first new measure.
    const int32_t first = b.document().measureCount() + 1;
    b.measures(int(section.roots.size()));
    for (size_t i = 0; i < section.roots.size(); ++i) {
      const int32_t measure = first + int32_t(i);
      const int root = section.roots[i];
      DocumentBuilder::Voice flute = b.voice(kFlute, measure);
      for (const Tone& tone : section.melody[i]) {
        if (tone.pitches.empty())
          flute.rest(tone.duration);
        else
          flute.chord(tone.duration, tone.pitches);
      }
      // Only i == 0 gets the violin's double stop, and only the last index gets the left hand's
      // closing chord.
      violin(b.voice(kViolin, measure), section.meter, root, i == 0);
      pianoRight(b.voice(kPianoRight, measure), section.meter, root);
      // The inner line goes into layer 2 of the same right-hand staff and measure.
      if (section.innerVoice) pianoInner(b.voice(kPianoRight, measure, 2), section.meter, root);
      pianoLeft(b.voice(kPianoLeft, measure), section.meter, root, i + 1 == section.roots.size());
    }
  }
  return b.build();
}

}  // namespace simhost
