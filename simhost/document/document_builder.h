#pragma once
// A small fluent builder for documents in tests and examples:
//
//   DocumentBuilder b;
//   b.staff(1, "Flute").staff(2, "Piano");
//   b.measures(4).timeSignature(3, kQuarter).keySignature(-1).measures(4);
//   b.voice(1, 1).note(kQuarter, 4).chord(kHalf, {0, 2, 4}).rest(kQuarter);
//   Document document = b.build();
//
// Entries get fresh entry numbers in the order they are added; each voice
// places its entries one after the other from the end of what its frame holds.
//
// Measures can be given a width, a positioning mode and a beat chart; staves
// dynamics as expressions and hairpins:
//
//   b.measureWidth(1, 300).positioning(1, kBeatChartPositioning)
//    .beatChart(1, {{0, 24}, {1024, 60}, {2048, 150}, {3072, 200}}, 276);
//   b.voice(1, 1).note(kQuarter, 4).expression(kPiano, -14, -60);
//   b.measureExpression(1, 2, 0, kForte, -70).hairpin(1, kCrescendo, {1, 1024, -70}, {1, 3072, -70});
//
// and the text expression definitions the expressions name, with their fonts:
//
//   b.font(0, "Maestro").expressionDefinition(kForte, "f", 0, 24);
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "simhost/document/document.h"

namespace simhost {

// Durations in EDU.
inline constexpr int32_t kWhole = 4096;
inline constexpr int32_t kHalf = 2048;
inline constexpr int32_t kQuarter = 1024;
inline constexpr int32_t kEighth = 512;
inline constexpr int32_t kSixteenth = 256;
constexpr int32_t dotted(int32_t duration) { return duration + duration / 2; }

// The positioning mode in which the host places a measure's notes by its beat chart.
inline constexpr uint16_t kBeatChartPositioning = 2;

// An element of a beat chart: a time (EDU) pinned to a position (EVPU).
struct ChartElement {
  int32_t time;
  int16_t position;
  int16_t minimumPosition = 0;
};

// One end of a hairpin that is attached to the measure: where it lies and how far
// above (+) or below (-) the staff's hairpin line, in EVPU.
struct ShapeEnd {
  int32_t measure;
  int32_t position;  // EDU from the measure start
  int16_t verticalOffset;
};

// A pitch as the entry records hold it: diatonic steps from the key's tonic at
// middle C, and a chromatic alteration in half steps.
struct Pitch {
  Pitch(int displacement, int alteration = 0)  // NOLINT: plain numbers read as pitches
      : displacement(int16_t(displacement)), alteration(int16_t(alteration)) {}
  int16_t displacement;
  int16_t alteration;
};

class DocumentBuilder {
 public:
  // The entries of one staff, measure and layer, written from left to right.
  class Voice {
   public:
    Voice& note(int32_t duration, Pitch pitch);
    Voice& chord(int32_t duration, std::initializer_list<Pitch> pitches);
    Voice& chord(int32_t duration, std::span<const Pitch> pitches);
    Voice& rest(int32_t duration);
    // The entries added from now on belong to voice 2 of the layer and start at
    // `position` (EDU), after the voice-1 entries already written.
    Voice& voice2(int32_t position = 0);
    // A text expression on the entry added last (see DocumentBuilder::noteExpression).
    Voice& expression(int16_t definition, int16_t horizontalOffset, int16_t verticalOffset, uint16_t extraFlags = 0);
    // A tuplet starting with the next entry: `count` notes of `unit` EDU in the
    // time of `referenceCount` x `referenceUnit` EDU. The entries added until that
    // time is filled sound shorter (or longer) by that ratio; the first carries the
    // tuplet record ('edTU') and the tuplet-start flag.
    Voice& tuplet(int count, int32_t unit, int referenceCount, int32_t referenceUnit);
    // The entry added last starts a new beam (the primary beam breaks before it).
    Voice& beamStart();
    // The entry added last breaks the beams from `fromLevel` (1: the sixteenth beam)
    // down before it: it owns a secondary-beam-break record ('edSB') with those levels set.
    Voice& secondaryBreak(int fromLevel = 1);
    // A notehead modification ('edNH') of a note (0-based) of the entry added last.
    Voice& notehead(uint16_t character, int16_t sizePercent = 100, int noteIndex = 0);
    // Assigns syllable `syllable` of lyric `lyric` of a type (0 verse, 1 chorus, 2
    // section; records::kLyricTypes) to the entry added last, at its next index.
    Voice& syllable(int lyricType, int32_t lyric, int32_t syllable);
    // An articulation ('edAR') of definition `definition` on the entry added last.
    Voice& articulation(int16_t definition);
    // Sets further entry flags (records::exentry) on the entry added last.
    Voice& flags(uint32_t extraFlags);
    int32_t position() const { return position_; }  // where the next entry starts, EDU
    int32_t lastEntry() const { return lastEntry_; }  // the number of the entry added last; 0 before any

