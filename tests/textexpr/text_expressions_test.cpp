#include "textexpr/catalogue/text_expressions.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/textexpr/text_document.h"
#include "textexpr/catalogue/catalogue_messages.h"

namespace {

using namespace textexpr_test;
using textexpr::TTextExpressions;

constexpr uint16_t kEnclosure = records::expression_definition::kHasEnclosure;

// The texts the document's definitions 1, 2, ... show, for definitions given in that order.
std::vector<std::string> shownFor(const TextDocument& document, const std::vector<Definition>& definitions) {
  std::vector<std::string> texts;
  for (const Definition& d : definitions) texts.push_back(document.newerHost() ? TextDocument::formatted(d) : d.text);
  return texts;
}

// Host years on both sides of the newer definition form (2004) and of the
// newer measure-attached expression records (2009).
class CatalogueAcrossHosts : public ::testing::TestWithParam<int32_t> {
 protected:
  CatalogueAcrossHosts() : f(GetParam()) {}
  void addDefinitions(const std::vector<Definition>& definitions) {
    for (size_t i = 0; i < definitions.size(); ++i) f.document.addDefinition(int32_t(i + 1), definitions[i]);
  }

  CatalogueFixture f;
  TTextExpressions catalogue{f.finale, f.access, f.session};
};

INSTANTIATE_TEST_SUITE_P(HostYears, CatalogueAcrossHosts, ::testing::Values(2003, 2004, 2009),
                         [](const auto& info) { return "Finale" + std::to_string(info.param); });

TEST_P(CatalogueAcrossHosts, SortRenumbersEveryUseMetatoolKeyAndEnclosure) {
  const Definition presto{"Presto"}, mf{"mf"}, cresc{"(cresc.)"}, allegro{"allegro"}, zart{"Zart"}, nine{"9"},
      adagio{"Adagio", kTimes, 12, 0, kEnclosure};
  addDefinitions({presto, mf, cresc, allegro, zart, nine, adagio});
  f.document.addEnclosure(7, 0xA7);
  f.document.setMeasureCount(3);
  f.document.addMeasureExpression(1, 7);
  f.document.addMeasureShape(1, 3, 0x4000);  // 3 is a shape's number
  f.document.addMeasureExpression(1, 1);
  f.document.addMeasureExpression(2, 3);
  f.document.addMeasureShape(3, 5, 0x2000);
  f.document.addNoteExpression(1, 2, 1, 7);
  f.document.addNoteExpression(1, 3, 4, 4);
  f.document.addNoteExpression(1, 3, 2, 2, false);  // a shape expression on a note
  f.document.assignMetatool('a', 7);
  f.document.assignMetatool('b', 5);
  f.document.assignMetatool('c', 4, 2);  // a shape metatool
  const std::vector<std::string> scoreBefore = f.document.score();

  catalogue.load(true, true);
  ASSERT_EQ(catalogue.sortAndWrite(true, false, false), 1);

  EXPECT_EQ(f.document.definitionTexts(), shownFor(f.document, {nine, adagio, allegro, cresc, mf, presto, zart}));
  EXPECT_EQ(f.document.score(), scoreBefore);
  // Old number 7 moved to position 2: its uses, key and enclosure with it.
  const Bytes& first = f.fake.records.at({records::measure_expression::kTag, 1, 0, 0, false});
  EXPECT_EQ(records::measure_expression::definition.get(first.data()), 2);
  EXPECT_EQ(records::metatool_assignment::definition.get(
                f.fake.records.at({records::metatool_assignment::kTag, 'a', 0, 0, false}).data()),
            2);
  EXPECT_TRUE(f.fake.records.count({records::expression_enclosure::kTag, 2, 0, 0, false}));
  EXPECT_FALSE(f.fake.records.count({records::expression_enclosure::kTag, 7, 0, 0, false}));
  ASSERT_FALSE(f.fake.massEditEnds.empty());
  EXPECT_FALSE(f.fake.massEditEnds.back().failed);
  EXPECT_TRUE(catalogue.reloadNeeded());
  EXPECT_TRUE(f.session.shown.empty());
}

TEST_P(CatalogueAcrossHosts, DeletesUnusedDefinitionsOnlyAfterYes) {
  const Definition presto{"Presto"}, mf{"mf"}, cresc{"cresc."}, adagio{"Adagio"},
      dim{"dim.", kTimes, 12, 0, kEnclosure};
  addDefinitions({presto, mf, cresc, adagio, dim});
  f.document.addEnclosure(5, 0x33);
  f.document.setMeasureCount(2);
  f.document.addMeasureExpression(1, 3);
  f.document.addMeasureExpression(2, 5);
  f.document.addMeasureShape(2, 1, 0x4000);  // a shape numbered 1 does not use "Presto"
  f.document.addNoteExpression(1, 2, 3, 2);       // "mf" is used on a note only
  f.document.assignMetatool('q', 4);
  const std::vector<std::string> scoreBefore = f.document.score();

  catalogue.load(true, true);
  f.session.answerYes = false;
  const auto untouched = f.fake.records;
  EXPECT_EQ(catalogue.sortAndWrite(true, true, false), 0);
  EXPECT_EQ(f.fake.records, untouched);

  catalogue.load(true, true);
  f.session.answerYes = true;
  ASSERT_EQ(catalogue.sortAndWrite(true, true, false), 1);
  ASSERT_EQ(f.session.asked.size(), 2u);
  EXPECT_EQ(f.session.asked.back(), "This will delete 2 unused text expressions from the document. Proceed?");
  EXPECT_EQ(f.document.definitionTexts(), shownFor(f.document, {cresc, dim, mf}));
  std::vector<std::string> scoreAfter = scoreBefore;
  // The unused "Adagio" went, and its metatool key with it.
  scoreAfter.erase(std::find(scoreAfter.begin(), scoreAfter.end(), "key 113: " + shownFor(f.document, {adagio})[0]));
  EXPECT_EQ(f.document.score(), scoreAfter);
  for (int32_t gone : {4, 5}) {
    EXPECT_FALSE(f.fake.records.count({records::expression_definition::kTag, gone, 0, 0, false})) << gone;
    EXPECT_FALSE(f.fake.records.count({records::expression_definition::kTag, gone, 0, 0, true})) << gone;
    EXPECT_FALSE(f.fake.records.count({records::expression_enclosure::kTag, gone, 0, 0, false})) << gone;
  }
  EXPECT_TRUE(catalogue.deletedDefinitions().empty());
}

TEST_P(CatalogueAcrossHosts, CancelLeavesTheDocumentAsItWas) {
  addDefinitions({{"b"}, {"a"}});
  f.document.setMeasureCount(3);
  for (int32_t measure = 1; measure <= 3; ++measure) f.document.addMeasureExpression(measure, 1);
  const auto before = f.fake.records;
  catalogue.load(true, true);

  f.fake.cancelAtMeasure = 2;
  EXPECT_EQ(catalogue.sortAndWrite(true, false, false), 1);
  EXPECT_EQ(f.fake.records, before);
  ASSERT_EQ(f.fake.massEditEnds.size(), 1u);
  EXPECT_TRUE(f.fake.massEditEnds[0].failed);

  // A cancelled count deletes nothing and asks nothing.
  catalogue.load(true, true);
  EXPECT_EQ(catalogue.sortAndWrite(true, true, false), 0);
  EXPECT_TRUE(f.session.asked.empty());
  EXPECT_EQ(f.fake.records, before);
}

TEST_P(CatalogueAcrossHosts, FindOrCreateReusesAMatchAndCreatesOtherwise) {
  addDefinitions({{"Allegro", kArial, 14, 1},
                  {"Allegro", kTimes, 12, 0},
                  {"rit.", kTimes, 12, 0, 0x0001, 7, 3},
                  {"Solo", kTimes, 12, 0, kEnclosure}});
  f.document.addEnclosure(4, 1);
  catalogue.load(true, true);

  struct Case {
    const char* text;
    std::optional<std::string_view> font;
    int size;
    int16_t style;
    uint16_t flags;
    int16_t playback1;
    int16_t playback2;
    int fontNumber;
    int16_t expected;
  } cases[] = {
      {"Allegro", "Arial", 14, 1, 0, 0, 0, 0, 1},
      {"Allegro", std::nullopt, 12, 0, 0, 0, 0, kTimes, 2},
      {"allegro", std::nullopt, 12, 0, 0, 0, 0, kTimes, 5},    // texts compare exactly
      {"Allegro", "Arial", 12, 1, 0, 0, 0, 0, 6},              // another size
      {"Allegro", "Arial", 12, 1, 0, 0, 0, 0, 6},              // finds what it made
      {"rit.", "Times New Roman", 12, 0, 1, 0, 3, 0, 3},       // playback value 1 = 0 is not compared
      {"rit.", "Times New Roman", 12, 0, 1, 7, 4, 0, 7},       // playback value 2 differs
      {"Solo", "Times New Roman", 12, 0, 0, 0, 0, 0, 8},       // the enclosure makes its flags count
      {"Solo", "Times New Roman", 12, 0, kEnclosure, 0, 0, 0, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " size " + std::to_string(c.size));
    EXPECT_EQ(catalogue.findOrCreate(c.text, c.font, c.size, c.style, c.flags, c.playback1, c.playback2, c.fontNumber),
              c.expected);
  }
  EXPECT_EQ(catalogue.count(), 8);

  // A new definition is written in the older form under its number, on every host.
  const Bytes& made = f.fake.records.at({records::expression_definition::kTag, 6, 0, 0, false});
  EXPECT_EQ(made.size(), records::expression_definition::sizeForText(7));
  EXPECT_EQ(records::expression_definition::fontWord.get(made.data()), kArial | (12 << 8));
  EXPECT_EQ(records::expression_definition::styleWord.get(made.data()), 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(made.data() + 12)), "Allegro");
  EXPECT_TRUE(catalogue.at(5).writtenInOlderFormat);
  EXPECT_FALSE(catalogue.ensureCurrent(true));
}

