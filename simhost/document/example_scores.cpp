/*
 * Builds the example documents in code with DocumentBuilder: a four-section sonatina (plain and
 * laid out by beat charts), a dynamics study, an orchestra in optimized systems, expressions as a
 * host before 2009 keeps them, and small harp, tempo, handbell, accordion and harmonics scores.
 * Each example creates a builder, declares its staves and measures, writes each staff's measures
 * through voices, then adds layout, font and expression records, and ends with build(). The
 * charted sonatina and the dynamics study also read records back through b.document() while
 * building. Those reads only work after the measures and entries they look up have been written.
 */
#include "simhost/document/example_scores.h"

#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/records/layouts.h"
#include "simhost/document/document_builder.h"

namespace simhost {

namespace {

// Staff ids; the score order differs from the id order, as it does in a score
// whose staves were added in another order.
constexpr int32_t kFlute = 1;
constexpr int32_t kViolin = 2;
// The left hand has the lower id but is added after the right hand in sonatina(), so the staves
// run flute, violin, right hand, left hand.
constexpr int32_t kPianoLeft = 3;
constexpr int32_t kPianoRight = 4;
// Clef numbers passed to staff(); exampleOrchestra also uses kBassClef to choose a lower
// whole-note pitch for bass staves.
constexpr int16_t kTrebleClef = 0;
constexpr int16_t kBassClef = 3;

// One melody entry: a rest when it has no pitch.
struct Tone {
  int32_t duration;
  // An empty list means a rest; one or more pitches are written as a chord, so a single note is a
  // one-pitch chord.
  std::vector<Pitch> pitches;
};
// A braced argument such as {3, 1} is one Pitch (step 3 with alteration 1), not two notes, as in
// the harp's fSharp4{1, 1}.
Tone n(int32_t duration, Pitch pitch) { return {duration, {pitch}}; }
Tone r(int32_t duration) { return {duration, {}}; }

// setMeter turns these into 4/4, 3/4, and 6/8 written as two dotted-quarter beats.
enum class Meter { Common, Waltz, SixEight };

// A section of the sonatina: its meter, key, and per measure the harmony's root
// (diatonic steps above the tonic) and the flute's melody.
struct Section {
  Meter meter;
  int key;
  // sonatina() indexes melody by the position in roots, so melody needs an entry for every root.
  std::vector<int> roots;
  std::vector<std::vector<Tone>> melody;
  bool innerVoice;  // the piano's right hand has a second layer
};

// Eight, four, four and four measures give the sonatina's 20. The durations in each measure fill
// its meter: in 6/8, dq + e + e + e is two dotted quarters, and in 3/4, h + q is three quarters.
std::vector<Section> sections() {
  // Short local names keep the melody tables readable; dq and dh come from the builder's dotted().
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
    // 6/8 is written as two beats, so exampleSonatinaCharted gives these measures two chart
    // elements rather than six.
    case Meter::SixEight: b.timeSignature(2, dotted(kQuarter)); break;
  }
}

// Root, third and fifth as diatonic steps: root 3 gives {3, 5, 7}.
std::vector<Pitch> triad(int root) { return {root, root + 2, root + 4}; }

// The violin holds the third of the harmony, as a double stop with the fifth at
// the start of each section.
void violin(DocumentBuilder::Voice v, Meter meter, int root, bool sectionStart) {
  // The fifth joins the third only in a section's first measure.
  const std::vector<Pitch> stop = sectionStart ? std::vector<Pitch>{root + 2, root + 4} : std::vector<Pitch>{root + 2};
  switch (meter) {
    // Each case fills the measure exactly: half + quarter + quarter in 4/4, one dotted half in
    // 3/4, and two dotted quarters in 6/8.
    case Meter::Common: v.chord(kHalf, stop).note(kQuarter, root + 2).rest(kQuarter); break;
    case Meter::Waltz: v.chord(dotted(kHalf), stop); break;
    case Meter::SixEight: v.chord(dotted(kQuarter), stop).note(dotted(kQuarter), root + 4); break;
  }
}

void pianoRight(DocumentBuilder::Voice v, Meter meter, int root) {
  const std::vector<Pitch> chord = triad(root);
  switch (meter) {
    case Meter::Common: v.chord(kHalf, chord).chord(kQuarter, chord).rest(kQuarter); break;
    // In 3/4 the right hand rests on beat 1, where pianoLeft plays its single bass note, and plays
    // chords on beats 2 and 3.
    case Meter::Waltz: v.rest(kQuarter).chord(kQuarter, chord).chord(kQuarter, chord); break;
    case Meter::SixEight: v.chord(dotted(kQuarter), chord).chord(dotted(kQuarter), chord); break;
  }
}

// Moving eighths under the chords.
void pianoInner(DocumentBuilder::Voice v, Meter meter, int root) {
  // Eight eighths fill 4/4. Six fill either 3/4 or 6/8, which covers the waltz section that uses
  // this layer.
  const int eighths = meter == Meter::Common ? 8 : 6;
  // Alternates root - 3 and root - 1: root 4 gives 1, 3, 1, 3, and so on.
  for (int i = 0; i < eighths; ++i) v.note(kEighth, root - 3 + (i % 2 == 0 ? 0 : 2));
}

void pianoLeft(DocumentBuilder::Voice v, Meter meter, int root, bool sectionEnd) {
  // Seven diatonic steps put the bass an octave under the root.
  const int bass = root - 7;
  switch (meter) {
    case Meter::Common:
      // A section's last 4/4 measure ends on a whole-note octave; other measures walk root, fifth,
      // third, fifth.
      if (sectionEnd)
        v.chord(kWhole, {bass - 7, bass});
      else
        v.note(kQuarter, bass).note(kQuarter, bass + 4).note(kQuarter, bass + 2).note(kQuarter, bass + 4);
      break;
    // The waltz has no section-end case, so its last measure keeps the beat-1 bass and half rest.
    case Meter::Waltz: v.note(kQuarter, bass).rest(kHalf); break;
    case Meter::SixEight:
      if (sectionEnd)
        v.chord(dotted(kQuarter), {bass - 7, bass}).rest(dotted(kQuarter));
      else
        v.note(dotted(kQuarter), bass).note(dotted(kQuarter), bass + 4);
      break;
  }
}

DocumentBuilder sonatina() {
  DocumentBuilder b;
  // Staff ids and staff order differ here on purpose (see the ids above).
  b.staff(kFlute, "Flute", kTrebleClef)
      .staff(kViolin, "Violin", kTrebleClef)
      .staff(kPianoRight, "Piano (right hand)", kTrebleClef)
      .staff(kPianoLeft, "Piano (left hand)", kBassClef);

  for (const Section& section : sections()) {
    // The meter and key are set before the section's measures are added.
    setMeter(b, section.meter);
    b.keySignature(section.key);
    // The count is read before measures() adds the section, so first is the section's first new
    // measure: 9 for the second section.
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
      // i == 0 marks the section's opening measure for the violin's double stop.
      violin(b.voice(kViolin, measure), section.meter, root, i == 0);
      pianoRight(b.voice(kPianoRight, measure), section.meter, root);
      // Layer 2 of the right-hand staff carries the moving eighths when the section asks for an
      // inner voice.
      if (section.innerVoice) pianoInner(b.voice(kPianoRight, measure, 2), section.meter, root);
      // The last index of roots marks the section's closing measure for the left hand.
      pianoLeft(b.voice(kPianoLeft, measure), section.meter, root, i + 1 == section.roots.size());
    }
  }
  return b;
}