   private:
    friend class DocumentBuilder;
    Voice(DocumentBuilder& builder, FrameKey frame, int32_t position, int32_t measureDuration)
        : builder_(builder), frame_(frame), position_(position), measureDuration_(measureDuration) {}
    Voice& add(int32_t duration, std::span<const Pitch> pitches);
    DocumentBuilder& builder_;
    FrameKey frame_;
    int32_t position_;
    int32_t measureDuration_;
    int32_t lastEntry_ = 0;
    uint32_t voiceFlag_ = 0;
    // The tuplet being written: its ratio and the time still to fill.
    int64_t tupletActual_ = 1, tupletNotated_ = 1;
    int32_t tupletLeft_ = 0;  // non-zero while a tuplet is being written
    int32_t tupletStart_ = 0;
    int64_t tupletDone_ = 0;  // notated EDU written of it
    bool tupletPending_ = false;
    int16_t pendingTuplet_[4] = {};
  };

  // Appends a staff at the bottom of the score, with its 'SOIS' record. Names are Windows-1252.
  DocumentBuilder& staff(int32_t id, std::string name, int16_t clef = 0);
  // The time and key signature of the measures added from now on (at first 4/4 and no accidentals).
  DocumentBuilder& timeSignature(int beats, int32_t beatDuration);
  DocumentBuilder& keySignature(int key);
  // Appends measures, each with its 'SOMS' record.
  DocumentBuilder& measures(int count);
  // Entries for the given staff id, measure and layer (1..4), after those already there.
  Voice voice(int32_t staffId, int32_t measure, int32_t layer = 1);

  // --- how a measure is laid out
  // The measure's width in EVPU (from the barline before it).
  DocumentBuilder& measureWidth(int32_t measure, int16_t width);
  // The positioning mode (0..7): the low three bits of the measure's positioning word.
  DocumentBuilder& positioning(int32_t measure, uint16_t mode);
  // Gives the measure a beat chart: a header with the measure's duration, the
  // barline position and the minimum width, and the elements in time order (times
  // rising, inside the measure), each ending where the next begins and the last at
  // the barline. Replaces a chart the measure had. The host places notes by it only
  // in the beat-chart positioning modes.
  DocumentBuilder& beatChart(int32_t measure, std::span<const ChartElement> elements, int16_t barline,
                             int16_t minimumWidth = 0);
  DocumentBuilder& beatChart(int32_t measure, std::initializer_list<ChartElement> elements, int16_t barline,
                             int16_t minimumWidth = 0) {
    return beatChart(measure, std::span<const ChartElement>(elements.begin(), elements.size()), barline, minimumWidth);
  }
  // A multimeasure rest starting at the measure, with its width in EVPU.
  DocumentBuilder& multimeasureRest(int32_t firstMeasure, int16_t width);

  // Sets further entry flags on an entry of the document.
  DocumentBuilder& entryFlags(int32_t entryNumber, uint32_t extraFlags);

  // --- dynamics
  // A text expression attached to an entry of the document, at the entry's next
  // expression index; marks the entry as carrying expressions. Offsets in EVPU
  // from the entry and from its reference note.
  DocumentBuilder& noteExpression(int32_t entryNumber, int16_t definition, int16_t horizontalOffset,
                                  int16_t verticalOffset, uint16_t extraFlags = 0);
  // A text expression attached to the measure and shown on one staff, at the
  // measure's next expression index; marks the measure as carrying expressions.
  // The record has the 24-byte form; hosts before 2009 read its first 12 bytes,
  // which say the same (one staff, this one).
  DocumentBuilder& measureExpression(int32_t staffId, int32_t measure, int32_t position, int16_t definition,
                                     int16_t verticalOffset, int16_t horizontalOffset = 0);
  // A text expression attached to the measure and shown on the staves of staff
  // list `list` (0: every staff), as hosts before 2009 keep it: the 12-byte form
  // (stored at full size) without the single-staff bit, at the measure's next
  // expression index; marks the measure. `extraFlags` adds flags such as
  // kStaffPositioned or a shape bit. Returns the builder; the index is the
  // measure's expression count before the call.
  DocumentBuilder& measureExpressionOnList(int32_t measure, int32_t position, int16_t definition,
                                           int16_t verticalOffset, int32_t list, uint16_t extraFlags = 0);
  // Member `staff` of staff list `list` under one of the four list tags
  // (records::expression_staff_list; kTopStaff and kBottomStaff name those places).
  DocumentBuilder& expressionStaffList(uint32_t tag, int32_t list, int32_t staff);
  // Staff-specific positioning ('otDP') of measure expression `expression` of the
  // measure on one staff, at the measure's next positioning index.
  DocumentBuilder& expressionStaffPosition(int32_t measure, int32_t expression, int32_t staffId,
                                           int16_t horizontalOffset, int16_t verticalOffset);

