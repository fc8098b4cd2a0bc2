// The rules of the part commands that need no document: the note chosen from a
// chord, the custom values the Standard page derives, the rest durations that
// merge, and the ignored layers.
#include <gtest/gtest.h>

#include "framework/options/descriptor_blocks.h"
#include "staffsys/parts/part_options.h"

namespace staffsys::parts {
namespace {

// Page number passed to prepareOptions and chooseNote for the Custom page. The Standard page is
// passed as kStandardPage instead.
constexpr int kCustomPage = 2;

// Builds options the way the Standard page sets them, then runs prepareOptions for that page. That
// call fills fromNotes and customKeepSingle from the line, the direction and keepSingle.
// StandardPageDerivesTheCustomValues checks those derived values.
ProcessPartsOptions standard(int line, bool fromBottom, bool keepSingle = true) {
  ProcessPartsOptions options;
  options.voiceLine = line;
  options.fromBottom = fromBottom;
  options.keepSingle = keepSingle;
  options.customKeepSingle = !keepSingle;  // the preparation must replace it
  prepareOptions(options, kStandardPage);
  return options;
}

// One row of the choice table. The options are already prepared, page is the page chooseNote
// reads, n is the chord size, and chosen is the expected note counted from the top starting at 1.
// The value 0 means no note is taken.
struct ChoiceCase {
  const char* what;
  ProcessPartsOptions options;
  int page;
  int n;
  int chosen;
};

// Builds options as the Custom page sets them: a per-size table and its own single-note flag.
// keepSingle starts with the opposite value, so a passing row shows that only customKeepSingle is
// read on this page.
ProcessPartsOptions custom(std::array<int, 9> fromNotes, bool keepSingle = true) {
  ProcessPartsOptions options;
  options.fromNotes = fromNotes;
  options.customKeepSingle = keepSingle;
  options.keepSingle = !keepSingle;  // the Custom page leaves the custom values alone
  prepareOptions(options, kCustomPage);
  return options;
}

TEST(PartNoteChoice, ByChordSizeOptionsAndPage) {
  // Each table is read by chord size: entry 2 for two notes and entry 8 for the chords of ten.
  // With ten notes, an entry of 8 gives note 10 while an entry of 3 gives note 3.
  const std::array<int, 9> twoTakesLower{0, 1, 2, 1, 1, 1, 1, 1, 1};
  const std::array<int, 9> twoTakesNone{0, 1, 0, 1, 1, 1, 1, 1, 1};
  const std::array<int, 9> eightMeansLowest{0, 1, 1, 1, 1, 1, 1, 1, 8};
  const std::array<int, 9> eightTakesThird{0, 1, 1, 1, 1, 1, 1, 1, 3};
  const ChoiceCase cases[] = {
      {"line 1 from the top, a chord of two", standard(1, false), kStandardPage, 2, 1},
      {"line 2 from the top, a chord of three", standard(2, false), kStandardPage, 3, 2},
      {"line 3 from the top, a chord of two: capped", standard(3, false), kStandardPage, 2, 2},
      {"line 2 from the bottom, three notes: the middle", standard(2, true), kStandardPage, 3, 2},
      {"line 2 from the bottom, two notes: the upper", standard(2, true), kStandardPage, 2, 1},
      {"line 2 from the bottom, a single note kept", standard(2, true), kStandardPage, 1, 1},
      {"single notes dropped when Keep single notes is off", standard(1, false, false), kStandardPage, 1, 0},
      {"eight notes follow the Standard rule", standard(3, true), kStandardPage, 8, 6},
      {"nine notes from the top", standard(4, false), kStandardPage, 9, 4},
      {"nine notes from the bottom", standard(2, true), kStandardPage, 9, 8},
      {"twelve notes, line 12 from the bottom: the top", standard(12, true), kStandardPage, 12, 1},
      {"line 0 from the top: the top note of a chord", standard(0, false), kStandardPage, 2, 1},
      {"no notes", standard(1, false), kStandardPage, 0, 0},
      {"From 2 notes = 2 keeps the lower", custom(twoTakesLower), kCustomPage, 2, 2},
      {"From 2 notes = 0 keeps none", custom(twoTakesNone), kCustomPage, 2, 0},
      {"custom single notes kept", custom(twoTakesLower, true), kCustomPage, 1, 1},
      {"custom single notes dropped", custom(twoTakesLower, false), kCustomPage, 1, 0},
      {"From 8 notes = 8: the lowest of ten", custom(eightMeansLowest), kCustomPage, 10, 10},
      {"From 8 notes = 3: the third of ten", custom(eightTakesThird), kCustomPage, 10, 3},
  };
  // The message names the failing row, because every row runs through the same assertion.
  for (const ChoiceCase& c : cases) EXPECT_EQ(chooseNote(c.n, c.options, c.page), c.chosen) << c.what;
}

// Derived tables keep entry 0 at 0 and entry 1 at 1. From the top, every larger size takes the
// line itself (2). From the bottom, entry k becomes k - line + 1, floored at 1.
TEST(PartNoteChoice, StandardPageDerivesTheCustomValues) {
  const ProcessPartsOptions top = standard(2, false, true);
  EXPECT_EQ(top.fromNotes, (std::array<int, 9>{0, 1, 2, 2, 2, 2, 2, 2, 2}));
  EXPECT_TRUE(top.customKeepSingle);
  const ProcessPartsOptions bottom = standard(2, true, false);
  EXPECT_EQ(bottom.fromNotes, (std::array<int, 9>{0, 1, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_FALSE(bottom.customKeepSingle);
  const ProcessPartsOptions beyond = standard(9, true);
  EXPECT_EQ(beyond.fromNotes, (std::array<int, 9>{0, 1, 1, 1, 1, 1, 1, 1, 1})) << "at least 1";
  const ProcessPartsOptions customKept = custom({0, 1, 2, 3, 0, 1, 2, 3, 4});
  EXPECT_EQ(customKept.fromNotes, (std::array<int, 9>{0, 1, 2, 3, 0, 1, 2, 3, 4})) << "another page keeps them";
}

// plainDuration passes 6144 but neither 4096 nor 8192. Zero and negative values fail. Among the
// small values, 1 and 3 pass while 5 does not.
TEST(PartRests, PlainDurationsUpToTheCap) {
  struct Case {
    int32_t duration;
    bool plain;
  };
  const Case cases[] = {
      {1024, true},  {1536, true},  {1792, true},  {2048, true}, {3072, true},  {6144, true},
      {1280, false}, {2560, false}, {4096, false},  // two half rests never make a whole one: 4096 / 2048 = 2
      {8192, false}, {0, false},    {-1024, false}, {1, true},   {3, true},     {5, false},
  };
  for (const Case& c : cases) EXPECT_EQ(plainDuration(c.duration), c.plain) << c.duration;
}

// In every row the second span's first number equals the first span's first number plus its third
// number. For example, 0 + 341 = 341 in the tuplet rows. A mixed tuplet and plain pair does not
// merge, and neither does any pair when the beat is 0.
TEST(PartRests, NeighboursMergeWithinABeatOrOnWholeBeats) {
  struct Case {
    const char* what;
    RestSpan first, second;
    int32_t beat;
    bool merge;
  };
  const Case cases[] = {
      {"two eighths in one beat", {0, 512, 512}, {512, 512, 512}, 1024, true},
      {"two quarters: two beats", {0, 1024, 1024}, {1024, 1024, 1024}, 1024, true},
      {"eighths across a beat make a whole beat", {512, 512, 512}, {1024, 512, 512}, 1024, true},
      {"eighth and quarter across a beat", {512, 512, 512}, {1024, 1024, 1024}, 1024, false},
      {"quarter and half: three beats", {1024, 1024, 1024}, {2048, 2048, 2048}, 1024, true},
      {"two halves: not plain", {0, 2048, 2048}, {2048, 2048, 2048}, 1024, false},
      {"quarter and eighth across beats", {1024, 1024, 1024}, {2048, 512, 512}, 1024, false},
      {"dotted quarter and eighth in 6/8 beats", {0, 1024, 1024}, {1024, 512, 512}, 1536, true},
      {"tuplet and plain eighth", {0, 512, 341}, {341, 512, 512}, 1024, false},
      {"two triplet eighths", {0, 512, 341}, {341, 512, 341}, 1024, true},
      {"a beat of 0 merges nothing", {0, 512, 512}, {512, 512, 512}, 0, false},
  };
  for (const Case& c : cases) EXPECT_EQ(restsMerge(c.first, c.second, c.beat), c.merge) << c.what;
}

// A layer counts as ignored when its digit appears anywhere in the text, with or without
// separators or words around it. Digits outside 1 to 4 match no layer, and the empty text ignores
// none.
TEST(PartLayers, IgnoredWhereTheirDigitOccurs) {
  struct Case {
    const char* text;
    std::array<bool, 4> ignored;
  };
  const Case cases[] = {
      {"3,4", {false, false, true, true}}, {"34", {false, false, true, true}}, {"", {false, false, false, false}},
      {"12", {true, true, false, false}},  {"layer 4", {false, false, false, true}}, {"0,5,9", {false, false, false, false}},
  };
  // layerIgnored takes layers numbered 1 to 4, while the expected array is indexed from 0, hence
  // layer - 1.
  for (const Case& c : cases)
    for (int layer = 1; layer <= 4; ++layer)
      EXPECT_EQ(layerIgnored(c.text, layer), c.ignored[size_t(layer - 1)]) << c.text << " layer " << layer;
}

// Blocks 26 and 28 are fetched by number. Caption paths begin with their page, such as /Standard/
// or /More/ and the German /Speziell/, followed by the option's own text.
TEST(PartOptionBlocks, CaptionsDefaultsAndPages) {
  const options::DescriptorBlock& parts = options::descriptorBlock(26);
  EXPECT_STREQ(parts[0].captionEn, "/Standard/Extract voice line number");
  EXPECT_STREQ(parts[3].captionDe, "/Speziell/Einzelt\xF6ne beibehalten");
  EXPECT_STREQ(parts[11].captionEn, "/More/Secondary layers inherit articulations, slurs, etc.");
  // The literal is split after \xFC because a following b would otherwise be read as another hex
  // digit of the same escape.
  EXPECT_STREQ(parts[11].captionDe, "/Mehr/Artikulationen usw. ggf. von 1. Ebene \xFC" "bernehmen:");
  EXPECT_STREQ(parts[12].defaultText, "3,4");
  EXPECT_EQ(parts[10].maximum, 8);
  const options::DescriptorBlock& more = options::descriptorBlock(28);
  const std::string note = more[0].captionEn;
  // rfind with start 0 can only match at the beginning, so a result of 0 means the caption starts
  // with this note.
  EXPECT_EQ(note.rfind("Please note:\n'Maintain voice order' only applies", 0), 0u);
  // The caption's last line, after the final line break, holds the option's own label; the lines
  // before it form the note.
  EXPECT_EQ(note.substr(note.rfind('\n') + 1), "Maintain voice order");
  const std::string german = more[0].captionDe;
  EXPECT_EQ(german.substr(german.rfind('\n') + 1), "Stimmenfolge innerhalb der Ebenen beibehalten");
  EXPECT_STREQ(more[8].captionDe, "Verstecke Eintr\xE4ge ignorieren");
  EXPECT_STREQ(more[11].defaultText, "SATB");
  // The first two entries of block 28 differ in their first preset value: 0 for the first and 1
  // for the second.
  EXPECT_EQ(more[0].presetValues[0], 0);
  EXPECT_EQ(more[1].presetValues[0], 1);
}

}  // namespace
}  // namespace staffsys::parts
