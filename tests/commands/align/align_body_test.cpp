// The align body on small scores in the replacement host: which records a run
// changes, for each kind of object, host version and option that matters.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "commands/align/align_body.h"
#include "host/records/layouts.h"
#include "tests/commands/align/align_fixture.h"

namespace {

using namespace aligntest;
using commands::align::AlignMode;
using simhost::dotted;
using simhost::kEighth;
using simhost::kHalf;
using simhost::kQuarter;
using Form = simhost::SimHost::RecordForm;
namespace ex = records::exentry;
namespace ne = records::note_expression;
namespace me = records::measure_expression;
namespace ss = records::smart_shape;
namespace msg = commands::align::messages;

// Flag set on every text expression record built in the articulation conversion cases.
constexpr uint16_t kText = ne::kTextExpression;

// Catalogue numbers of the definitions every score here has.
struct Definitions {
  int16_t p, mf, f, cresc, allegro;
};

// Adds the three dynamics, with both flags true, and the two text marks cresc. and Allegro in
// Times New Roman. It then sets font 1 to Maestro, so every score built here has the same
// catalogue.
Definitions addDefinitions(TableDefinitions& d) {
  Definitions n{};
  n.p = int16_t(d.add("p", true, true));
  n.mf = int16_t(d.add("mf", true, true));
  n.f = int16_t(d.add("f", true, true));
  n.cresc = int16_t(d.add("cresc.", false, false, "Times New Roman"));
  n.allegro = int16_t(d.add("Allegro", false, false, "Times New Roman"));
  d.fonts[1] = "Maestro";
  return n;
}

// A score of one treble staff and `measures` measures of 4/4, for the host of that year.
struct OneStaff {
  // Defaults to the 2003 host with one measure. Definitions are added after the staff and
  // measures, so every test can use defs straight away.
  explicit OneStaff(int32_t year = 2003, int32_t measures = 1) : score(year) {
    score.staff(1);
    score.build.measures(measures);
    defs = addDefinitions(score.definitions);
  }
  // The next note of staff 1 in the measure (after those already there); returns its entry number.
  int32_t note(int32_t measure, simhost::Pitch pitch, int32_t duration = kQuarter) {
    // Appends to voice 1 of staff 1 in that measure, so successive calls lay notes end to end;
    // each quarter adds 1024 to the position, e.g. three quarters start at 0, 1024 and 2048.
    return score.build.voice(1, measure).note(duration, pitch).lastEntry();
  }
  void expression(int32_t entry, int16_t definition, int16_t horizontal, int16_t vertical) {
    score.build.noteExpression(entry, definition, horizontal, vertical);
  }
  AlignScore score;
  Definitions defs{};
};

// Builds the map of expected record changes; a row with nullopt stands for a record that is
// deleted.
Changes expected(std::initializer_list<std::pair<const RecordKey, std::optional<Bytes>>> rows) { return Changes(rows); }

// --- note-attached expressions

TEST(AlignBody, NoteAttachedDynamicsEndAtTheTargetOfTheMode) {
  struct Case {
    const char* name;
    AlignMode mode;
    int32_t move;
    bool avoidCollisions;
    // Vertical offsets after the run. The average mode traces as (-170-180-196)/3 = -182, and -182
    // minus each reference gives -62, -110 and -146. Nearest ends at -170, farthest at -196, set
    // value at -156.
    int16_t v1, v2, v3;  // vertical offsets afterwards
  };
  // Absolute heights -170, -180, -196 over notes whose reference heights are -120, -72, -36.
  const Case cases[] = {
      {"average", AlignMode::ToAverage, 0, true, -62, -110, -146},
      {"average and moved down", AlignMode::ToAverage, -6, true, -68, -116, -152},
      {"nearest", AlignMode::ToNearest, 0, true, -50, -98, -134},
      {"farthest", AlignMode::ToFarthest, 0, true, -76, -124, -160},
      {"set value", AlignMode::ToValue, 0, true, -36, -84, -120},
      {"moved into the staff is held at D", AlignMode::ToNearest, 30, true, -36, -84, -120},
      {"moved up without collision avoidance", AlignMode::ToNearest, 30, false, -20, -68, -104},
  };
  // Each case builds a fresh score, so no change from one mode leaks into the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OneStaff s;
    const int32_t e1 = s.note(1, 0);  // at 0
    const int32_t e2 = s.note(1, 4);  // at 1024
    const int32_t e3 = s.note(1, 7);  // at 2048
    s.expression(e1, s.defs.p, 0, -50);
    s.expression(e2, s.defs.mf, 0, -108);
    s.expression(e3, s.defs.f, 0, -160);
    AlignOptions o;
    o.align = c.mode;
    o.moveVertically = c.move;
    o.avoidCollisions = c.avoidCollisions;
    const AlignResult result = s.score.run(o, 1, 1, 1, 1);

    Changes want;
    // A record is only expected when its offset moves, so a dynamic already at the target produces
    // no change row.
    auto expect = [&](int32_t entry, int32_t definition, int16_t before, int16_t after) {
      if (before != after) want[key("edED", entry, 0)] = noteExpressionRecord(int16_t(definition), 0, after);
    };
    expect(e1, s.defs.p, -50, c.v1);
    expect(e2, s.defs.mf, -108, c.v2);
    expect(e3, s.defs.f, -160, c.v3);
    EXPECT_EQ(s.score.changes(), want);
    EXPECT_TRUE(result.success);
    // expressionsAligned counts only the records actually changed, which is why it is compared
    // with the size of want.
    EXPECT_EQ(result.expressionsAligned, int32_t(want.size()));
  }
}

