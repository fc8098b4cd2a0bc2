/*
 * Builds a one-staff, five-measure flute example that exercises beaming: even sixteenths, 5- and
 * 7-note tuplets, mixed eighths and sixteenths, rests inside groups, and a secondary break. Once
 * every voice is filled, each entry on a quarter-note boundary is flagged as a beam start.
 */
#include <vector>

#include "host/records/layouts.h"
#include "simhost/document/document_builder.h"
#include "simhost/document/example_scores.h"

namespace simhost {

Document exampleBeams() {
  constexpr int32_t kFlute = 1;
  DocumentBuilder b;
  b.staff(kFlute, "Flute").measures(5);
  const int steps[] = {0, 1, 2, 3, 4, 3, 2, 1};

  auto m1 = b.voice(kFlute, 1);
  // The index i % 8 plays the rising and falling figure twice.
  for (int i = 0; i < 16; ++i) m1.note(kSixteenth, steps[i % 8]);

  auto m2 = b.voice(kFlute, 2);
  m2.tuplet(5, kSixteenth, 4, kSixteenth);
  // The steps run 4, 5, 6, 4, 5.
  for (int i = 0; i < 5; ++i) m2.note(kSixteenth, 4 + i % 3);
  m2.tuplet(7, kSixteenth, 4, kSixteenth);
  // The steps descend from 7 to 1.
  for (int i = 0; i < 7; ++i) m2.note(kSixteenth, 7 - i);
  m2.note(kEighth, 2).note(kSixteenth, 3).note(kSixteenth, 4);
  m2.note(kEighth, 5).note(kEighth, 4);

  auto m3 = b.voice(kFlute, 3);
  m3.note(kEighth, 0).note(kEighth, 2).note(kEighth, 4).note(kSixteenth, 5).note(kSixteenth, 4);
  for (int i = 0; i < 4; ++i) m3.note(kEighth, 2 + i);

  auto m4 = b.voice(kFlute, 4);
  m4.rest(kSixteenth).note(kSixteenth, 2).note(kSixteenth, 3).note(kSixteenth, 4);
  m4.rest(kEighth).note(kEighth, 5);
  m4.note(kSixteenth, 4).note(kSixteenth, 3).rest(kSixteenth).note(kSixteenth, 1);
  m4.note(kEighth, 0).rest(kEighth);

  auto m5 = b.voice(kFlute, 5);
  for (int i = 0; i < 8; ++i) {
    m5.note(kSixteenth, steps[i]);
    // The break comes after the fourth sixteenth, between the rising and falling halves.
    if (i == 3) m5.secondaryBreak();
  }
  m5.note(kHalf, 0);

  // Beamed as the time signature groups them: a new beam on every beat.
  std::vector<int32_t> onBeats;
  for (const auto& [key, frame] : b.document().frames())
    for (size_t at = 0; at + records::exentry::kSize <= frame.size(); at += records::exentry::kSize)
      if (records::exentry::position.get(frame.data() + at) % kQuarter == 0)
        onBeats.push_back(records::exentry::number.get(frame.data() + at));
  for (const int32_t entry : onBeats) b.entryFlags(entry, records::exentry::kBeamStart);
  return b.build();
}

}  // namespace simhost