// The even layout of the charted sonatina, in EVPU.
constexpr int16_t kFirstBeat = 20;
constexpr int16_t kBeatSpace = 45;
constexpr int16_t kMinimumStep = 10;
constexpr int16_t kChartedMinimumWidth = 40;
// The measure width is the barline plus 24.
constexpr int16_t kBarlineAllowance = 24;  // the measure width is the barline plus this

}  // namespace

// The uncharted sonatina is the builder's result unchanged.
Document exampleSonatina() { return sonatina().build(); }

Document exampleSonatinaCharted() {
  namespace m = records::measure;
  DocumentBuilder b = sonatina();
  // Runs after sonatina() has written every measure, so each measure record exists and holds the
  // meter set for its section.
  for (int32_t measure = 1; measure <= b.document().measureCount(); ++measure) {
    const Bytes& soms = *b.document().record({m::kTag, measure, 0, 0});
    // Beats and beat duration come back from the measure record, so the chart follows each
    // section's meter without repeating the table.
    const int16_t beats = m::beats.get(soms.data());
    const int16_t beatDuration = m::beatDuration.get(soms.data());
    std::vector<ChartElement> chart;
    for (int16_t beat = 0; beat < beats; ++beat)
      chart.push_back({beat * beatDuration, int16_t(kFirstBeat + beat * kBeatSpace), int16_t(beat * kMinimumStep)});
    // 4/4 gives 20 + 4 × 45 = 200 and a width of 224; 6/8 (two beats) gives 110 and 134; 3/4 gives
    // 155 and 179.
    const int16_t barline = int16_t(kFirstBeat + beats * kBeatSpace);
    b.measureWidth(measure, int16_t(barline + kBarlineAllowance))
        .positioning(measure, kBeatChartPositioning)
        .beatChart(measure, chart, barline, kChartedMinimumWidth);
  }
  return b.build();
}