TEST_P(CatalogueAcrossHosts, RefusalsLeaveTheDocumentAlone) {
  addDefinitions({{"b"}, {"a"}});
  const auto before = f.fake.records;
  struct Case {
    const char* name;
    int16_t view;
    int32_t part;
    bool deleteUnused;
    int16_t result;
    const char* message;
  } cases[] = {
      {"not all staves shown", 1, 0, false, 0, textexpr::messages::kShowAllStaves.english},
      {"deleting in a part", 0, 2, true, 1, textexpr::messages::kViewingPart.english},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    catalogue.load(true, true);
    f.fake.viewIndicator = c.view;
    f.fake.partId = c.part;
    f.session.shown.clear();
    EXPECT_EQ(catalogue.sortAndWrite(true, c.deleteUnused, false), c.result);
    EXPECT_EQ(f.session.shown, std::vector<std::string>{c.message});
    EXPECT_EQ(f.fake.records, before);
  }
}

TEST_P(CatalogueAcrossHosts, MissingNumbersBecomePlaceholdersAndStopASort) {
  for (int32_t number : {1, 2, 3, 4, 5, 8}) f.document.addDefinition(number, {"text " + std::to_string(number)});
  const auto before = f.fake.records;
  catalogue.load(true, true);

  ASSERT_EQ(catalogue.count(), 8);
  EXPECT_EQ(catalogue.at(5).text, "empty: 6 (not read)");
  EXPECT_EQ(catalogue.at(6).text, "empty: 7 (not read)");
  EXPECT_TRUE(catalogue.at(6).notWritable);
  EXPECT_EQ(catalogue.at(7).text, "text 8");
  EXPECT_TRUE(catalogue.placeholdersPresent());
  EXPECT_EQ(catalogue.findOrCreate("empty: 6 (not read)", "Times New Roman", 11, 0), 9);

  EXPECT_EQ(catalogue.sortAndWrite(true, false, false), 1);
  EXPECT_EQ(f.session.shown, std::vector<std::string>{textexpr::messages::kPlaceholdersPresent.english});
  auto expected = before;
  expected.erase({records::expression_definition::kTag, 9, 0, 0, false});
  auto now = f.fake.records;
  now.erase({records::expression_definition::kTag, 9, 0, 0, false});
  EXPECT_EQ(now, expected);
}

