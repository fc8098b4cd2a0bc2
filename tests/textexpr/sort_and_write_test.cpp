// Sorting the catalogue and writing it back on the replacement host, on hosts of
// 2003, 2004 and 2009: every use, metatool key and enclosure is renumbered with
// its definition, unused definitions go only after the user's Yes, and a cancel
// or a refusal leaves the document as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/textexpr/text_document.h"
#include "textexpr/catalogue/catalogue_messages.h"
#include "textexpr/catalogue/text_expressions.h"

namespace {

using namespace textexpr_test;
using textexpr::TTextExpressions;
namespace me = records::measure_expression;
namespace ne = records::note_expression;

constexpr uint16_t kEnclosure = olderDef::kHasEnclosure;

void addDefinitions(TextDocument& document, const std::vector<Definition>& definitions) {
  for (size_t i = 0; i < definitions.size(); ++i) document.addDefinition(int32_t(i + 1), definitions[i]);
}

// How every mass edit ended, in order: true when it ended as failed.
std::vector<bool> massEditEnds(const simhost::SimHost& sim) {
  std::vector<bool> ends;
  for (const simhost::LoggedCall& call : sim.callLog())
    if (call.function == fx::FunctionId::EndMassEdit) ends.push_back(call.second != 0);
  return ends;
}

// Host years on both sides of the newer definition form (2004) and of the newer
// measure-attached expression records (2009).
class SortAndWrite : public ::testing::TestWithParam<int32_t> {
 protected:
  CatalogueFixture f{GetParam()};
  TextDocument& document = f.document;
  TTextExpressions catalogue{f.finale, f.access, f.session};
};

INSTANTIATE_TEST_SUITE_P(HostYears, SortAndWrite, ::testing::Values(2003, 2004, 2009),
                         [](const auto& info) { return "Finale" + std::to_string(info.param); });

TEST_P(SortAndWrite, RenumbersEveryUseMetatoolKeyAndEnclosure) {
  ASSERT_EQ(f.sim.versionYear(), GetParam());
  const Definition presto{"Presto"}, mf{"mf"}, cresc{"(cresc.)"}, allegro{"allegro"}, zart{"Zart"}, nine{"9"},
      adagio{"Adagio", kTimes, 12, 0, kEnclosure};
  addDefinitions(document, {presto, mf, cresc, allegro, zart, nine, adagio});
  document.addEnclosure(7, 0xA7);
  document.addMeasureExpression(1, 7);
  document.addMeasureShape(1, 3, 0x4000);  // 3 is a shape's number
  document.addMeasureExpression(1, 1);
  document.addMeasureExpression(2, 3);
  document.addMeasureShape(3, 5, 0x2000);
  document.addNoteExpression(1, 1, 7);
  document.addNoteExpression(2, 1, 4);
  document.addNoteExpression(2, 1, 2, false);  // a shape expression on a note
  document.assignMetatool('a', 7);
  document.assignMetatool('b', 5);
  document.assignMetatool('c', 4, 2);  // a shape metatool
  const std::vector<std::string> scoreBefore = document.score();

  catalogue.load(true, true);
  ASSERT_EQ(catalogue.sortAndWrite(true, false, false), 1);

  EXPECT_EQ(document.definitionTexts(), document.shownFor({nine, adagio, allegro, cresc, mf, presto, zart}));
  // Every use, key and enclosure still shows the same text.
  EXPECT_EQ(document.score(), scoreBefore);
  // Old number 7 moved to position 2: its uses, key and enclosure with it.
  const simhost::Document& doc = document.doc();
  EXPECT_EQ(me::definition.get(doc.record({me::kTag, 1, 0, 0})->data()), 2);
  EXPECT_EQ(ne::definition.get(doc.record({ne::kTag, 1, 0, 0})->data()), 2);
  EXPECT_EQ(records::metatool_assignment::definition.get(
                doc.record({records::metatool_assignment::kTag, 'a', 0, 0})->data()),
            2);
  EXPECT_TRUE(doc.record({records::expression_enclosure::kTag, 2, 0, 0}));
  EXPECT_FALSE(doc.record({records::expression_enclosure::kTag, 7, 0, 0}));
  // One undoable edit, its mass edit finished.
  EXPECT_EQ(f.sim.openEditBlocks(), 0);
  EXPECT_EQ(massEditEnds(f.sim), std::vector<bool>{false});
  EXPECT_TRUE(catalogue.reloadNeeded());
  EXPECT_TRUE(f.session.shown.empty());
}

TEST_P(SortAndWrite, DeletesUnusedDefinitionsOnlyAfterYes) {
  const Definition presto{"Presto"}, mf{"mf"}, cresc{"cresc."}, adagio{"Adagio"},
      dim{"dim.", kTimes, 12, 0, kEnclosure};
  struct Case {
    const char* answer;
    bool yes;
    int16_t result;
    std::vector<Definition> definitionsAfter;
    std::vector<int32_t> goneNumbers;  // neither form nor enclosure left
  } cases[] = {
      {"No", false, 0, {presto, mf, cresc, adagio, dim}, {}},
      {"Yes", true, 1, {cresc, dim, mf}, {4, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    CatalogueFixture g(GetParam());
    addDefinitions(g.document, {presto, mf, cresc, adagio, dim});
    g.document.addEnclosure(5, 0x33);
    g.document.addMeasureExpression(1, 3);
    g.document.addMeasureExpression(2, 5);
    g.document.addMeasureShape(2, 1, 0x4000);  // a shape numbered 1 does not use "Presto"
    g.document.addNoteExpression(2, 3, 2);     // "mf" is used on a note in layer 3 only
    g.document.assignMetatool('q', 4);
    const simhost::Document before = g.document.doc();
    std::vector<std::string> scoreAfter = g.document.score();
    if (c.yes)  // the unused "Adagio" goes, and its metatool key with it
      scoreAfter.erase(std::find(scoreAfter.begin(), scoreAfter.end(), "key 113: " + g.document.shownFor({adagio})[0]));
    TTextExpressions catalogue{g.finale, g.access, g.session};
    catalogue.load(true, true);
    g.session.answerYes = c.yes;

    EXPECT_EQ(catalogue.sortAndWrite(true, true, false), c.result);
    EXPECT_EQ(g.session.asked,
              std::vector<std::string>{"This will delete 2 unused text expressions from the document. Proceed?"});
    EXPECT_EQ(g.document.definitionTexts(), g.document.shownFor(c.definitionsAfter));
    EXPECT_EQ(g.document.score(), scoreAfter);
    if (!c.yes) {
      EXPECT_EQ(g.document.changesSince(before), std::vector<std::string>{});
    }
    for (int32_t gone : c.goneNumbers) {
      EXPECT_FALSE(g.document.doc().record({olderDef::kTag, gone, 0, 0})) << gone;
      EXPECT_FALSE(g.document.doc().record({simhost::kNewerDefinitionTag, gone, 0, 0})) << gone;
      EXPECT_FALSE(g.document.doc().record({records::expression_enclosure::kTag, gone, 0, 0})) << gone;
    }
    EXPECT_TRUE(catalogue.deletedDefinitions().empty());
  }
}

TEST_P(SortAndWrite, ACancelLeavesTheDocumentAsItWas) {
  struct Case {
    const char* when;
    bool deleteUnused;
    int16_t result;
  } cases[] = {
      {"while writing back", false, 1},
      {"while counting the uses: nothing is deleted or asked", true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    CatalogueFixture g(GetParam());
    addDefinitions(g.document, {{"b"}, {"a"}});
    for (int32_t measure = 1; measure <= 3; ++measure) g.document.addMeasureExpression(measure, 1);
    const simhost::Document before = g.document.doc();
    TTextExpressions catalogue{g.finale, g.access, g.session};
    catalogue.load(true, true);

    g.sim.massEdits().cancelAt(2);
    EXPECT_EQ(catalogue.sortAndWrite(true, c.deleteUnused, false), c.result);
    EXPECT_EQ(g.document.changesSince(before), std::vector<std::string>{});
    EXPECT_EQ(massEditEnds(g.sim), std::vector<bool>{true});
    EXPECT_TRUE(g.session.asked.empty());
  }
}

TEST_P(SortAndWrite, RefusalsLeaveTheDocumentAlone) {
  addDefinitions(document, {{"b"}, {"a"}});
  const simhost::Document before = document.doc();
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
    f.sim.setViewIndicator(c.view);
    f.sim.setCurrentPart(c.part);
    f.session.shown.clear();
    EXPECT_EQ(catalogue.sortAndWrite(true, c.deleteUnused, false), c.result);
    EXPECT_EQ(f.session.shown, std::vector<std::string>{c.message});
    EXPECT_EQ(document.changesSince(before), std::vector<std::string>{});
  }
}

TEST_P(SortAndWrite, MissingNumbersBecomePlaceholdersAndStopASort) {
  for (int32_t number : {1, 2, 3, 4, 5, 8}) document.addDefinition(number, {"text " + std::to_string(number)});
  const simhost::Document before = document.doc();
  catalogue.load(true, true);

  ASSERT_EQ(catalogue.count(), 8);
  EXPECT_EQ(catalogue.at(5).text, "empty: 6 (not read)");
  EXPECT_EQ(catalogue.at(6).text, "empty: 7 (not read)");
  EXPECT_TRUE(catalogue.at(6).notWritable);
  EXPECT_EQ(catalogue.at(7).text, "text 8");
  EXPECT_TRUE(catalogue.placeholdersPresent());
  // A placeholder's text is no definition to be found.
  EXPECT_EQ(catalogue.findOrCreate("empty: 6 (not read)", "Times New Roman", 11, 0), 9);

  EXPECT_EQ(catalogue.sortAndWrite(true, false, false), 1);
  EXPECT_EQ(f.session.shown, std::vector<std::string>{textexpr::messages::kPlaceholdersPresent.english});
  // Only the new definition: on hosts of 2004 and later in both forms, with its text block.
  const std::vector<std::string> added =
      document.newerHost()
          ? std::vector<std::string>{"'SODT' 9.0 added", "'SODT' newer 9.0 added", "'SOTX' 7.0 added", "'txbl' 7.0 added"}
          : std::vector<std::string>{"'SODT' 9.0 added"};
  EXPECT_EQ(document.changesSince(before), added);
}

TEST(SortAndWriteOnOlderHost, ADefinitionMadeSinceLoadingIsDeletedWhenUnused) {
  CatalogueFixture f(2003);
  addDefinitions(f.document, {{"a"}, {"b"}, {"c"}});
  f.document.addMeasureExpression(1, 2);
  f.document.addMeasureExpression(1, 3);
  TTextExpressions catalogue{f.finale, f.access, f.session};
  catalogue.load(true, true);
  EXPECT_EQ(catalogue.findOrCreate("d", "Times New Roman", 12, 0), 4);

  ASSERT_EQ(catalogue.sortAndWrite(true, true, false), 1);
  EXPECT_EQ(f.document.definitionTexts(), (std::vector<std::string>{"b", "c"}));
  EXPECT_FALSE(f.document.doc().record({olderDef::kTag, 4, 0, 0}));
}

}  // namespace