// --- the dynamics study

namespace {

namespace ss = records::smart_shape;

constexpr int32_t kStudyViolin = 1;
constexpr int32_t kStudyCello = 2;
constexpr int16_t kCrescendo = ss::kCrescendo;
constexpr int16_t kDecrescendo = ss::kDecrescendo;

// Definition numbers of dynamicsStudyExpressions().
constexpr int16_t kP = 1, kMf = 2, kF = 3, kCresc = 4, kDolce = 5;
// Font-effect value for italic in the definitions below.
constexpr int16_t kItalic = 2;

// The study's font table, by font number; font 0 is the document's music font.
constexpr std::string_view kStudyFonts[] = {"Maestro", "Times New Roman"};

// Fonts are named here and turned into numbers by studyFontNumber, so "Maestro" becomes font 0 and
// "Times New Roman" font 1.
constexpr ExampleExpression kStudyExpressions[] = {
    {kP, "p", "Maestro", 24, 0},
    {kMf, "mf", "Maestro", 24, 0},
    {kF, "f", "Maestro", 24, 0},
    {kCresc, "cresc.", "Times New Roman", 12, kItalic},
    {kDolce, "dolce", "Times New Roman", 12, kItalic},
};

int32_t studyFontNumber(std::string_view name) {
  // Linear search; the index is the font number that exampleDynamics registers for that name.
  for (size_t i = 0; i < std::size(kStudyFonts); ++i)
    if (kStudyFonts[i] == name) return int32_t(i);
  // An expression naming a font absent from kStudyFonts fails here, so a new font has to be added
  // to the table first.
  throw std::logic_error("the study's font table lacks " + std::string(name));
}

// One measure of the study: both parts, and the layout Finale's note spacing left
// behind: a chart element at every time where an entry starts, the barline, and
// the measure width (barline plus 24: no free space).
struct StudyMeasure {
  std::vector<Tone> violin;
  std::vector<Tone> cello;
  std::vector<ChartElement> chart;  // none: positioned by time, not by a chart
  int16_t barline;
};

// Chart pairs are (time, position) at the union of both parts' entry starts. In measure 2 the
// violin starts at 0, 512, 1024 and 2048 and the cello at 0, 1024, 2048 and 3072, giving five
// elements.
std::vector<StudyMeasure> studyMeasures() {
  const int32_t q = kQuarter, h = kHalf, e = kEighth, w = kWhole, dq = dotted(kQuarter);
  return {
      // 1: the first quarter squeezed against the second
      {{n(q, 4), n(q, 5), n(h, 6)}, {n(h, -7), n(h, -10)}, {{0, 24}, {1024, 58}, {2048, 128}}, 220},
      // 2: the third beat wide, the fourth narrow
      {{n(e, 7), n(e, 6), n(q, 5), n(h, 4)},
       {n(q, -7), n(q, -5), n(q, -3), n(q, -5)},
       {{0, 20}, {512, 44}, {1024, 70}, {2048, 150}, {3072, 190}},
       250},
      // 3: the third quarter squeezed
      {{n(q, 9), n(q, 8), n(q, 7), n(q, 6)}, {n(h, -4), n(h, -3)}, {{0, 22}, {1024, 80}, {2048, 112}, {3072, 170}}, 230},
      // 4: one whole note
      {{n(w, 7)}, {n(w, -7)}, {{0, 30}}, 160},
      // 5: the eighth after the dotted quarter squeezed
      {{n(dq, 5), n(e, 6), n(q, 7), n(q, 5)}, {n(h, -4), n(h, -2)}, {{0, 24}, {1536, 100}, {2048, 114}, {3072, 176}}, 236},
      // 6: the last quarter squeezed
      {{n(q, 4), n(q, 3), n(h, 2)},
       {n(q, -3), n(q, -5), n(q, -7), n(q, -3)},
       {{0, 20}, {1024, 76}, {2048, 132}, {3072, 160}},
       220},
      // 7: one of four eighths squeezed
      {{n(e, 9), n(e, 10), n(e, 11), n(e, 10), n(q, 9), n(q, 8)},
       {n(h, -7), n(h, -3)},
       {{0, 20}, {512, 46}, {1024, 72}, {1536, 86}, {2048, 124}, {3072, 180}},
       240},
      // 8
      {{n(h, 6), n(h, 7)}, {n(w, -7)}, {{0, 24}, {2048, 120}}, 230},
      // 9 and 10: a multimeasure rest, positioned by time
      {{r(w)}, {r(w)}, {}, 200},
      {{r(w)}, {r(w)}, {}, 200},
  };
}

// Adds the part's measure and returns its voice for expressions on its entries.
DocumentBuilder::Voice studyPart(DocumentBuilder& b, int32_t staff, int32_t measure, const std::vector<Tone>& tones) {
  // Each tone becomes one entry in layer 1 of this staff and measure, in order.
  DocumentBuilder::Voice voice = b.voice(staff, measure);
  for (const Tone& tone : tones) {
    if (tone.pitches.empty())
      voice.rest(tone.duration);
    else
      voice.chord(tone.duration, tone.pitches);
  }
  return voice;
}

// The number of the entry of a staff and measure that starts at that time.
int32_t entryAt(const Document& document, int32_t staff, int32_t measure, int32_t position) {
  namespace ex = records::exentry;
  // Reads the frame built by studyPart, so the measure must already be written. Entries are
  // fixed-size records of ex::kSize bytes.
  const Bytes& frame = *document.frame({staff, measure, 1});
  for (size_t at = 0; at < frame.size(); at += ex::kSize)
    if (ex::position.get(frame.data() + at) == position) return ex::number.get(frame.data() + at);
  // 0 means no entry starts at that time.
  return 0;
}

}  // namespace