  // --- lyrics, articulations, clefs
  // The text of lyric `number` of a type (0 verse, 1 chorus, 2 section), Windows-1252.
  DocumentBuilder& lyric(int lyricType, int32_t number, std::string_view text);
  // Articulation definition `number` ('SOAD') drawing `character` of font `font`.
  DocumentBuilder& articulationDefinition(int32_t number, uint16_t character, int16_t font = 0);
  // The octaves the staff's clef transposes (records::staff::clefOctaveShift).
  DocumentBuilder& clefOctaveShift(int32_t staffId, int16_t octaves);

  // --- text blocks
  // A new text block ('SOTX' header, `bounded` in its second word, and its
  // 'txbl' text, Windows-1252) shown in the measure of the staff at its next
  // index ('dtmt'), positions in EVPU. Returns the builder.
  DocumentBuilder& textBlock(int32_t staffId, int32_t measure, std::string_view text, int16_t horizontalPosition,
                             int16_t verticalPosition, bool bounded = false);
  // The document's default font of text expressions ('pfdf' record 8).
  DocumentBuilder& expressionFontDefaults(int32_t font, int size, int16_t style = 0);

  // A hairpin (records::smart_shape::kCrescendo or kDecrescendo) attached to
  // measures, as the host of 2004 and later keeps it ('SOSH'), with the next free
  // shape number; marks its first measure as one where smart shapes start.
  DocumentBuilder& hairpin(int32_t staffId, int16_t type, ShapeEnd start, ShapeEnd end, int16_t openingWidth = 24);
  // Any smart shape of that type attached to measures, kept as a hairpin is.
  DocumentBuilder& smartShape(int32_t staffId, int16_t type, ShapeEnd start, ShapeEnd end, int16_t openingWidth = 0);

  // --- playback
  // The document's playback tempo: `tempo` beats of `unit` EDU per minute.
  DocumentBuilder& playbackTempo(int16_t tempo, int16_t unit = 1024);
  // A tempo change at a measure's position: `quartersPerMinute` as an absolute
  // change (beats of a quarter note), or `perMille` of the tempo in force.
  DocumentBuilder& tempoChange(int32_t measure, int32_t position, double quartersPerMinute);
  DocumentBuilder& relativeTempoChange(int32_t measure, int32_t position, int32_t perMille);
  // Makes text expression definition `number` (older form) play back as a tempo of
  // `tempo` beats of `unit` EDU per minute.
  DocumentBuilder& tempoPlayback(int16_t number, int16_t tempo, int16_t unit = 1024);

  // --- text expression definitions
  // A font of the document's font table; the name is Windows-1252.
  DocumentBuilder& font(int32_t number, std::string name);
  // Text expression definition `number` as a host of 2004 and later keeps it, in
  // both forms: the older 'SODT' form (font number and size, style word, the plain
  // text), and the newer one naming a new text block whose 'txbl' text carries the
  // font, size and style as text-insert commands ("^font(Maestro)^size(24)^nfx(0)p").
  // The font must be in the font table already (0..255); the size is in points (1..127).
  DocumentBuilder& expressionDefinition(int16_t number, std::string_view text, int32_t font, int size,
                                        int16_t style = 0);

  // --- staff systems, pages and groups
  // The staff's position in the global staff list (system 0), EVPU from the top
  // (negative down). Staves are at 0, -300, -600, ... as they are added.
  DocumentBuilder& staffPosition(int32_t staffId, int32_t position);
  // The staff's abbreviated name (a text block of its own).
  DocumentBuilder& staffShortName(int32_t staffId, std::string_view name);
  // Staff system `number` (1..) over measures first..end-1, `top` EVPU below the
  // page's top (negative), as hosts of 2001 and later keep it ('SOS2'; `tag` may
  // say 'SOSS' for older hosts). Not optimized until it gets a staff of its own.
  DocumentBuilder& system(int32_t number, int32_t firstMeasure, int32_t endMeasure, int32_t top,
                          uint32_t tag = 0);
  // Appends a staff to the list of an optimized system at that position, and
  // marks the system optimized.
  DocumentBuilder& systemStaff(int32_t system, int32_t staffId, int32_t position);
  // Page `number` (1..) starting with that system, `height` EVPU tall.
  DocumentBuilder& page(int32_t number, int32_t firstSystem, int32_t height);
  // A staff group (bracket) of a system (0: the score's groups) from the first to
  // the last staff id, with a full name in a text block of its own (none when empty).
  DocumentBuilder& group(int32_t system, int32_t id, int32_t firstStaff, int32_t lastStaff, std::string_view name,
                         int16_t bracketKind = 1);

  // For what the builder has no words for.
  Document& document() { return document_; }
  Document build() const { return document_; }

 private:
  // A copy of the measure's 'SOMS' record; throws for a measure the document lacks.
  Bytes measureRecord(int32_t measure) const;
  void requireStaff(int32_t staffId) const;

  Document document_;
  int16_t beats_ = 4;
  int16_t beatDuration_ = kQuarter;
  int16_t key_ = 0;
};

}  // namespace simhost