// Only the two dynamics above the staff are aligned, to their mean absolute height of (30+50)/2 =
// 40. That gives 40+120 = 160 and 40+72 = 112, and the result is the same whether or not the sides
// are aligned separately.
TEST(AlignBody, AboveAloneIsAlignedAsWithSeparateSides) {
  for (bool separately : {false, true}) {
    SCOPED_TRACE(separately ? "separately on" : "separately off");
    OneStaff s;
    const int32_t e1 = s.note(1, 0);
    const int32_t e2 = s.note(1, 4);
    const int32_t e3 = s.note(1, 7);
    // Offsets are relative to the note's reference height, so 150 over -120 is an absolute 30.
    s.expression(e1, s.defs.p, 0, 150);   // 30 above the top line
    s.expression(e2, s.defs.mf, 0, 122);  // 50 above
    s.expression(e3, s.defs.f, 0, -164);  // below, not aligned
    AlignOptions o;
    o.alignSeparately = separately;
    o.alignBelow = false;
    o.alignAbove = true;
    s.score.run(o, 1, 1, 1, 1);
    EXPECT_EQ(s.score.changes(), expected({
                                     {key("edED", e1, 0), noteExpressionRecord(s.defs.p, 0, 160)},
                                     {key("edED", e2, 0), noteExpressionRecord(s.defs.mf, 0, 112)},
                                 }));
  }
}

// p at -170 and cresc. at -190 meet at -180, giving offsets of -60. The Allegro, nearer the
// cresc., follows it by the same +10, from 0 to 10.
TEST(AlignBody, CrescInATextFontIsAlignedAndATempoMarkFollows) {
  OneStaff s;
  const int32_t e1 = s.note(1, 0, dotted(kQuarter));  // at 0
  const int32_t e3 = s.note(1, 0, kEighth);           // at 1536
  const int32_t e2 = s.note(1, 0);                    // at 2048
  s.expression(e1, s.defs.p, 0, -50);      // -170
  s.expression(e2, s.defs.cresc, 0, -70);  // -190
  s.expression(e3, s.defs.allegro, 0, 0);  // -120, nearer to the cresc.
  // Default options align below the staff with collision avoidance on; followersMoved counts the
  // one tempo mark carried along.
  const AlignResult result = s.score.run(AlignOptions{}, 1, 1, 1, 1);
  EXPECT_EQ(s.score.changes(), expected({
                                   {key("edED", e1, 0), noteExpressionRecord(s.defs.p, 0, -60)},
                                   {key("edED", e2, 0), noteExpressionRecord(s.defs.cresc, 0, -60)},
                                   {key("edED", e3, 0), noteExpressionRecord(s.defs.allegro, 0, 10)},
                               }));
  EXPECT_EQ(result.followersMoved, 1);
}

// Measures 2 to 6 hold no dynamics. With restartAfterMeasures 4 those five empty measures break
// the passage, so the lone p keeps -50 and the two dynamics in measure 7 average (-180-200)/2 =
// -190, i.e. -70.
TEST(AlignBody, MeasuresWithoutDynamicsRestartTheAlignment) {
  struct Case {
    const char* name;
    int32_t restartAfter;
    int16_t v1, v2, v3;
  };
  // With restart 10 all three form one passage: (-170-180-200)/3 is about -183, which ends as -63
  // over the -120 reference.
  const Case cases[] = {
      {"five empty measures with restart 4: the last dynamics are aligned among themselves", 4, -50, -70, -70},
      {"restart 10: one passage", 10, -63, -63, -63},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Seven measures give the five-measure gap between the note in measure 1 and the two in
    // measure 7.
    OneStaff s(2003, 7);
    const int32_t e1 = s.note(1, 0);
    const int32_t e2 = s.note(7, 0, kHalf);  // at 0
    const int32_t e3 = s.note(7, 0);         // at 2048
    s.expression(e1, s.defs.p, 0, -50);   // -170
    s.expression(e2, s.defs.mf, 0, -60);  // -180
    s.expression(e3, s.defs.f, 0, -80);   // -200
    AlignOptions o;
    o.restartAfterMeasures = c.restartAfter;
    s.score.run(o, 1, 1, 1, 7);
    Changes want;
    // The first dynamic only gets a row when its case moves it.
    if (c.v1 != -50) want[key("edED", e1, 0)] = noteExpressionRecord(s.defs.p, 0, c.v1);
    want[key("edED", e2, 0)] = noteExpressionRecord(s.defs.mf, 0, c.v2);
    want[key("edED", e3, 0)] = noteExpressionRecord(s.defs.f, 0, c.v3);
    EXPECT_EQ(s.score.changes(), want);
  }
}