// The span views a namespace-scope constant array, so it stays valid for the life of the program.
std::span<const ExampleExpression> dynamicsStudyExpressions() { return kStudyExpressions; }

Document exampleDynamics() {
  DocumentBuilder b;
  b.staff(kStudyViolin, "Violin", kTrebleClef).staff(kStudyCello, "Violoncello", kBassClef);
  const std::vector<StudyMeasure> measures = studyMeasures();
  b.measures(int(measures.size()));
  for (size_t i = 0; i < measures.size(); ++i) {
    const int32_t measure = int32_t(i + 1);
    const StudyMeasure& m = measures[i];
    studyPart(b, kStudyViolin, measure, m.violin);
    studyPart(b, kStudyCello, measure, m.cello);
    // Width is the barline plus 24, the same no-free-space rule as the charted sonatina.
    b.measureWidth(measure, int16_t(m.barline + 24));
    // Measures with no chart (the resting 9 and 10) keep positioning by time.
    if (!m.chart.empty()) b.positioning(measure, kBeatChartPositioning).beatChart(measure, m.chart, m.barline);
  }
  b.multimeasureRest(9, 180);

  // Fonts are registered in table order, so the numbers from studyFontNumber match them.
  for (size_t i = 0; i < std::size(kStudyFonts); ++i) b.font(int32_t(i), std::string(kStudyFonts[i]));
  for (const ExampleExpression& e : kStudyExpressions)
    b.expressionDefinition(e.number, e.text, studyFontNumber(e.font), e.size, e.style);

  // Dynamics under the violin, at heights between -162 and -200 EVPU: note-attached
  // ones measured from their note, measure-attached ones from the top line,
  // hairpins from their line 12 EVPU under the top line.
  const Document& d = b.document();
  b.noteExpression(entryAt(d, kStudyViolin, 1, 0), kP, -14, -90);          // G4: -162
  b.hairpin(kStudyViolin, kCrescendo, {2, 0, -150}, {3, 3072, -150});      // -162
  b.measureExpression(kStudyViolin, 4, 0, kMf, -185);
  b.measureExpression(kStudyViolin, 5, 0, kDolce, -200);                   // not a dynamic: follows
  b.hairpin(kStudyViolin, kDecrescendo, {5, 2048, -170}, {6, 2048, -176});  // -182
  b.noteExpression(entryAt(d, kStudyViolin, 6, 2048), kP, -14, -70);       // E4: -166
  b.noteExpression(entryAt(d, kStudyViolin, 7, 0), kCresc, 0, -150);       // E5: -162
  b.measureExpression(kStudyViolin, 8, 0, kF, -190);
  // and under the violoncello, one of them too close to the staff.
  b.measureExpression(kStudyCello, 1, 0, kP, -140);
  b.hairpin(kStudyCello, kCrescendo, {3, 0, -160}, {4, 0, -160});  // -172
  b.measureExpression(kStudyCello, 4, 0, kF, -175);
  b.noteExpression(entryAt(d, kStudyCello, 7, 0), kP, -14, -100);  // C3: -160
  b.hairpin(kStudyCello, kDecrescendo, {8, 0, -180}, {8, 3072, -180});
  return b.build();
}

