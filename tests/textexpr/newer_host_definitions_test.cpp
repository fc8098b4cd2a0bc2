// Definitions on hosts of 2004 and later, where the host shows one definition
// through both 'SODT' forms: what find-or-create makes is read and sorted like
// every other definition, a sort run again changes nothing, and a font the
// document lacks is added to it instead of being taken for the music font.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "simhost/document/example_scores.h"
#include "simhost/files/document_file.h"
#include "tests/textexpr/text_document.h"
#include "textexpr/catalogue/text_expressions.h"

namespace {

using namespace textexpr_test;
using textexpr::TTextExpressions;

class NewerHostDefinitions : public ::testing::TestWithParam<int32_t> {
 protected:
  CatalogueFixture f{GetParam()};
  TTextExpressions catalogue{f.finale, f.access, f.session};
};

INSTANTIATE_TEST_SUITE_P(HostYears, NewerHostDefinitions, ::testing::Values(2004, 2009),
                         [](const auto& info) { return "Finale" + std::to_string(info.param); });

TEST_P(NewerHostDefinitions, AFoundOrCreatedDefinitionIsSortedWithTheOthers) {
  f.document.addDefinition(1, {"Presto"});
  f.document.addDefinition(2, {"mf", kMusicFont, 24});
  catalogue.load(true, true);
  ASSERT_EQ(catalogue.findOrCreate("dolce", "Times New Roman", 12, 2, 0, 5, 0), 3);

  // Made as the host keeps definitions: the newer form with a text block of its
  // own, and the same definition through the older form.
  EXPECT_EQ(f.document.shownText(3), "^font(Times New Roman)^size(12)^nfx(2)dolce");
  const textexpr::TTxtExprRec& made = catalogue.at(2);
  EXPECT_TRUE(made.newerFormatRead);
  EXPECT_FALSE(made.writtenInOlderFormat);
  EXPECT_FALSE(catalogue.ensureCurrent(true));

  TTextExpressions again{f.finale, f.access, f.session};
  again.load(true, true);
  ASSERT_FALSE(again.placeholdersPresent());
  const textexpr::TTxtExprRec& read = again.at(2);
  EXPECT_EQ(read.text, "dolce");
  EXPECT_EQ(read.fontNumber(), kTimes);
  EXPECT_EQ(read.size(), 12);
  EXPECT_EQ(read.styleWord, 2);
  EXPECT_EQ(read.playback1, 5);
  EXPECT_EQ(again.findOrCreate("dolce", "Times New Roman", 12, 2, 0, 5, 0), 3);

  ASSERT_EQ(again.sortAndWrite(true, false, false), 1);
  EXPECT_EQ(f.session.shown, std::vector<std::string>{});
  EXPECT_EQ(f.document.definitionTexts(),
            (std::vector<std::string>{"^font(Maestro)^size(24)^nfx(0)mf", "^font(Times New Roman)^size(12)^nfx(2)dolce",
                                      TextDocument::formatted({"Presto"})}));
}

// A definition asked for in a font the document does not have yet is made in
// that font, and found again, rather than one in the music font (font 0).
TEST_P(NewerHostDefinitions, AFontTheDocumentLacksIsAddedNotTakenForTheMusicFont) {
  f.document.addDefinition(1, {"espr.", kMusicFont, 12});
  f.sim.forgetUndoHistory();
  const simhost::Document before = f.sim.document();
  catalogue.load(true, true);

  ASSERT_EQ(f.finale.StartFinaleEdit("Expression"), 1);
  EXPECT_EQ(catalogue.findOrCreate("espr.", "Garamond", 12, 0), 2);
  ASSERT_EQ(f.finale.EndFinaleEdit(), 1);
  EXPECT_EQ(f.sim.document().fonts().at(3), "Garamond");
  EXPECT_EQ(catalogue.at(1).fontNumber(), 3);
  EXPECT_EQ(f.document.shownText(2), "^font(Garamond)^size(12)^nfx(0)espr.");
  EXPECT_EQ(catalogue.findOrCreate("espr.", "GARAMOND", 12, 0), 2);

  TTextExpressions again{f.finale, f.access, f.session};
  again.load(true, true);
  EXPECT_EQ(again.at(1).fontNumber(), 3);
  EXPECT_EQ(again.findOrCreate("espr.", "garamond", 12, 0), 2);

  // Undo takes the definition and the font back out.
  ASSERT_TRUE(f.sim.undo());
  EXPECT_TRUE(f.sim.document() == before);
}

TEST(TextExpressionCatalogue, AFontTheDocumentLacksIsAddedOnA2003HostToo) {
  CatalogueFixture f(2003);
  f.document.addDefinition(1, {"espr.", kMusicFont, 12});
  TTextExpressions catalogue{f.finale, f.access, f.session};
  catalogue.load(true, true);
  EXPECT_EQ(catalogue.findOrCreate("espr.", "Garamond", 12, 0), 2);
  EXPECT_EQ(f.sim.document().fonts().at(3), "Garamond");
  EXPECT_EQ(catalogue.at(1).fontNumber(), 3);
  // A host that takes no new font has no number for it: nothing is made.
  f.sim.setRecordsLocked(true);
  EXPECT_EQ(catalogue.findOrCreate("espr.", "Bodoni", 12, 0), 0);
  EXPECT_EQ(catalogue.count(), 2);
}

// Sorting the definitions of a document, as a host of that year keeps them,
// twice: the second run finds them in order and writes the same document.
std::string sortedDocument(CatalogueFixture& f) {
  TTextExpressions catalogue{f.finale, f.access, f.session};
  catalogue.load(true, true);
  EXPECT_EQ(catalogue.sortAndWrite(true, false, false), 1);
  EXPECT_EQ(f.session.shown, std::vector<std::string>{});
  return simhost::documentToJson(f.sim.document(), "score.json");
}

simhost::Document builtDocument() {
  simhost::DocumentBuilder b;
  b.staff(1, "Flute").measures(5);
  for (int32_t measure = 1; measure <= 5; ++measure) b.voice(1, measure).note(simhost::kWhole, 0);
  b.font(0, "Maestro").font(1, "Times New Roman");
  // Sorted: p, f, Allegro, cresc., dolce: a cycle, so a second sort that applied
  // the order again would show.
  b.expressionDefinition(1, "Allegro", 1, 14, 1)
      .expressionDefinition(2, "dolce", 1, 12, 2)
      .expressionDefinition(3, "f", 0, 24)
      .expressionDefinition(4, "cresc.", 1, 12, 2)
      .expressionDefinition(5, "p", 0, 24);
  for (int16_t definition = 1; definition <= 5; ++definition)
    b.measureExpression(1, definition, 0, definition, -160);
  return b.build();
}

TEST_P(NewerHostDefinitions, ASecondSortChangesNothing) {
  struct Example {
    const char* name;
    simhost::Document (*document)();
  } examples[] = {{"built", &builtDocument}, {"dynamics study", &simhost::exampleDynamics}};
  for (const Example& example : examples) {
    SCOPED_TRACE(example.name);
    CatalogueFixture sorting(GetParam());
    sorting.sim.document() = example.document();
    sorting.sim.forgetUndoHistory();
    const std::string original = simhost::documentToJson(sorting.sim.document(), "score.json");
    const std::vector<std::string> scoreBefore = sorting.document.score();

    const std::string first = sortedDocument(sorting);
    EXPECT_NE(first, original);
    EXPECT_EQ(sorting.document.score(), scoreBefore);
    const std::string second = sortedDocument(sorting);
    EXPECT_EQ(second, first);
  }
}

}  // namespace
