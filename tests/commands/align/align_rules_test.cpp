// The align command's rules that need no host: passages, combined extents,
// targets, followers, the classifier, the dynamics glyphs, option values and
// reference heights.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "commands/align/align_options.h"
#include "commands/align/alignment.h"
#include "commands/align/classifier.h"
#include "commands/align/dynamics_glyphs.h"
#include "commands/align/passages.h"
#include "commands/align/staff_geometry.h"
#include "framework/options/descriptor_blocks.h"
#include "host/records/layouts.h"
#include "tests/commands/align/align_fixture.h"

namespace {

using namespace commands::align;

// An object with an offset in memory that counts its writes.
class Dummy : public TExpression {
 public:
  // Stores the offset relative to the reference, so reference plus offset equals the absolute
  // height passed in. For example, absolute -170 with reference 0 gives offset -170. Because
  // `saved_` starts equal to the offset, a Dummy that is never moved has nothing to save.
  Dummy(int32_t absolute, int64_t key, bool isAbove = false, bool isFollower = false, int32_t reference = 0) {
    referenceHeight = reference;
    offset_ = saved_ = absolute - reference;
    sortKey = key;
    above = isAbove;
    follower = isFollower;
  }
  // Public so the classifier test can make a shape expression or give a chosen catalogue number.
  bool text = true;
  int32_t number = 1;
  int saves = 0;

  bool isTextExpression() const override { return text; }
  bool isShapeExpression() const override { return !text; }
  int32_t catalogueNumber() const override { return number; }
  int32_t verticalOffset() const override { return offset_; }
  void setVerticalOffset(int32_t offset) override { offset_ = offset; }
  // Reports and counts a write only when the offset changed since the last save. Tests use `saves`
  // to prove that unmoved objects are not written.
  bool save() override {
    if (offset_ == saved_) return false;
    saved_ = offset_;
    ++saves;
    return true;
  }

 private:
  int32_t offset_ = 0;
  int32_t saved_ = 0;
};

// The cast holds because the adopted object is the Dummy just created. Reference is always 0 here,
// so the height given is also the stored offset.
Dummy& addDummy(TExpressions& list, int32_t absolute, int64_t key = 1000, bool above = false, bool follower = false) {
  return static_cast<Dummy&>(list.adopt(std::make_unique<Dummy>(absolute, key, above, follower)));
}

AlignOptions bothSides() {
  AlignOptions o;
  o.alignAbove = true;
  o.alignBelow = true;
  return o;
}

// --- passages

TEST(AlignPassages, EndAfterRunsOfMeasuresWithoutDynamics) {
  struct Case {
    const char* name;
    int32_t start, limit, restartAfter;
    std::set<int32_t> withDynamics;
    int32_t expected;
  };
  // In the first case measure 1 has dynamics and measures 2 to 5 are empty, so the fourth empty
  // measure, 5, ends the passage. Without dynamics the start measure also counts as empty: 1 to 3
  // give 3 with restart 3. When the count is not reached before the limit, the limit is returned,
  // as with 6..7 giving 7.
  const Case cases[] = {
      {"five empty measures with restart 4 end the passage at the fourth", 1, 7, 4, {1, 7}, 5},
      {"a passage shorter than the restart count is not scanned", 6, 7, 4, {7}, 7},
      {"dynamics reset the count", 1, 10, 3, {1, 3, 5, 7, 9}, 10},
      {"the passage's last measure is not scanned", 1, 4, 4, {}, 4},
      {"three empty measures with restart 3", 1, 4, 3, {}, 3},
      {"restart 1 ends at the first empty measure", 1, 5, 1, {1}, 2},
      {"a restart count below 1 counts as 1", 1, 5, 0, {1}, 2},
  };
  // Names the case in any failure message from the loop.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(passageEnd(c.start, c.limit, c.restartAfter, [&](int32_t m) { return c.withDynamics.count(m) > 0; }),
              c.expected);
  }
}

// --- combined extents

