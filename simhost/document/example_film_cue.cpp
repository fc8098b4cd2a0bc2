/*
 * Builds a two-staff, ten-measure cue with changing meter: 4 measures in the builder's default
 * meter, 2 in 3/4, 2 of two dotted quarters, then 2 in 4/4. Piano plays a repeating line while
 * strings hold one note per measure, and every measure is fixed at 300 EVPU wide.
 */
#include "simhost/document/document_builder.h"
#include "simhost/document/example_scores.h"

namespace simhost {

Document exampleFilmCue() {
  constexpr int32_t kPiano = 1, kStrings = 2;
  constexpr int32_t kDottedQuarter = kQuarter + kEighth;
  DocumentBuilder b;
  b.staff(kPiano, "Piano").staff(kStrings, "Strings");
  b.measures(4).timeSignature(3, kQuarter).measures(2).timeSignature(2, kDottedQuarter).measures(2);
  b.timeSignature(4, kQuarter).measures(2);
  b.font(0, "Times New Roman");
  const Pitch line[] = {0, 2, 4, 5, 4, 2};
  for (int32_t measure = 1; measure <= 10; ++measure) {
    DocumentBuilder::Voice piano = b.voice(kPiano, measure);
    DocumentBuilder::Voice strings = b.voice(kStrings, measure);
    if (measure <= 4 || measure >= 9) {
      // The index starts one note later each measure; for example, measure 9, beat 0 gives index
      // 3, which is step 5.
      for (int beat = 0; beat < 4; ++beat) piano.note(kQuarter, line[(measure + beat) % 6]);
      strings.note(kWhole, -3);
    } else if (measure <= 6) {
      for (int beat = 0; beat < 3; ++beat) piano.note(kQuarter, line[(measure + beat) % 6]);
      strings.note(kHalf + kQuarter, -3);
    } else {
      piano.note(kDottedQuarter, 4).note(kDottedQuarter, 2);
      strings.note(kDottedQuarter * 2, -3);
    }
  }
  // Without a beat chart, this width spreads entries over 252 EVPU between the 24-EVPU margins.
  for (int32_t measure = 1; measure <= 10; ++measure) b.measureWidth(measure, 300);
  return b.build();
}

}  // namespace simhost