TEST(TextExpressionCatalogue, ReadingStopsAHundredNumbersAfterTheLastDefinition) {
  CatalogueFixture f(2003);
  for (int32_t number = 1; number <= 40; ++number) f.document.addDefinition(number, {"t" + std::to_string(number)});
  TTextExpressions catalogue{f.finale, f.access, f.session};
  catalogue.load(true, true);

  int32_t highestAsked = 0;
  for (const RecordKey& key : f.fake.loads)
    if (key.tag == records::expression_definition::kTag) highestAsked = std::max(highestAsked, key.key1);
  EXPECT_EQ(highestAsked, 142);
  EXPECT_EQ(catalogue.count(), 40);
  EXPECT_FALSE(catalogue.placeholdersPresent());
  EXPECT_EQ(catalogue.highestNumberRead(), 40);
}

TEST(TextExpressionCatalogue, NewerDataIsReadOnlyWhenAskedFor) {
  CatalogueFixture f(2009);
  f.document.addDefinition(1, {"Allegro", kArial, 14, 1, 0, 0, 0, "Tempo"});
  TTextExpressions catalogue{f.finale, f.access, f.session};

  catalogue.load(true, true);
  EXPECT_TRUE(catalogue.at(0).newerFormatRead);
  EXPECT_EQ(catalogue.at(0).description, "Tempo");
  EXPECT_EQ(catalogue.at(0).formattedText, "^font(Arial)^size(14)^nfx(1)Allegro");
  EXPECT_EQ(catalogue.at(0).text, "Allegro");
  EXPECT_FALSE(catalogue.placeholdersPresent());

  catalogue.load(false, true);
  EXPECT_FALSE(catalogue.at(0).newerFormatRead);
  EXPECT_TRUE(catalogue.at(0).notWritable);
  EXPECT_TRUE(catalogue.placeholdersPresent());
  EXPECT_FALSE(catalogue.writeDefinition(1, false));
}

