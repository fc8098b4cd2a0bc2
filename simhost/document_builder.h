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
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "simhost/document.h"

namespace simhost {

// Durations in EDU.
inline constexpr int32_t kWhole = 4096;
inline constexpr int32_t kHalf = 2048;
inline constexpr int32_t kQuarter = 1024;
inline constexpr int32_t kEighth = 512;
inline constexpr int32_t kSixteenth = 256;
constexpr int32_t dotted(int32_t duration) { return duration + duration / 2; }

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
    int32_t position() const { return position_; }  // where the next entry starts, EDU

   private:
    friend class DocumentBuilder;
    Voice(DocumentBuilder& builder, FrameKey frame, int32_t position, int32_t measureDuration)
        : builder_(builder), frame_(frame), position_(position), measureDuration_(measureDuration) {}
    Voice& add(int32_t duration, std::span<const Pitch> pitches);
    DocumentBuilder& builder_;
    FrameKey frame_;
    int32_t position_;
    int32_t measureDuration_;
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

  // For what the builder has no words for.
  Document& document() { return document_; }
  Document build() const { return document_; }

 private:
  Document document_;
  int16_t beats_ = 4;
  int16_t beatDuration_ = kQuarter;
  int16_t key_ = 0;
};

}  // namespace simhost