namespace {
struct OrchestraStaff {
  int32_t id;
  const char* name;
  int16_t clef;
  bool wind;  // tacet in measures 1..16
};
constexpr OrchestraStaff kOrchestra[] = {
    {1, "Flute 1", kTrebleClef, true},  {2, "Flute 2", kTrebleClef, true},   {3, "Oboe", kTrebleClef, true},
    {4, "Clarinet", kTrebleClef, true}, {5, "Bassoon", kBassClef, true},     {6, "Horn 1", kTrebleClef, false},
    {7, "Horn 2", kTrebleClef, false},  {8, "Horn 3", kTrebleClef, false},   {9, "Horn 4", kTrebleClef, false},
    {10, "Trumpet", kTrebleClef, false}, {11, "Violin I", kTrebleClef, false}, {12, "Violin II", kTrebleClef, false},
    {13, "Viola", kTrebleClef, false},  {14, "Violoncello", kBassClef, false},
};
constexpr int32_t kOrchestraMeasures = 40;
constexpr int32_t kMeasuresPerSystem = 4;
constexpr int32_t kOrchestraSystems = 10;
constexpr int32_t kSystemsPerPage = 2;
constexpr int32_t kPageHeight = 3168;  // 11 inches
constexpr int32_t kStaffDistance = -270;
constexpr int32_t kTacetUntil = 16;
constexpr int32_t kViola = 13;
constexpr int32_t kOboe = 3;

// The score's groups; a system's groups are these trimmed to its staves.
struct OrchestraGroup {
  int32_t id;
  int32_t first;
  int32_t last;
  const char* name;
  int16_t bracket;  // 1 bracket, 2 brace
};
constexpr OrchestraGroup kOrchestraGroups[] = {
    {1, 1, 5, "Woodwinds", 1}, {2, 6, 7, "Horns 1.2", 1}, {3, 8, 9, "Horns 3.4", 1},
    {4, 11, 14, "Strings", 1},  {5, 11, 12, "Violins", 2}, {6, 1, 2, "", 1},
};
}  // namespace