TEST(TextExpressionCatalogue, AnEditedTextIsWrittenWithItsFontIntoTheTextBlock) {
  CatalogueFixture f(2009);
  f.document.addDefinition(1, {"Allegro", kArial, 14, 1, 0, 0, 0, "Tempo"});
  f.document.addDefinition(2, {"Largo"});
  TTextExpressions catalogue{f.finale, f.access, f.session};
  catalogue.load(true, true);

  catalogue.setText(catalogue.at(0), "Allegro assai");
  catalogue.setText(catalogue.at(1), "Largo");  // unchanged: not marked
  EXPECT_FALSE(catalogue.at(1).changed);
  catalogue.writeChanged();

  EXPECT_EQ(f.document.shownText(1), "^font(Arial)^size(14)^nfx(1)Allegro assai");
  EXPECT_EQ(f.document.shownText(2), TextDocument::formatted({"Largo"}));
  const Bytes& data = f.fake.records.at({records::expression_definition::kTag, 1, 0, 0, true});
  EXPECT_EQ(textexpr::ExpressionRecords::descriptionOf(data), "Tempo");
  EXPECT_EQ(data.size(), 34u + 5u + 1u);
  EXPECT_FALSE(catalogue.at(0).changed);
}

TEST(TextExpressionCatalogue, EnsureCurrentReloadsOnlyWhenTheDocumentMoved) {
  CatalogueFixture f(2003);
  f.document.addDefinition(1, {"a"});
  f.document.addDefinition(2, {"b"});
  TTextExpressions catalogue{f.finale, f.access, f.session};

  EXPECT_TRUE(catalogue.ensureCurrent(true));  // a new catalogue needs loading
  EXPECT_FALSE(catalogue.ensureCurrent(true));
  catalogue.sort(false);
  EXPECT_FALSE(catalogue.ensureCurrent(true));  // sorted in memory only: still current

  f.document.addDefinition(3, {"c"});
  EXPECT_TRUE(catalogue.ensureCurrent(true));
  EXPECT_EQ(catalogue.count(), 3);

  f.session.name = "Other.mus";
  EXPECT_TRUE(catalogue.ensureCurrent(true));
  EXPECT_TRUE(catalogue.documentChanged());

  f.fake.records.erase({records::expression_definition::kTag, 3, 0, 0, false});
  EXPECT_TRUE(catalogue.ensureCurrent(true));
  EXPECT_EQ(catalogue.count(), 2);
}