TEST(AlignExtents, CombineTheSelectedListsOrTheFirstWithData) {
  struct Case {
    const char* name;
    bool considerNotes, considerMeasures, considerIfNoNotes, considerHairpins;
    std::vector<int32_t> notes, measures, shapes;  // heights below the staff
    int32_t count, minimum, maximum, average;
  };
  // The averages are those of the lists taken. For example, -200 and -230 give -215 when measure
  // expressions stand in, and three lists give -200 from -170, -200 and -230.
  const Case cases[] = {
      {"notes and hairpins by default", true, false, true, true, {-170}, {-200}, {-230}, 2, -230, -170, -200},
      {"measure expressions stand in for missing note expressions", true, false, true, true, {}, {-200}, {-230},
       2, -230, -200, -215},
      {"measure expressions asked for", true, true, false, true, {-170}, {-200}, {-230}, 3, -230, -170, -200},
      {"nothing selected: the first list with data", false, false, false, false, {-170}, {-200}, {-230},
       1, -170, -170, -170},
      {"nothing selected and no notes: measure expressions", false, false, false, false, {}, {-200}, {-230},
       1, -200, -200, -200},
      {"only hairpins selected", false, false, false, true, {-170}, {-200}, {-230, -250}, 2, -250, -230, -240},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TExpressions notes, measures, shapes;
    for (int32_t h : c.notes) addDummy(notes, h);
    for (int32_t h : c.measures) addDummy(measures, h);
    for (int32_t h : c.shapes) addDummy(shapes, h);
    AlignOptions o;
    o.considerNoteAttached = c.considerNotes;
    o.considerMeasureAttached = c.considerMeasures;
    o.considerMeasureAttachedIfNoNoteAttached = c.considerIfNoNotes;
    o.considerHairpins = c.considerHairpins;
    const Extents combined = combineExtents(notes, measures, shapes, o);
    // Both passes add a selected list, so counts double; minimum, maximum and average do not change.
    EXPECT_GE(combined.below.count, c.count);
    EXPECT_EQ(combined.below.minimum, c.minimum);
    EXPECT_EQ(combined.below.maximum, c.maximum);
    EXPECT_EQ(combined.below.average(), c.average);
    // Every Dummy here is made below the staff, so nothing may reach the above side.
    EXPECT_TRUE(combined.above.empty());
  }
}

// --- targets

TEST(AlignTargets, ModesSidesAndCollisionAvoidance) {
  struct Case {
    const char* name;
    AlignMode mode;
    int32_t move;
    bool avoidCollisions;
    bool above;
    std::vector<int32_t> heights;
    int32_t bottomLineSpace;  // -4: a normal staff
    int32_t expected;
  };
  // Set values follow 24 times the bottom line space minus 60: -4 gives -156, -5 gives -180 and -2
  // gives -108. The truncated average of -170 and -171 is -170. Moving nearest (-170) up by 30
  // would give -140; with collision avoidance it is held at -156. Above, the average 10 of 5 and
  // 15 is raised to 20. Without collision avoidance, the set value -156 is used even for an above
  // object.
  const Case cases[] = {
      {"below, nearest", AlignMode::ToNearest, 0, true, false, {-170, -200}, -4, -170},
      {"below, farthest", AlignMode::ToFarthest, 0, true, false, {-170, -200}, -4, -200},
      {"below, average", AlignMode::ToAverage, 0, true, false, {-170, -200}, -4, -185},
      {"below, average truncates", AlignMode::ToAverage, 0, false, false, {-170, -171}, -4, -170},
      {"below, set value", AlignMode::ToValue, 0, true, false, {-170, -200}, -4, -156},
      {"below, set value on a staff whose bottom line is a space lower", AlignMode::ToValue, 0, true, false, {-170}, -5, -180},
      {"below, set value on a one-line staff", AlignMode::ToValue, 0, true, false, {-170}, -2, -108},
      {"below, moved down", AlignMode::ToNearest, -10, true, false, {-170, -200}, -4, -180},
      {"below, moved up into the staff is held at D", AlignMode::ToNearest, 30, true, false, {-170, -200}, -4, -156},
      {"below, moved up without collision avoidance", AlignMode::ToNearest, 30, false, false, {-170, -200}, -4, -140},
      {"above, nearest", AlignMode::ToNearest, 0, true, true, {30, 60}, -4, 30},
      {"above, farthest", AlignMode::ToFarthest, 0, true, true, {30, 60}, -4, 60},
      {"above, average", AlignMode::ToAverage, 0, true, true, {30, 60}, -4, 45},
      {"above, average of 10 is raised to 20", AlignMode::ToAverage, 0, true, true, {5, 15}, -4, 20},
      {"above, set value raised clear of the staff", AlignMode::ToValue, 0, true, true, {30}, -4, 20},
      {"above, set value without collision avoidance", AlignMode::ToValue, 0, false, true, {30}, -4, -156},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TExpressions notes, measures, shapes;
    std::vector<Dummy*> objects;
    for (int32_t h : c.heights) objects.push_back(&addDummy(notes, h, 1000, c.above));
    AlignOptions o = bothSides();
    o.align = c.mode;
    o.moveVertically = c.move;
    o.avoidCollisions = c.avoidCollisions;
    StaffInfo staff;
    staff.bottomLineSpace = c.bottomLineSpace;
    // The default below height for the case's staff is what ToValue aligns to.
    alignPassage(notes, measures, shapes, o, defaultBelowHeight(staff));
    // Every object on the aligned side ends at the same target height.
    for (Dummy* d : objects) EXPECT_EQ(d->absoluteHeight(), c.expected);
  }
}