Document exampleOrchestra() {
  DocumentBuilder b;
  for (const OrchestraStaff& staff : kOrchestra) b.staff(staff.id, staff.name, staff.clef);
  b.measures(kOrchestraMeasures);
  // Score staff positions step down 270 per staff in list order: the violoncello, fourteenth,
  // stands at -3510.
  for (size_t i = 0; i < std::size(kOrchestra); ++i) b.staffPosition(kOrchestra[i].id, kStaffDistance * int32_t(i));
  // System 0 holds the score's groups.
  for (const OrchestraGroup& g : kOrchestraGroups) b.group(0, g.id, g.first, g.last, g.name, g.bracket);
  for (const OrchestraStaff& staff : kOrchestra)
    for (int32_t m = staff.wind ? kTacetUntil + 1 : 1; m <= kOrchestraMeasures; ++m)
      b.voice(staff.id, m).note(kWhole, staff.clef == kBassClef ? 2 : 4);

  for (int32_t s = 1; s <= kOrchestraSystems; ++s) {
    // System s starts at measure 4(s - 1) + 1: system 3 starts at 9.
    const int32_t first = (s - 1) * kMeasuresPerSystem + 1;
    // The first system of a page stands 300 EVPU below its top, the second 1650.
    b.system(s, first, first + kMeasuresPerSystem, (s - 1) % kSystemsPerPage == 0 ? -300 : -1650);
  }
  // Ten systems at two per page give five pages; page p starts with system 2p - 1.
  for (int32_t p = 1; p <= kOrchestraSystems / kSystemsPerPage; ++p)
    b.page(p, (p - 1) * kSystemsPerPage + 1, kPageHeight);

  // Systems 1..4 without the tacet woodwinds, closer together.
  for (int32_t s = 1; s <= 4; ++s) {
    int32_t position = 0;
    for (const OrchestraStaff& staff : kOrchestra) {
      // Woodwinds are left out of systems 1 to 4, so groups 1 and 6, which hold only woodwinds,
      // are not added there.
      if (staff.wind) continue;
      // The nine remaining staves step 240 apart. In system 2 the viola and violoncello (ids 13
      // and 14) sit 60 lower: the viola at -1740 rather than -1680.
      b.systemStaff(s, staff.id, position + (s == 2 && staff.id >= kViola ? -60 : 0));
      position -= 240;
    }
    b.group(s, 2, 6, 7, "Horns 1.2").group(s, 3, 8, 9, "Horns 3.4");
    b.group(s, 4, 11, 14, "Strings").group(s, 5, 11, 12, "Violins", 2);
  }
  // System 5 hides the oboe, which plays there.
  int32_t position = 0;
  for (const OrchestraStaff& staff : kOrchestra) {
    if (staff.id == kOboe) continue;
    b.systemStaff(5, staff.id, position);
    position += kStaffDistance;
  }
  // System 5 keeps the score's full set of groups, including the woodwind groups.
  for (const OrchestraGroup& g : kOrchestraGroups) b.group(5, g.id, g.first, g.last, g.name, g.bracket);
  return b.build();
}

namespace {
constexpr int32_t kExprFlute = 1, kExprOboe = 2, kExprClarinet = 3, kExprBassoon = 4;
constexpr int16_t kExprForte = 1, kExprPiano = 2, kExprDolce = 3;
constexpr int kExprMaestro = 0, kExprTimes = 1, kExprArial = 2;
}  // namespace