TEST(TextExpressionCatalogue, CountsUsesOfTextExpressionsOnly) {
  CatalogueFixture f(2009);
  f.document.addDefinition(1, {"a"});
  f.document.addDefinition(2, {"b"});
  f.document.setMeasureCount(2);
  f.document.addMeasureExpression(1, 1);
  f.document.addMeasureExpression(2, 1);
  f.document.addMeasureShape(2, 2, 0x6000);
  f.document.addNoteExpression(1, 1, 1, 2, false);  // a shape
  f.document.addNoteExpression(1, 2, 2, 1);
  TTextExpressions catalogue{f.finale, f.access, f.session};
  catalogue.load(true, true);

  EXPECT_FALSE(catalogue.countUsage());
  EXPECT_EQ(catalogue.at(0).usageCount, 3);
  EXPECT_EQ(catalogue.at(1).usageCount, 0);
  EXPECT_TRUE(catalogue.usageCounted());
}

TEST(TextExpressionCatalogue, MetatoolKeysAreReadForTextExpressionsInRange) {
  CatalogueFixture f(2003);
  f.document.addDefinition(1, {"a"});
  f.document.addDefinition(2, {"b"});
  f.document.assignMetatool('1', 2);
  f.document.assignMetatool('2', 1, 2);  // another kind of metatool
  f.document.assignMetatool('3', 9);     // a number the document lacks
  TTextExpressions catalogue{f.finale, f.access, f.session};
  catalogue.load(true, true);

  EXPECT_EQ(catalogue.at(0).metatoolKey, 0);
  EXPECT_EQ(catalogue.at(1).metatoolKey, '1');
  EXPECT_EQ(records::metatool_assignment::definition.get(catalogue.metatools()['3' - 1].data()), 9);
}

TEST(TextExpressionCatalogue, AMissingEnclosureClearsTheFlag) {
  CatalogueFixture f(2009);
  f.document.addDefinition(1, {"a", kTimes, 12, 0, kEnclosure});
  TTextExpressions catalogue{f.finale, f.access, f.session};
  catalogue.load(true, true);
  EXPECT_FALSE(catalogue.at(0).hasEnclosure());
  EXPECT_EQ(records::expression_definition2004::flags.get(catalogue.at(0).newerBlock.data()), 0);
}