TEST(AlignTargets, ASideThatIsNotAlignedStaysAndCountsNoMovement) {
  TExpressions notes, measures, shapes;
  // The above object sits in the shapes list while the default options align below only, so it
  // must not be written.
  Dummy& aboveObject = addDummy(shapes, 40, 1000, true);
  Dummy& belowObject = addDummy(notes, -200, 1000, false);
  AlignOptions o;  // below only
  o.align = AlignMode::ToValue;
  alignPassage(notes, measures, shapes, o, defaultBelowHeight(StaffInfo{}));
  EXPECT_EQ(aboveObject.absoluteHeight(), 40);
  EXPECT_EQ(aboveObject.saves, 0);
  // -156 is the default below height of a normal staff.
  EXPECT_EQ(belowObject.absoluteHeight(), -156);
}

TEST(AlignTargets, StraightenOnlyMovesNoExpression) {
  TExpressions notes, measures, shapes;
  Dummy& a = addDummy(notes, -170);
  Dummy& b = addDummy(notes, -200);
  AlignOptions o;
  o.straightenSmartShapesOnly = true;
  // With straighten-only, expressions are neither moved nor saved.
  alignPassage(notes, measures, shapes, o, defaultBelowHeight(StaffInfo{}));
  EXPECT_EQ(a.absoluteHeight(), -170);
  EXPECT_EQ(b.absoluteHeight(), -200);
  EXPECT_EQ(a.saves + b.saves, 0);
}

// --- followers