Document exampleExpressions2004() {
  namespace sl = records::expression_staff_list;
  DocumentBuilder b;
  b.staff(kExprFlute, "Flute", kTrebleClef).staff(kExprOboe, "Oboe", kTrebleClef);
  b.staff(kExprClarinet, "Clarinet", kTrebleClef).staff(kExprBassoon, "Bassoon", kBassClef);
  b.measures(4);
  for (int32_t measure = 1; measure <= 4; ++measure) {
    b.measureWidth(measure, 400);
    for (int32_t staff = kExprFlute; staff <= kExprBassoon; ++staff) {
      // The bassoon rests in measure 1; every other staff and measure gets four quarters.
      if (staff == kExprBassoon && measure == 1) {
        b.voice(staff, measure).rest(kWhole);
        continue;
      }
      const int16_t step = staff == kExprBassoon ? -6 : 4;  // D3 on the bass staff, G4 on the others
      b.voice(staff, measure).note(kQuarter, step).note(kQuarter, step).note(kQuarter, step).note(kQuarter, step);
    }
  }
  b.font(kExprMaestro, "Maestro").font(kExprTimes, "Times New Roman").font(kExprArial, "Arial");
  b.expressionDefinition(kExprForte, "f", kExprMaestro, 24);
  b.expressionDefinition(kExprPiano, "p", kExprMaestro, 24);
  b.expressionDefinition(kExprDolce, "dolce", kExprTimes, 12, 2);
  // The expression font defaults are Times New Roman 12, matching the "dolce" definition.
  b.expressionFontDefaults(kExprTimes, 12);

  b.measureExpressionOnList(1, 1024, kExprForte, -100, 0);
  b.measureExpressionOnList(2, 0, kExprPiano, -110, 1, records::measure_expression::kStaffPositioned);
  // The staff list for the expression holds the oboe and the bottom staff.
  b.expressionStaffList(sl::kScoreTag, 1, kExprOboe).expressionStaffList(sl::kScoreTag, 1, sl::kBottomStaff);
  b.expressionStaffPosition(2, 0, kExprOboe, 0, 10);
  b.measureExpression(kExprFlute, 2, 2048, kExprDolce, -60);
  b.textBlock(kExprFlute, 3, "^font(Arial)^size(14)^efx(bold)Allegro", 0, 40);
  b.textBlock(kExprClarinet, 4, "poco\rrit.", 200, -60);
  return b.build();
}

Document exampleHarp() {
  constexpr int32_t kUpper = 1, kLower = 2;
  // Pitches in E flat major: displacement from E flat 4, alteration from the key.
  const Pitch eFlat4 = 0, f4 = 1, fSharp4{1, 1}, g4 = 2, gFlat4{2, -1}, aFlat4 = 3, bFlat4 = 4, b4{4, 1};
  // c3 is nine steps down: E flat 3 at -7, D3 at -8, C3 at -9.
  const Pitch cSharp4{-2, 1}, c3 = -9, d3 = -8, eFlat3 = -7;
  DocumentBuilder b;
  // Both staves share the key set here; measures 3 to 7 of the lower staff are left unwritten.
  b.staff(kUpper, "Harp", kTrebleClef).staff(kLower, "Harp", kBassClef).keySignature(-3).measures(8);
  b.voice(kUpper, 1).note(kQuarter, eFlat4).note(kQuarter, f4).note(kQuarter, g4).note(kQuarter, bFlat4);
  b.voice(kLower, 1).note(kHalf, c3).note(kHalf, d3);
  b.voice(kUpper, 2).note(kQuarter, fSharp4).note(kQuarter, g4).rest(kHalf);
  b.voice(kLower, 2).note(kWhole, eFlat3);
  b.voice(kUpper, 3).note(kQuarter, b4).note(kQuarter, f4).rest(kHalf);
  b.voice(kUpper, 4).chord(kHalf, {cSharp4, fSharp4}).rest(kHalf);
  b.voice(kUpper, 5).note(kQuarter, f4).note(kQuarter, gFlat4).rest(kHalf);
  b.voice(kUpper, 6).note(kQuarter, fSharp4).rest(dotted(kHalf));
  b.voice(kUpper, 7).note(kQuarter, aFlat4).rest(dotted(kHalf));
  b.voice(kUpper, 8).note(kWhole, eFlat4);
  b.voice(kLower, 8).note(kWhole, eFlat3);
  return b.build();
}

Document exampleTempoStudy() {
  constexpr int32_t kViolin = 1;
  constexpr int16_t kPiuMosso = 1;
  DocumentBuilder b;
  b.staff(kViolin, "Violin", kTrebleClef).measures(10).playbackTempo(96);
  const Pitch scale[] = {0, 1, 2, 3, 4, 5, 6, 7};
  for (int32_t measure = 1; measure <= 10; ++measure) {
    DocumentBuilder::Voice voice = b.voice(kViolin, measure);
    // (measure + beat) % 8 climbs the scale and wraps: measure 1 plays steps 1 to 4, measure 7
    // plays 7, 0, 1, 2.
    for (int beat = 0; beat < 4; ++beat) voice.note(kQuarter, scale[(measure + beat) % 8]);
  }
  b.font(0, "Times New Roman").expressionDefinition(kPiuMosso, "Pi\xF9 mosso", 0, 12, 2);
  // Measures 1 to 4 at 96 last 10 s, measures 5 to 8 at 120 last 8 s, and measures 9 and 10 at
  // half of 120 last 8 s, which gives the study's 26 seconds.
  b.tempoPlayback(kPiuMosso, 120).measureExpression(kViolin, 5, 0, kPiuMosso, 40);
  b.relativeTempoChange(9, 0, 500);
  return b.build();
}