TEST(TextExpressionCatalogue, FilterMarksAndListsDefinitions) {
  CatalogueFixture f(2003);
  f.document.addDefinition(1, {"Allegro"});
  f.document.addDefinition(2, {"p", kMusicFont, 24});
  f.document.addDefinition(3, {"rit.", kTimes, 12, 0, 0x0003});
  f.document.addDefinition(4, {"  ", kTimes, 12});
  f.document.setMeasureCount(1);
  f.document.addMeasureExpression(1, 1);
  f.document.addMeasureExpression(1, 1);
  f.document.addMeasureExpression(1, 2);
  f.document.assignMetatool('x', 3);
  TTextExpressions catalogue{f.finale, f.access, f.session};
  catalogue.load(true, true);
  catalogue.countUsage();

  namespace ff = textexpr::filter_flags;
  struct Case {
    int flags;
    const char* search;
    std::vector<int16_t> listed;  // view indices of the marked ones, in order
  } cases[] = {
      {ff::kTextFonts | ff::kMusicFonts, "", {1, 2, 3, 4}},
      {ff::kTextFonts, "", {1, 3, 4}},
      {ff::kMusicFonts, "", {2}},
      {0, "", {}},
      {ff::kTextFonts | ff::kWithPlayback, "", {3}},
      {ff::kTextFonts | ff::kMusicFonts | ff::kWithMetatool, "", {3}},
      {ff::kTextFonts | ff::kSearch, "ALLEG", {1}},
      {ff::kTextFonts | ff::kSearch, "(empty expressions)", {4}},
      {ff::kTextFonts | ff::kMusicFonts | (ff::kUnused << 4), "", {3, 4}},
      {ff::kTextFonts | ff::kMusicFonts | (ff::kUsesFromMinimum << 4), "", {1}},
      {ff::kTextFonts | ff::kMusicFonts | (ff::kUsesUpToMaximum << 4), "", {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("flags " + std::to_string(c.flags) + " " + c.search);
    catalogue.filter(c.flags, c.search, 1, 2);
    std::vector<int16_t> listed;
    for (int k = 0; k < catalogue.markedCount(); ++k) listed.push_back(catalogue.at(k).viewIndex);
    EXPECT_EQ(listed, c.listed);
  }
}


TEST(TextExpressionCatalogue, ACopyFromAnotherDocumentGetsItsOwnTextBlock) {
  textexpr::TTxtExprRec fromOther;
  {
    CatalogueFixture other(2009);
    other.document.addDefinition(1, {"Largo"});
    other.document.addDefinition(2, {"Allegro", kArial, 14, 1, 0, 0, 0, "Tempo"});  // in text block 2
    TTextExpressions catalogue{other.finale, other.access, other.session};
    catalogue.load(true, true);
    fromOther = catalogue.at(1);
  }
  CatalogueFixture f(2009);
  f.document.addDefinition(1, {"Presto"});
  f.document.addDefinition(2, {"Lento"});  // this document's text block 2
  TTextExpressions catalogue{f.finale, f.access, f.session};
  catalogue.load(true, true);

  EXPECT_EQ(catalogue.findOrCreateCopy(fromOther, "Arial"), 3);
  EXPECT_EQ(f.document.shownText(2), TextDocument::formatted({"Lento"}));
  EXPECT_EQ(f.document.shownText(3), "^font(Arial)^size(14)^nfx(1)Allegro");
  EXPECT_EQ(textexpr::ExpressionRecords::descriptionOf(
                f.fake.records.at({records::expression_definition::kTag, 3, 0, 0, true})),
            "Tempo");
  EXPECT_EQ(catalogue.findOrCreateCopy(fromOther, "Arial"), 3);
  EXPECT_EQ(catalogue.count(), 3);
}


TEST(TextExpressionCatalogue, ADefinitionMadeSinceLoadingIsDeletedWhenUnused) {
  CatalogueFixture f(2003);
  for (const char* text : {"a", "b", "c"}) f.document.addDefinition(int32_t(f.document.definitionTexts().size() + 1), {text});
  f.document.setMeasureCount(1);
  f.document.addMeasureExpression(1, 2);
  f.document.addMeasureExpression(1, 3);
  TTextExpressions catalogue{f.finale, f.access, f.session};
  catalogue.load(true, true);
  EXPECT_EQ(catalogue.findOrCreate("d", "Times New Roman", 12, 0), 4);

  ASSERT_EQ(catalogue.sortAndWrite(true, true, false), 1);
  EXPECT_EQ(f.document.definitionTexts(), (std::vector<std::string>{"b", "c"}));
  EXPECT_FALSE(f.fake.records.count({records::expression_definition::kTag, 4, 0, 0, false}));
}

}  // namespace