// Absolute heights of 5 and 15 above average to 10; the run then raises that to 20, so both
// offsets become 20+120 = 140.
TEST(AlignBody, AverageTenAboveTheStaffIsRaisedToTwenty) {
  OneStaff s;
  const int32_t e1 = s.note(1, 0, kHalf);
  const int32_t e2 = s.note(1, 0);
  s.expression(e1, s.defs.p, 0, 125);   // 5 above
  s.expression(e2, s.defs.mf, 0, 135);  // 15 above
  AlignOptions o;
  o.alignAbove = true;
  s.score.run(o, 1, 1, 1, 1);
  EXPECT_EQ(s.score.changes(), expected({
                                   {key("edED", e1, 0), noteExpressionRecord(s.defs.p, 0, 140)},
                                   {key("edED", e2, 0), noteExpressionRecord(s.defs.mf, 0, 140)},
                               }));
}

// --- horizontal pull of short dynamics

TEST(AlignBody, ShortDynamicsArePulledToTheirNoteWhenNearEnough) {
  // Offsets before and after the horizontal pull; the note's own target is -14, so the cases probe
  // 60 and 80 to the right and 70 and 71 to the left.
  struct Case {
    const char* name;
    bool cresc;
    int16_t before, after;
  };
  // The pull reaches 60 to the right but not 80, and exactly 70 to the left but not 71; the cresc.
  // is a long text and is never pulled.
  const Case cases[] = {
      {"60 right of -14", false, 46, -14},
      {"80 right of -14 stays", false, 66, 66},
      {"70 left of -14", false, -84, -14},
      {"71 left of -14 stays", false, -85, -85},
      {"a long text is no short dynamic", true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OneStaff s;
    const int32_t e1 = s.note(1, 0);
    const int16_t definition = c.cresc ? s.defs.cresc : s.defs.p;
    s.expression(e1, definition, c.before, -50);
    AlignOptions o;
    o.alignShortDynamicsHorizontally = true;
    const AlignResult result = s.score.run(o, 1, 1, 1, 1);
    Changes want;
    // A dynamic that stays gives no change and a moved-horizontally count of 0.
    if (c.before != c.after) want[key("edED", e1, 0)] = noteExpressionRecord(definition, c.after, -50);
    EXPECT_EQ(s.score.changes(), want);
    EXPECT_EQ(result.expressionsMovedHorizontally, c.before != c.after ? 1 : 0);
  }
}

// The p at 46 is pulled to -14, a move of -60. The Allegro at 10 moves by the same -60 to -50 only
// when its height is within reach of the p's -50 and the nearby option is on.
TEST(AlignBody, NearbyExpressionsOfTheEntryMoveWithAPulledDynamic) {
  struct Case {
    const char* name;
    int16_t tempoVertical;
    bool adjustNearby;
    int16_t tempoAfter;
  };
  // -40 is 10 away from the p's -50 and counts as near; -30 is 20 away and does not.
  const Case cases[] = {
      {"near: moved by the same amount", -40, true, -50},
      {"20 EVPU higher is not near", -30, true, 10},
      {"adjusting nearby expressions off", -40, false, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OneStaff s;
    const int32_t e1 = s.note(1, 0);
    s.expression(e1, s.defs.p, 46, -50);
    s.expression(e1, s.defs.allegro, 10, c.tempoVertical);
    AlignOptions o;
    o.alignShortDynamicsHorizontally = true;
    o.adjustNearbyExpressions = c.adjustNearby;
    s.score.run(o, 1, 1, 1, 1);
    // The pulled p is always expected; the Allegro is added only if its case moves it, and keeps
    // its vertical offset.
    Changes want{{key("edED", e1, 0), noteExpressionRecord(s.defs.p, -14, -50)}};
    if (c.tempoAfter != 10)
      want[key("edED", e1, 1)] = noteExpressionRecord(s.defs.allegro, c.tempoAfter, c.tempoVertical);
    EXPECT_EQ(s.score.changes(), want);
  }
}

// --- articulation dynamics

struct ArticulationScore : OneStaff {
  // One half note with the articulations flag set, plus four articulation definitions: an accent,
  // a p, an f and a p drawn as a shape.
  explicit ArticulationScore(int32_t year) : OneStaff(year) {
    entry = note(1, 7, kHalf);
    // The entry flag must be set by hand, since the articulation records are added directly rather
    // than through the builder.
    score.editEntry(entry, [](uint8_t* e) { ex::flags.set(e, ex::flags.get(e) | ex::kHasArticulations); });
    score.put(records::articulation_definition::kTag, kAccent, 0, articulationDefinitionRecord('>', 1, 24, 0, 0, 0));
    score.put(records::articulation_definition::kTag, kPiano, 0, articulationDefinitionRecord('p', 1, 24, 0, 3, 0));
    score.put(records::articulation_definition::kTag, kForte, 0, articulationDefinitionRecord('f', 1, 20, 0, 3, -10));
    score.put(records::articulation_definition::kTag, kPianoShape, 0,
              articulationDefinitionRecord('p', 1, 24, 0, 3, 0, records::articulation_definition::kDrawnAsShape));
  }
  // Puts one articulation record per definition at increasing index on the single entry; accents
  // get 0 as the second argument and the others 5.
  void articulations(const std::vector<int16_t>& definitions) {
    for (size_t i = 0; i < definitions.size(); ++i)
      score.put(records::articulation::kTag, entry, int32_t(i),
                articulationRecord(definitions[i], definitions[i] == kAccent ? 0 : 5, 10));
  }
  // Definition numbers used as the keys of the articulation definition records.
  static constexpr int16_t kAccent = 5, kPiano = 6, kForte = 7, kPianoShape = 8;
  int32_t entry = 0;
};

// Before 2009 a dynamic articulation turns into a note-attached text expression and its
// articulation record goes away. Remaining articulations close up to lower indices, and the entry
// flags end up telling whether expressions and articulations remain.
TEST(AlignBody, ArticulationDynamicsBecomeNoteAttachedExpressionsBefore2009) {
  using A = ArticulationScore;
  struct Case {
    const char* name;
    std::vector<int16_t> articulations;
    Changes (*want)(int32_t entry);
    int32_t converted;
    bool articulationsLeft;
  };
  // The forte case leaves no articulation, so its entry loses the articulations flag; the
  // shape-drawn p is never converted and nothing changes.
  const Case cases[] = {
      {"after an accent", {A::kAccent, A::kPiano},
       [](int32_t e) {
         return expected({{key("edED", e, 0), noteExpressionRecord(1, 8, -110, kText | ne::kPlacedAbove)},
                          {key("edAR", e, 1), std::nullopt}});
       },
       1, true},
      {"before an accent, which closes up", {A::kPiano, A::kAccent},
       [](int32_t e) {
         return expected({{key("edED", e, 0), noteExpressionRecord(1, 8, -110, kText | ne::kPlacedAbove)},
                          {key("edAR", e, 0), articulationRecord(A::kAccent, 0, 10)},
                          {key("edAR", e, 1), std::nullopt}});
       },
       1, true},
      {"a forte below the note gets a new definition", {A::kForte},
       [](int32_t e) {
         return expected({{key("edED", e, 0), noteExpressionRecord(6, 8, -110, kText)},
                          {key("edAR", e, 0), std::nullopt}});
       },
       1, false},
      {"a symbol drawn as a shape stays", {A::kPianoShape}, [](int32_t) { return Changes{}; }, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ArticulationScore s(2003);
    s.articulations(c.articulations);
    AlignOptions o;
    o.convertArticulationDynamics = true;
    // Without collision avoidance the converted expression is not aligned afterwards, so its
    // offsets are the ones the conversion produced.
    o.avoidCollisions = false;  // the new expression stays where it was made
    const AlignResult result = s.score.run(o, 1, 1, 1, 1);
    EXPECT_EQ(s.score.changes(), c.want(s.entry));
    EXPECT_EQ(result.articulationsConverted, c.converted);
    const uint32_t flags = ex::flags.get(s.score.entry(s.entry));
    // The expressions flag is set only when something was converted, and the articulations flag
    // stays only if an articulation is left.
    EXPECT_EQ((flags & ex::kHasExpressions) != 0, c.converted > 0);
    EXPECT_EQ((flags & ex::kHasArticulations) != 0, c.articulationsLeft);
  }
}

// From 2009 the converted p becomes a single-staff measure expression in measure 1, and the
// measure record is rewritten to carry the measure-expressions flag. The record is written in the
// full-size form of the current interface.
TEST(AlignBody, ArticulationDynamicsBecomeSingleStaffMeasureExpressionsFrom2009) {
  ArticulationScore s(2009);
  s.articulations({ArticulationScore::kPiano});
  const int32_t other = s.note(1, 0);      // at 2048
  s.expression(other, s.defs.f, 0, -100);  // a note-attached record 2009 no longer reads
  AlignOptions o;
  o.convertArticulationDynamics = true;
  o.avoidCollisions = false;
  const AlignResult result = s.score.run(o, 1, 1, 1, 1);

  // The expected measure record is read from the score after the run, so the test pins only that
  // it changed and carries the flag.
  const Bytes measure = s.score.record(records::measure::kTag, 1, 0);
  Changes want = expected({
      {key("otDY", 1, 0), singleStaffExpressionRecord(1, 0, -110, 1, 8)},
      {key("edAR", s.entry, 0), std::nullopt},
      {key("SOMS", 1, 0), measure},
  });
  EXPECT_EQ(s.score.changes(), want);
  EXPECT_EQ(records::measure::flags.get(measure.data()) & records::measure::kHasMeasureExpressions,
            records::measure::kHasMeasureExpressions);
  EXPECT_EQ(result.articulationsConverted, 1);
  // recordFormsUsed shows which version and size the measure expression was written with; here it
  // must be the current interface and full size.
  EXPECT_EQ(s.score.host().recordFormsUsed(me::kTag), (std::set<Form>{{fx::kInterfaceVersion, me::kSize}}));
}

// --- measure-attached expressions

TEST(AlignBody, MeasureExpressionsShownOnStaffListsGetStaffSpecificPositions) {
  // Three staves each with an f at -200 and one measure expression p at -180 shown on staff list
  // 3, which names staff 1 and the bottom staff.
  AlignScore score(2003);
  const Definitions d = addDefinitions(score.definitions);
  for (int32_t id : {1, 2, 3}) score.staff(id);
  score.build.measures(1);
  std::vector<int32_t> entries;
  for (int32_t id : {1, 2, 3})
    entries.push_back(score.build.voice(id, 1).note(kQuarter, 0).expression(d.f, 0, -80).lastEntry());  // -200
  // The last argument 3 picks the staff list; the run adds the staff-positioned flag to it.
  score.measureExpression(1, measureExpressionRecord(d.p, 0, -180, 3));  // staff list 3
  // Staff list entries for staff 1 and the bottom staff; staff 2 is not on the list, so its f is
  // aligned on its own and stays at -80.
  score.put(records::expression_staff_list::kScoreTag, 3, 1, emptyOtherRecord());
  score.put(records::expression_staff_list::kScoreTag, 3, records::expression_staff_list::kBottomStaff,
            emptyOtherRecord());
  AlignOptions o;
  o.considerMeasureAttached = true;
  score.run(o, 1, 3, 1, 1);
  // On staves 1 and 3 the f and the p meet at (-200-180)/2 = -190. The p gets that height through
  // two new position records of -10, one per staff, instead of moving the shared record.
  EXPECT_EQ(score.changes(),
            expected({
                {key("edED", entries[0], 0), noteExpressionRecord(d.f, 0, -70)},
                {key("edED", entries[2], 0), noteExpressionRecord(d.f, 0, -70)},
                {key("otDY", 1, 0), measureExpressionRecord(d.p, 0, -180, 3 | me::kStaffPositioned)},
                {key("otDP", 1, 0), positionRecord(0, 1, -10)},
                {key("otDP", 1, 1), positionRecord(0, 3, -10)},
            }));
  // The 2003 host is served the older record form of the 2004 interface.
  EXPECT_EQ(score.host().recordFormsUsed(me::kTag), (std::set<Form>{{fx::kInterfaceVersion2004, me::kOlderSize}}));
}

// The f at -200 and the measure expression at -180 are aligned on staff 1, each case storing the
// change in a different record depending on the flags.
TEST(AlignBody, MeasureExpressionHeightOnAStaffBefore2009) {
  struct Case {
    const char* name;
    uint16_t flags;
    bool staffPositioned;  // has a staff-specific record of -30 for staff 1
    Changes (*want)(int32_t entry);
  };
  // With a -30 position record the expression sits at -210 and meets the f at -205. That rewrites
  // the position to -25, or, when moved as a whole with a position record, shifts the record
  // itself by +5 to -175. Without a position record it is -180 against -200, meeting at -190.
  const Case cases[] = {
      {"an existing staff-specific record is rewritten", me::kStaffPositioned, true,
       [](int32_t e) {
         return expected({{key("edED", e, 0), noteExpressionRecord(3, 0, -85)},
                          {key("otDP", 1, 0), positionRecord(0, 1, -25)}});
       }},
      {"moved as a whole: the record itself moves", me::kMovedAsWhole, false,
       [](int32_t e) {
         return expected({{key("edED", e, 0), noteExpressionRecord(3, 0, -70)},
                          {key("otDY", 1, 0), measureExpressionRecord(1, 0, -190, me::kMovedAsWhole)}});
       }},
      {"moved as a whole with a staff-specific record keeps that record", me::kMovedAsWhole | me::kStaffPositioned,
       true,
       [](int32_t e) {
         return expected({{key("edED", e, 0), noteExpressionRecord(3, 0, -85)},
                          {key("otDY", 1, 0),
                           measureExpressionRecord(1, 0, -175, me::kMovedAsWhole | me::kStaffPositioned)}});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OneStaff s;
    const int32_t e1 = s.note(1, 0);
    s.expression(e1, s.defs.f, 0, -80);  // -200
    s.score.measureExpression(1, measureExpressionRecord(s.defs.p, 0, -180, c.flags));
    // The staff-specific position record for staff 1, read by the run only when the flags mark the
    // expression as staff-positioned.
    if (c.staffPositioned) s.score.put(records::measure_expression_position::kTag, 1, 0, positionRecord(0, 1, -30));
    AlignOptions o;
    o.considerMeasureAttached = true;
    s.score.run(o, 1, 1, 1, 1);
    EXPECT_EQ(s.score.changes(), c.want(e1));
  }
}

// From 2009 single-staff expressions keep their own offsets. The p at -180 and f at -200 on staff
// 2 both go to -190, while the mf on staff 1 is alone and unchanged.
TEST(AlignBody, SingleStaffMeasureExpressionsFrom2009KeepTheirOwnOffset) {
  AlignScore score(2009);
  const Definitions d = addDefinitions(score.definitions);
  score.staff(1);
  score.staff(2);
  score.build.measures(1);
  score.measureExpression(1, singleStaffExpressionRecord(d.p, 0, -180, 2));
  score.measureExpression(1, singleStaffExpressionRecord(d.f, 2048, -200, 2));
  score.measureExpression(1, singleStaffExpressionRecord(d.mf, 0, -300, 1));
  score.run(AlignOptions{}, 1, 2, 1, 1);
  // The records are rewritten in place; no position records are made and no other record changes.
  EXPECT_EQ(score.changes(), expected({
                                 {key("otDY", 1, 0), singleStaffExpressionRecord(d.p, 0, -190, 2)},
                                 {key("otDY", 1, 1), singleStaffExpressionRecord(d.f, 2048, -190, 2)},
                             }));
  EXPECT_EQ(score.host().recordFormsUsed(me::kTag), (std::set<Form>{{fx::kInterfaceVersion, me::kSize}}));
}

// --- smart shapes

TEST(AlignBody, HairpinsAreAlignedUnderTheTagOfTheHostVersion) {
  // Per host year, the tag and size under which smart shapes are stored and expected to be
  // rewritten.
  struct Case {
    int32_t year;
    uint32_t tag;
    uint16_t size;
  };
  // 2003 uses the older tag and size, 2004 the current ones.
  const Case cases[] = {{2003, ss::kOlderTag, ss::kOlderSize}, {2004, ss::kTag, ss::kSize}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.year);
    OneStaff s(c.year);
    s.score.staff(2);
    const int32_t e1 = s.note(1, 0, kHalf);
    const int32_t e2 = s.note(1, 0);
    s.expression(e1, s.defs.p, 0, -60);  // -180
    s.expression(e2, s.defs.f, 0, -70);  // -190
    const ShapeEnds hairpin{1, 0, -160, 1, 3072, -150};      // start at -172 over the hairpin reference -12
    s.score.put(c.tag, 1, 0, smartShapeRecord(ss::kCrescendo, 1, hairpin, c.size));
    // The custom line sits on staff 1 but is not touched, and the decrescendo on staff 2 is
    // outside the run.
    s.score.put(c.tag, 2, 0, smartShapeRecord(ss::kCustomLine, 1, hairpin, c.size));  // custom shapes are off
    s.score.put(c.tag, 3, 0, smartShapeRecord(ss::kDecrescendo, 2, hairpin, c.size));  // another staff
    const AlignResult result = s.score.run(AlignOptions{}, 1, 1, 1, 1);
    // The p at -180 stays, the f moves from -190 to -180 (offset -60), and the crescendo's ends
    // move from -160 and -150 by -8 so that its start at -172 also reaches -180.
    EXPECT_EQ(s.score.changes(),
              expected({
                  {key("edED", e2, 0), noteExpressionRecord(s.defs.f, 0, -60)},
                  {RecordKey{c.tag, 1, 0, 0}, smartShapeRecord(ss::kCrescendo, 1, {1, 0, -168, 1, 3072, -158}, c.size)},
              }));
    EXPECT_EQ(result.smartShapesAligned, 1);
  }
}

// With straightenSmartShapesOnly the crescendo's two ends are set level and the expression on the
// note is left alone, whatever its height.
TEST(AlignBody, StraightenOnlyLevelsTheEndsOfSmartShapes) {
  struct Case {
    AlignMode mode;
    int16_t level;
  };
  // Ends at -160 and -150 give -155 for the average, -150 for nearest, -160 for farthest and -160
  // for set value.
  const Case cases[] = {{AlignMode::ToAverage, -155}, {AlignMode::ToNearest, -150}, {AlignMode::ToFarthest, -160},
                        {AlignMode::ToValue, -160}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.mode));
    OneStaff s(2004);
    const int32_t e1 = s.note(1, 0);
    s.expression(e1, s.defs.p, 0, -100);
    s.score.put(ss::kTag, 1, 0, smartShapeRecord(ss::kCrescendo, 1, {1, 0, -160, 1, 3072, -150}));
    AlignOptions o;
    o.align = c.mode;
    o.straightenSmartShapesOnly = true;
    s.score.run(o, 1, 1, 1, 1);
    EXPECT_EQ(s.score.changes(),
              expected({{key("SOSH", 1, 0), smartShapeRecord(ss::kCrescendo, 1, {1, 0, c.level, 1, 3072, c.level})}}));
  }
}

// A hairpin attached to e1 is measured from e1's reference of -36, so -144 puts it at -180.
// Against the f at -200 both meet at -190: the hairpin offset becomes -154 and the f offset -70.
TEST(AlignBody, NoteAttachedHairpinsAreMeasuredFromTheirNote) {
  OneStaff s(2004);
  const int32_t e1 = s.note(1, 7, kHalf);  // C5: reference -36
  const int32_t e2 = s.note(1, 0);
  s.expression(e2, s.defs.f, 0, -80);  // -200
  s.score.put(ss::kTag, 1, 0, smartShapeRecord(ss::kCrescendo, 1, {1, 0, -144, 1, 3072, -144}, ss::kSize, e1));
  s.score.run(AlignOptions{}, 1, 1, 1, 1);
  // Hairpin at -180, expression at -200: both to -190.
  Bytes shape = smartShapeRecord(ss::kCrescendo, 1, {1, 0, -154, 1, 3072, -154}, ss::kSize, e1);
  EXPECT_EQ(s.score.changes(), expected({
                                   {key("edED", e2, 0), noteExpressionRecord(s.defs.f, 0, -70)},
                                   {key("SOSH", 1, 0), shape},
                               }));
}

// --- entry metrics

TEST(AlignBody, EntryMetricsFrom2004WithOneLayoutUpdatePerRun) {
  // The entry metrics cases cover 2003 and 2004, with entries left out of the layout until an
  // update, never laid out, or given too many notes. Each case fixes the expected layout updates,
  // the count of no-metrics messages and the final offsets.
  struct Case {
    const char* name;
    int32_t year;
    std::set<int> untilLayout, never, tooManyNotes;  // by position: 1 = first entry, 3 = third
    int32_t updates;
    int32_t messages;
    int16_t v1, v2, v3;
  };
  // Heights -170 (m1), -210 (m1), -180 (m2).
  const Case cases[] = {
      {"before 2004 no metrics are read", 2003, {}, {}, {}, 0, 0, -66, -66, -66},
      {"measurable entries", 2004, {}, {}, {}, 0, 0, -66, -66, -66},
      {"measurable after updating the layout", 2004, {1}, {}, {}, 1, 0, -66, -66, -66},
      {"never measurable: skipped, one message", 2004, {}, {1, 3}, {}, 1, 1, -50, -90, -60},
      {"more than 12 notes counts as a failure", 2004, {}, {}, {1}, 1, 1, -50, -75, -75},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OneStaff s(c.year, 2);
    const int32_t entries[] = {s.note(1, 0, kHalf), s.note(1, 0), s.note(2, 0)};  // at 0 and 2048; at 0
    s.expression(entries[0], s.defs.p, 0, -50);
    s.expression(entries[1], s.defs.f, 0, -90);
    s.expression(entries[2], s.defs.mf, 0, -60);
    // leaveOutOfLayout(true) makes the entry measurable only after one layout update; false makes
    // it never measurable.
    for (int i : c.untilLayout) s.score.host().leaveOutOfLayout(entries[i - 1], true);
    for (int i : c.never) s.score.host().leaveOutOfLayout(entries[i - 1], false);
    // The host lays an entry out with the note count the entry carries; one of 13
    // is more than any layout can hold, whatever the update.
    for (int i : c.tooManyNotes) s.score.editEntry(entries[i - 1], [](uint8_t* e) { ex::noteCount.set(e, 13); });
    s.score.run(AlignOptions{}, 1, 1, 1, 2);

    // At most one layout update per run, however many entries fail.
    EXPECT_EQ(s.score.host().callCount(fx::FunctionId::UpdateLayout), uint64_t(c.updates));
    // Once per run, naming the measure of the first failure.
    const std::vector<RecordingMessages::Shown> metricsMessages(size_t(c.messages), {msg::kNoMetrics.english, 1});
    EXPECT_EQ(s.score.messages.shown, metricsMessages);
    // A 2003 host is never asked for entry metrics.
    if (c.year < 2004) {
      EXPECT_EQ(s.score.host().callCount(fx::FunctionId::GetEntryMetrics), 0u);
    }
    Changes want;
    const int16_t before[] = {-50, -90, -60};
    const int16_t after[] = {c.v1, c.v2, c.v3};
    const int16_t definitions[] = {s.defs.p, s.defs.f, s.defs.mf};
    // With entries 1 and 3 skipped only the f is left and nothing moves. With the 13-note entry 1
    // skipped, -210 and -180 meet at -195, i.e. -75.
    for (int i = 0; i < 3; ++i)
      if (before[i] != after[i]) want[key("edED", entries[i], 0)] = noteExpressionRecord(definitions[i], 0, after[i]);
    EXPECT_EQ(s.score.changes(), want);
  }
}

// --- staves the command leaves alone

TEST(AlignBody, StavesItCannotHandleAreLeftAloneWithOneWarningEach) {
  namespace st = records::staff;
  struct Case {
    const char* name;
    std::function<void(AlignScore&)> setup;  // makes staves 1 and 2 unsuitable
    const commands::align::Bilingual* warning;
    int32_t numbered;  // expected numbered message, or 0
  };
  // The setups differ only in the staff arguments and the key; the same notes and dynamics are
  // added after each setup.
  const Case cases[] = {
      {"percussion maps",
       [](AlignScore& s) {
         s.staff(1, 0, 0, 7);
         s.staff(2, 0, 0, 7);
       },
       &msg::kPercussionMap, 0},
      {"percussion notation",
       [](AlignScore& s) {
         s.staff(1, 0, st::kPercussionNotation);
         s.staff(2, 0, st::kPercussionNotation);
       },
       &msg::kPercussionStaff, 0},
      {"hidden staves",
       [](AlignScore& s) {
         s.staff(1, 0, st::kHidden);
         s.staff(2, 0, st::kHidden);
       },
       &msg::kHiddenStaff, 0},
      {"a nonlinear key",  // the host keeps keys per measure, so both staves have it
       [](AlignScore& s) {
         s.staff(1);
         s.staff(2);
         // The key signature is set on the score build rather than on a staff, so both staves get
         // it.
         s.build.keySignature(16384);
       },
       nullptr, msg::kNonlinearKey},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AlignScore score(2003);
    const Definitions d = addDefinitions(score.definitions);
    c.setup(score);
    score.build.measures(1);
    for (int32_t staff : {1, 2})
      score.build.voice(staff, 1).note(kHalf, 0).expression(d.p, 0, -50).note(kQuarter, 0).expression(d.f, 0, -90);
    score.run(AlignOptions{}, 1, 2, 1, 1);
    // An unsuitable staff is skipped entirely, so its dynamics stay as they were built.
    EXPECT_EQ(score.changes(), Changes{});
    if (c.warning) {
      EXPECT_EQ(score.messages.count(*c.warning), 1);
    }
    if (c.numbered) {
      EXPECT_EQ(score.messages.numbered, std::vector<int32_t>(2, c.numbered)) << "once per staff";
    }
  }
}

// --- run control

TEST(AlignBody, CancelStopsBeforeTheNextStaffAndReportsFailure) {
  // Two staves with two notes and two dynamics each, so aligning one staff changes two records and
  // both staves change four.
  auto twoStaves = [](AlignScore& score) {
    const Definitions d = addDefinitions(score.definitions);
    score.staff(1);
    score.staff(2);
    score.build.measures(1);
    for (int32_t staff : {1, 2})  // entries 1 and 2 on staff 1, 3 and 4 on staff 2
      score.build.voice(staff, 1).note(kHalf, 0).expression(d.p, 0, -50).note(kQuarter, 0).expression(d.f, 0, -90);
  };
  // The values of the host's progress reports.
  auto progressReports = [](AlignScore& score) {
    auto reports = std::make_shared<std::vector<int32_t>>();
    score.host().massEdits().onReport([reports](const simhost::MassEditReport& report) {
      // progressCalls is cumulative, so only reports with a call count beyond those already
      // recorded are new.
      if (report.progressCalls > int32_t(reports->size())) reports->push_back(report.current);
    });
    return reports;
  };
  {
    SCOPED_TRACE("the caller's progress");
    AlignScore score;
    twoStaves(score);
    std::vector<int32_t> slots;
    // The callback gets each staff's slot before that staff is aligned; returning false at slot 2
    // cancels before the second staff.
    const AlignResult result = score.run(AlignOptions{}, 1, 2, 1, 1, [&](int32_t slot) {
      slots.push_back(slot);
      return slot < 2;
    });
    EXPECT_FALSE(result.success);
    EXPECT_TRUE(result.cancelled);
    // Both slots are offered, and only the first staff's two records are changed.
    EXPECT_EQ(slots, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(score.changes().size(), 2u) << "the first staff was aligned";
    for (const auto& [k, bytes] : score.changes()) EXPECT_LE(k.key1, 2) << "entries of the first staff";
    // With a caller's progress callback the run starts no mass edit of its own.
    EXPECT_EQ(score.host().callCount(fx::FunctionId::StartMassEdit), 0u);
  }
  struct OwnMassEdit {
    const char* name;
    int32_t cancelAt;  // 0: the user does not cancel
    bool success;
    size_t changes;
  };
  // Without a callback the run opens one mass edit and reports each staff to it. A cancel at staff
  // 2 ends it failed after two changes, while a finished run ends it successfully with all four.
  for (const OwnMassEdit& c : {OwnMassEdit{"its own mass edit, cancelled at staff 2", 2, false, 2},
                               OwnMassEdit{"its own mass edit, finished", 0, true, 4}}) {
    SCOPED_TRACE(c.name);
    AlignScore score;
    twoStaves(score);
    // cancelAt(2) makes the host's mass edit report a cancel at the second staff.
    if (c.cancelAt) score.host().massEdits().cancelAt(c.cancelAt);
    const auto reports = progressReports(score);
    const AlignResult result = score.run(AlignOptions{}, 1, 2, 1, 1);
    EXPECT_EQ(result.success, c.success);
    EXPECT_EQ(score.host().callCount(fx::FunctionId::StartMassEdit), 1u);
    const std::optional<simhost::MassEditReport>& edit = score.host().massEdits().last();
    ASSERT_TRUE(edit);
    EXPECT_TRUE(edit->ended);
    EXPECT_EQ(edit->failed, !c.success) << "ended with the cancel state";
    // Both staves are reported even when cancelled at staff 2, as 1 and 2.
    EXPECT_EQ(*reports, (std::vector<int32_t>{1, 2})) << "one report per staff";
    EXPECT_EQ(score.changes().size(), c.changes);
  }
}

// A 1997 host is refused before any work: one message with 1998, no changes, no mass edit and no
// progress calls.
TEST(AlignBody, HostsBefore1998AreRefused) {
  OneStaff s(1997);
  s.expression(s.note(1, 0), s.defs.p, 0, 0);
  const AlignResult result = s.score.run(AlignOptions{}, 1, 1, 1, 1);
  EXPECT_FALSE(result.success);
  EXPECT_EQ(s.score.changes(), Changes{});
  EXPECT_EQ(s.score.messages.shown, (std::vector<RecordingMessages::Shown>{{msg::kNeedsNewerFinale.english, 1998}}));
  EXPECT_FALSE(s.score.host().massEdits().last()) << "no mass edit was started";
  EXPECT_EQ(s.score.host().callCount(fx::FunctionId::MassEditProgress), 0u);
}

// The additional music fonts string is handed unchanged to the catalogue preparation, exactly
// once.
TEST(AlignBody, TheCatalogueIsPreparedWithTheAdditionalMusicFonts) {
  OneStaff s;
  AlignOptions o;
  o.additionalMusicFonts = "Jazz,Broadway Copyist";
  s.score.run(o, 1, 1, 1, 1);
  EXPECT_EQ(s.score.definitions.prepared, std::vector<std::string>{"Jazz,Broadway Copyist"});
}

}  // namespace