Document exampleHandbells() {
  constexpr int32_t kBells = 1;
  // Notehead characters; notehead() marks the note written just before it.
  constexpr uint16_t kDiamond = 79, kCross = 192;
  const Pitch c4 = 0, e4 = 2, g4 = 4, b3 = -1, c5 = 7, cSharp5{7, 1}, dFlat5{8, -1}, d5 = 8, c6 = 14;
  DocumentBuilder b;
  // Measures 1 and 5 to 7 are never written, so they stay empty.
  b.staff(kBells, "Handbells", kTrebleClef).measures(7);
  b.voice(kBells, 2).note(kQuarter, cSharp5).note(kQuarter, dFlat5).note(kQuarter, c5).note(kQuarter, c6);
  b.voice(kBells, 3).chord(kHalf, {c4, e4}).note(kQuarter, b3).notehead(kDiamond).note(kQuarter, g4).notehead(kCross);
  b.voice(kBells, 4).note(kQuarter, b3).notehead(kDiamond).note(kQuarter, d5).notehead(kCross).rest(kHalf);
  return b.build();
}

Document exampleAccordion() {
  namespace ss = records::smart_shape;
  constexpr int32_t kAccordion = 1;
  constexpr int kVerse = 0;
  const Pitch c4 = 0, d4 = 1, e4 = 2, f4 = 3, g4 = 4, a4 = 5, bFlat3{-1, -1}, c5 = 7, gSharp4{4, 1};
  DocumentBuilder b;
  b.staff(kAccordion, "Accordion", kTrebleClef).measures(3);
  // The lyric text's syllables are attached by their index through syllable(kVerse, 1, k).
  b.lyric(kVerse, 1, "C G C F Bb");
  b.voice(kAccordion, 1)
      .note(kQuarter, c4).syllable(kVerse, 1, 1)
      .note(kQuarter, e4)
      .note(kQuarter, g4).syllable(kVerse, 1, 2)
      .chord(kQuarter, {c4, e4});
  b.voice(kAccordion, 2)
      .note(kQuarter, c4).syllable(kVerse, 1, 3)
      .note(kQuarter, f4).syllable(kVerse, 1, 4)
      .note(kQuarter, bFlat3).syllable(kVerse, 1, 5)
      .chord(kQuarter, {d4, c5});
  b.voice(kAccordion, 3).note(kQuarter, gSharp4).note(kQuarter, a4).rest(kHalf);
  // The line spans measure 2 from its start at time 0 to 4096.
  b.smartShape(kAccordion, ss::kLine, {2, 0, 0}, {2, 4096, 0});
  return b.build();
}

Document exampleHarmonics() {
  constexpr int32_t kViolin = 1, kHarp = 2;
  constexpr int16_t kCircle = 1;
  const Pitch d4 = 1, e4 = 2, f4 = 3, g4 = 4, a4 = 5, b4 = 6, c5 = 7, cSharp5{7, 1}, d5 = 8;
  DocumentBuilder b;
  b.staff(kViolin, "Violin", kTrebleClef).staff(kHarp, "Harp", kTrebleClef).measures(3);
  // Articulation definition 1 draws the character 'o'; articulation() attaches it to the harp's
  // C5.
  b.articulationDefinition(kCircle, 'o');
  b.voice(kViolin, 1).chord(kQuarter, {g4, c5}).chord(kHalf, {a4, d5}).chord(kQuarter, {d4, a4});
  b.voice(kViolin, 2).chord(kHalf, {e4, cSharp5}).chord(kHalf, {f4, b4});
  b.voice(kViolin, 3).chord(kWhole, {g4, c5});
  b.voice(kHarp, 1).note(kQuarter, c5).articulation(kCircle).rest(dotted(kHalf));
  return b.build();
}

}  // namespace simhost