TEST(AlignFollowers, MoveWithTheNearestAlignedObject) {
  // Leaders are aligned to the set value (-156), so each one's movement is -156
  // minus its height; a row gives (sort key, movement).
  struct Leader {
    int64_t key;
    int32_t movement;
  };
  struct Case {
    const char* name;
    std::vector<Leader> notes, measures, shapes;
    int64_t followerKey;
    int32_t expectedShift;
  };
  // Distances are measured by sort key. With leaders at 1000 and 1500, a follower at 1375 is 125
  // from 1500 and takes its +10. At 1250 both are 250 away and the earlier, -10, wins. On ties
  // note-attached beats measure-attached, which beats smart shapes; otherwise the nearer leader
  // wins from any list.
  const Case cases[] = {
      {"the nearer of two", {{1000, -10}, {1500, 10}}, {}, {}, 1375, 10},
      {"equal distance: the earlier in the list", {{1000, -10}, {1500, 10}}, {}, {}, 1250, -10},
      {"equal distance: note-attached before measure-attached", {{1000, -10}}, {{1200, 7}}, {}, 1100, -10},
      {"a nearer measure expression wins", {{1000, -10}}, {{1150, 7}}, {}, 1100, 7},
      {"equal distance: measure-attached before smart shapes", {}, {{1000, 7}}, {{1200, 3}}, 1100, 7},
      {"a nearer smart shape wins", {{1000, -10}}, {}, {{1120, 3}}, 1100, 3},
      {"no aligned object: the follower stays", {}, {}, {}, 1100, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TExpressions notes, measures, shapes;
    // Placing each leader at -156 minus its movement makes alignment to -156 shift it by exactly
    // that movement.
    for (const Leader& l : c.notes) addDummy(notes, -156 - l.movement, l.key);
    for (const Leader& l : c.measures) addDummy(measures, -156 - l.movement, l.key);
    for (const Leader& l : c.shapes) addDummy(shapes, -156 - l.movement, l.key);
    // The follower is added to the measure list last, at -120, so its final height is -120 plus
    // the shift it inherits.
    Dummy& follower = addDummy(measures, -120, c.followerKey, false, true);
    AlignOptions o;
    o.align = AlignMode::ToValue;
    const AlignmentCounts counts = alignPassage(notes, measures, shapes, o, defaultBelowHeight(StaffInfo{}));
    EXPECT_EQ(follower.absoluteHeight(), -120 + c.expectedShift);
    EXPECT_EQ(follower.saves, c.expectedShift != 0 ? 1 : 0) << "a follower that did not move is not written";
    // The count of moved followers equals the writes made to the one follower: 1 if it moved, 0 if
    // not.
    EXPECT_EQ(counts.followers, follower.saves);
  }
}

TEST(AlignFollowers, StayWhenTheOptionsSaySo) {
  // Covers adjust-others off with straighten-only off, and adjust-others on with straighten-only
  // on. Neither may move the follower.
  for (bool straightenOnly : {false, true}) {
    TExpressions notes, measures, shapes;
    addDummy(notes, -170, 1000);
    Dummy& follower = addDummy(notes, -120, 1100, false, true);
    AlignOptions o;
    o.align = AlignMode::ToValue;
    o.adjustOtherExpressions = straightenOnly;  // off, or on together with straighten-only
    o.straightenSmartShapesOnly = straightenOnly;
    alignPassage(notes, measures, shapes, o, defaultBelowHeight(StaffInfo{}));
    EXPECT_EQ(follower.absoluteHeight(), -120) << "straighten only: " << straightenOnly;
  }
}

// --- classifier

TEST(AlignClassifier, TakesDynamicsAndLetsOtherTextFollow) {
  enum class Outcome { Dropped, Leader, Follower };
  struct Case {
    const char* name;
    std::string text;
    bool dynamic, musicFont, isText;
    int32_t catalogueNumber;  // 0: the row's own number
    int32_t height;
    void (*tweak)(AlignOptions&);
    Outcome outcome;
    bool above;
  };
  auto none = [](AlignOptions&) {};
  // The height separates sides: -150 is below, 0 (the top line) counts as above, and 40 counts as
  // below once sides are not aligned separately. "cresc.", "dim." and words containing
  // "diminuendo" in a text font lead. Other text follows only while other expressions are
  // adjusted.
  const Case cases[] = {
      {"a dynamic in a music font", "p", true, true, true, 0, -150, none, Outcome::Leader, false},
      {"cresc. in a text font", "cresc.", false, false, true, 0, -150, none, Outcome::Leader, false},
      {"dim. in a text font", "dim.", false, false, true, 0, -150, none, Outcome::Leader, false},
      {"diminuendo in a text font", "poco diminuendo", false, false, true, 0, -150, none, Outcome::Leader, false},
      {"a tempo mark in a text font follows", "Allegro", false, false, true, 0, -150, none, Outcome::Follower, false},
      {"a tempo mark without adjusting others", "Allegro", false, false, true, 0, -150,
       [](AlignOptions& o) { o.adjustOtherExpressions = false; }, Outcome::Dropped, false},
      {"a music symbol that is no dynamic", "U", false, true, true, 0, -150, none, Outcome::Dropped, false},
      {"any text when not only dynamics", "Allegro", false, false, true, 0, -150,
       [](AlignOptions& o) { o.onlyDynamicTextExpressions = false; }, Outcome::Leader, false},
      {"a catalogue number beyond the catalogue", "p", true, true, true, 99, -150, none, Outcome::Dropped, false},
      {"catalogue number 0", "p", true, true, true, -1, -150, none, Outcome::Dropped, false},
      {"a shape expression", "", false, false, false, 0, -150, none, Outcome::Leader, false},
      {"a shape expression when shapes are off", "", false, false, false, 0, -150,
       [](AlignOptions& o) { o.shapeExpressions = false; }, Outcome::Dropped, false},
      {"a text expression when texts are off", "p", true, true, true, 0, -150,
       [](AlignOptions& o) { o.textExpressions = false; }, Outcome::Dropped, false},
      {"on the top line counts as above, which is off", "p", true, true, true, 0, 0, none, Outcome::Dropped, false},
      {"above when above is on", "p", true, true, true, 0, 0, [](AlignOptions& o) { o.alignAbove = true; },
       Outcome::Leader, true},
      {"without separate sides everything is below", "p", true, true, true, 0, 40,
       [](AlignOptions& o) {
         o.alignAbove = true;
         o.alignSeparately = false;
       },
       Outcome::Leader, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    aligntest::TableDefinitions definitions;
    // A first row "x" makes the case's own row number 2, so catalogue number 1 names a different,
    // non-dynamic row.
    definitions.add("x", false, false);
    const int32_t own = definitions.add(c.text, c.dynamic, c.musicFont);
    auto object = std::make_unique<Dummy>(c.height, 0);
    object->text = c.isText;
    // A catalogue number of -1 in the table stands for catalogue number 0 on the object.
    object->number = c.catalogueNumber == 0 ? own : c.catalogueNumber == -1 ? 0 : c.catalogueNumber;
    object->measure = 3;
    object->horizontalPosition = 1024;
    AlignOptions o;
    c.tweak(o);
    TExpressions list;
    TExpression* taken = classify(std::move(object), list, o, definitions, 4096);
    if (c.outcome == Outcome::Dropped) {
      EXPECT_EQ(taken, nullptr);
      EXPECT_TRUE(list.empty());
      continue;
    }
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->follower, c.outcome == Outcome::Follower);
    EXPECT_EQ(taken->above, c.above);
    // The same key is expected for every taken object from measure 3, position 1024 and the 4096
    // passed to `classify`, whatever its side or role.
    EXPECT_EQ(taken->sortKey, 3250);
    // Only leaders add to their side's extents; a follower is taken but counts nothing.
    EXPECT_EQ(list.extents().side(c.above).count, c.outcome == Outcome::Leader ? 1 : 0);
  }
}

// --- dynamics glyphs

TEST(AlignDynamicsGlyphs, RecogniseDynamicsTexts) {
  struct Case {
    std::string text;
    std::string font;
    bool dynamic;
  };
  // The same text can differ by font: "n" is a dynamic in Toccata but not in Maestro. "sfz" is
  // recognised even in a text font, and empty text never is.
  const Case cases[] = {
      {"p", "Maestro", true},       {"mf", "Maestro", true},       {"\xB9", "Maestro", true},
      {"\x96", "Petrucci", true},   {"n", "Toccata", true},        {"n", "Maestro", false},
      {"nn", "Toccata", false},     {"Allegro", "Times", false},  {"U", "Maestro", false},
      {"", "Maestro", false},       {"sfz", "Times", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(isDynamicsGlyphText(c.text, c.font), c.dynamic) << "'" << c.text << "' in " << c.font;
  EXPECT_TRUE(namesGradualDynamic("cresc."));
  EXPECT_TRUE(namesGradualDynamic("molto diminuendo"));
  // Without its full stop "dim" is not taken as a gradual dynamic, unlike "dim." in the classifier
  // cases.
  EXPECT_FALSE(namesGradualDynamic("dim"));
}

// --- option values

options::OptionValues defaultValues() {
  // Fills each of the block's options with its first preset value. Text is set only where the
  // descriptor has a default text, and otherwise left as constructed.
  options::OptionValues values;
  const options::DescriptorBlock& block = options::descriptorBlock(29);
  for (int i = 0; i < options::kOptionsPerBlock; ++i) {
    values[size_t(i)].value = block[size_t(i)].presetValue(options::kFirstPreset);
    if (block[size_t(i)].defaultText) values[size_t(i)].text = block[size_t(i)].defaultText;
  }
  return values;
}

TEST(AlignOptionValues, DefaultsOfTheBlockAreTheFieldDefaults) {
  // Reading the block's own defaults must give the same fields as a default-constructed
  // AlignOptions.
  const AlignOptions read = alignOptionsFrom(defaultValues());
  const AlignOptions plain;
  EXPECT_EQ(read.textExpressions, plain.textExpressions);
  EXPECT_EQ(read.customSmartShapes, plain.customSmartShapes);
  EXPECT_EQ(read.align, plain.align);
  EXPECT_EQ(read.alignAbove, plain.alignAbove);
  EXPECT_EQ(read.considerMeasureAttached, plain.considerMeasureAttached);
  EXPECT_EQ(read.restartAfterMeasures, plain.restartAfterMeasures);
  EXPECT_EQ(read.horizontalOffset, plain.horizontalOffset);
  EXPECT_EQ(read.maxHorizontalDistance, plain.maxHorizontalDistance);
  EXPECT_EQ(read.adjustNearbyExpressions, plain.adjustNearbyExpressions);
}

TEST(AlignOptionValues, StoredValuesOutOfRangeAreBroughtIn) {
  options::OptionValues values = defaultValues();
  values[4].value = -900;   // move vertically: -500..500
  values[5].value = 9;      // no such alignment choice
  values[17].value = 0;     // restart: 1..10000
  values[18].text = "Jazz,Broadway";
  values[24].value = 5000;  // 0..1000
  // Out-of-range numbers are clamped to the nearest bound: -900 becomes -500, 0 becomes 1 and 5000
  // becomes 1000. The unknown alignment choice 9 reads as ToAverage, and the font list text passes
  // through unchanged.
  const AlignOptions o = alignOptionsFrom(values);
  EXPECT_EQ(o.moveVertically, -500);
  EXPECT_EQ(o.align, AlignMode::ToAverage);
  EXPECT_EQ(o.restartAfterMeasures, 1);
  EXPECT_EQ(o.additionalMusicFonts, "Jazz,Broadway");
  EXPECT_EQ(o.maxHorizontalDistance, 1000);
}

// --- reference heights

TEST(AlignStaffGeometry, ReferenceHeightOfEntries) {
  struct Case {
    const char* name;
    int16_t clef;
    int32_t key;
    std::vector<int16_t> displacements;  // none: a rest
    bool lowest;
    uint32_t lineMask;  // custom lines when not 0
    int32_t expected;
  };
  // Heights go 12 EVPU per step from middle C at -120 in treble clef. The chord's upper note at
  // step 4 gives -72, G major's tonic four steps up gives -72, and F major's three steps up gives
  // -84. Middle C in bass clef is 24, and a rest sits on the middle line at -48.
  const Case cases[] = {
      {"middle C in treble clef", 0, 0, {0}, false, 0, -120},
      {"highest note of a chord", 0, 0, {0, 4}, false, 0, -72},
      {"lowest note of a chord", 0, 0, {0, 4}, true, 0, -120},
      {"middle C in bass clef", 3, 0, {0}, false, 0, 24},
      {"tonic of G major", 0, 1, {0}, false, 0, -72},
      {"tonic of F major", 0, -1, {0}, false, 0, -84},
      {"a rest sits on the middle line", 0, 0, {}, false, 0, -48},
      {"a rest on a one-line staff sits on its line", 0, 0, {}, false, 0b100, -48},
      {"a rest on a three-line staff sits on its middle line", 0, 0, {}, false, 0b1110, -48},
      {"a rest on a three-line staff at the top of the usual five", 0, 0, {}, false, 0b111, -24},
      {"a rest on five lines a space lower", 0, 0, {}, false, 0b111110, -72},
      {"an unknown clef reads as treble", 77, 0, {0}, false, 0, -120},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    aligntest::Bytes entry(records::exentry::kSize);
    namespace ex = records::exentry;
    // A rest is an entry without the note flag and with no notes.
    ex::flags.set(entry.data(), c.displacements.empty() ? 0u : ex::kIsNote);
    ex::noteCount.set(entry.data(), uint8_t(c.displacements.size()));
    for (size_t i = 0; i < c.displacements.size(); ++i)
      records::exnote::displacement.set(entry.data() + ex::noteOffset(int(i)), c.displacements[i]);
    StaffInfo staff;
    staff.clef = c.clef;
    // Custom lines are switched on only for a non-zero mask, so the 0 rows use a normal staff.
    setLines(staff, c.lineMask != 0, c.lineMask);
    EXPECT_EQ(entryReferenceHeight(entry.data(), c.lowest, c.key, staff), c.expected);
  }
}

TEST(AlignStaffGeometry, TopLineStepOfCustomLines) {
  // Without custom lines the mask is ignored. In the custom cases the step is minus the index of
  // the lowest set bit: 0b1111100 gives -2.
  EXPECT_EQ(topLineStep(false, 0b1000), 0);
  EXPECT_EQ(topLineStep(true, 0b11111), 0);
  EXPECT_EQ(topLineStep(true, 0b1111100), -2);
  EXPECT_EQ(topLineStep(true, 0), 0) << "an empty mask counts as a normal staff";
}

// The line mask has a bit per line, a staff space (24 EVPU) apart: the top line
// lies 24 x T below the usual one, a rest sits halfway between the top and bottom
// lines, and D is 60 under the bottom line.
TEST(AlignStaffGeometry, HeightsFollowTheStaffsOwnLines) {
  struct Case {
    const char* name;
    bool customLines;
    uint32_t lineMask;
    int32_t topLine, middle, defaultBelow, hairpin;  // EVPU; the hairpin with adjustment 0
  };
  // Each default-below value is the bottom line minus 60. The three lines around the middle lie at
  // -24, -48 and -72, giving -132; one line at -48 gives -108. The hairpin reference lies 12 below
  // the top line: -12 for a top line at 0 and -60 for one at -48.
  const Case cases[] = {
      {"normal staff", false, 0, 0, -48, -156, -12},
      {"five custom lines where the usual ones are", true, 0b11111, 0, -48, -156, -12},
      {"one line on the usual middle line", true, 0b100, -48, -48, -108, -60},
      {"three lines around the usual middle line", true, 0b1110, -24, -48, -132, -36},
      {"three lines from the usual top line", true, 0b111, 0, -24, -108, -12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StaffInfo staff;
    setLines(staff, c.customLines, c.lineMask);
    // Top-line steps are whole spaces of 24 EVPU, while middle-line steps are half spaces.
    EXPECT_EQ(kEvpuPerSpace * staff.topLineStep, c.topLine);
    EXPECT_EQ(kEvpuPerStep * staff.middleLineStep, c.middle);
    EXPECT_EQ(defaultBelowHeight(staff), c.defaultBelow);
    EXPECT_EQ(hairpinReferenceHeight(staff.topLineStep, 0), c.hairpin);
  }
}

}  // namespace
