#include <cstdint>

#include "simhost/document/document_builder.h"
#include "simhost/document/example_scores.h"

namespace simhost {

namespace {

// Text expression definitions of the part marks.
constexpr int16_t kMarkFirst = 1, kMarkSecond = 2, kMarkBoth = 3;
constexpr int16_t kMarkHeight = 40;

// The two flutes as a score writes them on one staff: two-note chords (measure
// 1), the first flute alone over the second's rest in layer 2 (2), the second
// alone under the first's rest (3), both in unison (4).
void writeFlutes(DocumentBuilder& b, int32_t staff) {
  b.voice(staff, 1).chord(kQuarter, {7, 9}).chord(kQuarter, {6, 8}).chord(kHalf, {5, 7});
  b.voice(staff, 2).note(kQuarter, 9).note(kQuarter, 10).note(kHalf, 11);
  b.voice(staff, 2, 2).rest(kWhole);
  b.voice(staff, 3).rest(kWhole);
  b.voice(staff, 3, 2).note(kHalf, 4).note(kHalf, 5);
  b.voice(staff, 4).note(kHalf, 7).note(kHalf, 9);
}

}  // namespace

Document exampleWinds() {
  constexpr int32_t kFlutes = 1, kFlute1 = 2, kFlute2 = 3, kHorns12 = 4, kHorns34 = 5, kViolins = 6;
  DocumentBuilder b;
  b.staff(kFlutes, "Flutes 1.2").staff(kFlute1, "Flute 1").staff(kFlute2, "Flute 2");
  b.staff(kHorns12, "Horns 1.2").staff(kHorns34, "Horns 3.4").staff(kViolins, "Violins I").measures(4);
  b.group(0, 1, kHorns12, kHorns34, "Horns");
  b.font(0, "Times New Roman");
  b.expressionDefinition(kMarkFirst, "1.", 0, 12).expressionDefinition(kMarkSecond, "2.", 0, 12);
  b.expressionDefinition(kMarkBoth, "a2", 0, 12);

  for (int32_t staff : {kFlutes, kFlute1, kFlute2}) writeFlutes(b, staff);
  b.measureExpression(kFlutes, 2, 0, kMarkFirst, kMarkHeight);
  b.measureExpression(kFlutes, 3, 0, kMarkSecond, kMarkHeight);
  b.measureExpression(kFlutes, 4, 0, kMarkBoth, kMarkHeight);

  // Horns 1 and 2, 3 and 4: chords, "a2" in unison, the upper horn alone.
  for (int32_t staff : {kHorns12, kHorns34}) {
    const int low = staff == kHorns12 ? 4 : 0;
    b.voice(staff, 1).chord(kHalf, {low, low + 2}).chord(kHalf, {low + 1, low + 3});
    b.voice(staff, 2).note(kWhole, low + 2);
    b.voice(staff, 3).chord(kQuarter, {low, low + 4}).chord(kQuarter, {low + 1, low + 3}).chord(kHalf, {low, low + 2});
    b.voice(staff, 4).note(kHalf, low + 4).note(kHalf, low + 3);
    b.voice(staff, 4, 2).rest(kWhole);
    b.measureExpression(staff, 2, 0, kMarkBoth, kMarkHeight);
    b.measureExpression(staff, 4, 0, kMarkFirst, kMarkHeight);
  }

  // Violins I divisi: double stops in chords, then the halves in two layers.
  b.voice(kViolins, 1).chord(kQuarter, {9, 11}).chord(kQuarter, {8, 10}).chord(kHalf, {7, 9});
  b.voice(kViolins, 2).chord(kWhole, {5, 7, 9});
  b.voice(kViolins, 3).note(kQuarter, 11).note(kQuarter, 10).note(kHalf, 9);
  b.voice(kViolins, 3, 2).note(kHalf, 7).note(kHalf, 6);
  b.voice(kViolins, 4).chord(kWhole, {7, 11});
  return b.build();
}

}  // namespace simhost
