/*
 * Checks the catalogue's definition helper on a simulated host of 2003. It reads the document's
 * definitions, registers the music font given to prepare, and tells dynamics from other texts.
 * findOrCreate returns an existing definition's number or makes a new one. A create the host
 * refuses answers 0 and leaves the helper's count and the catalogue's highest number as they were.
 */
#include "textexpr/catalogue/catalogue_definitions.h"

#include <gtest/gtest.h>

#include "tests/textexpr/text_document.h"

namespace {

using namespace textexpr_test;

TEST(CatalogueDefinitions, GiveTheAlignCommandTextsMarksAndNewDefinitions) {
  CatalogueFixture f(2003);
  f.document.addDefinition(1, {"p", kMusicFont, 24});
  f.document.addDefinition(2, {"dolce"});
  f.document.addDefinition(3, {"Zart", kArial, 14});
  textexpr::TTextExpressions catalogue{f.finale, f.access, f.session};
  textexpr::CatalogueDefinitions definitions(catalogue);

  // prepare reads all three definitions and registers the given font name as a music font on the
  // catalogue. That is why isMusicFont answers true for it below.
  definitions.prepare("House Glyphs");
  ASSERT_EQ(definitions.count(), 3);
  const auto p = definitions.definition(1);
  EXPECT_EQ(p.text, "p");
  EXPECT_TRUE(p.usesMusicFont);
  EXPECT_TRUE(p.isDynamic);
  EXPECT_FALSE(definitions.definition(2).isDynamic);
  EXPECT_TRUE(catalogue.isMusicFont("House Glyphs"));
  EXPECT_EQ(definitions.fontName(kArial), "Arial");

  // An exact match of text, font and size gives back its number (3). "mf" has no match, so it is
  // made as number 4, one past the highest read, and counts as a dynamic.
  EXPECT_EQ(definitions.findOrCreate("Zart", "Arial", 14, 0), 3);
  EXPECT_EQ(definitions.findOrCreate("mf", "Maestro", 24, 0), 4);
  EXPECT_TRUE(definitions.definition(4).isDynamic);
}

TEST(CatalogueDefinitions, ADefinitionTheHostDoesNotTakeIsNotAnswered) {
  CatalogueFixture f(2003);
  f.document.addDefinition(1, {"dolce"});
  textexpr::TTextExpressions catalogue{f.finale, f.access, f.session};
  textexpr::CatalogueDefinitions definitions(catalogue);
  definitions.prepare("");

  f.sim.setRecordsLocked(true);  // the host takes no new definition
  // The refused create answers 0 without taking a number: count and highestNumberRead stay at 1.
  // Once the host takes records again, the same request gets 2 and leaves no gap.
  EXPECT_EQ(definitions.findOrCreate("mf", "Maestro", 24, 0), 0);
  EXPECT_EQ(definitions.count(), 1);
  EXPECT_EQ(catalogue.highestNumberRead(), 1);
  f.sim.setRecordsLocked(false);
  EXPECT_EQ(definitions.findOrCreate("mf", "Maestro", 24, 0), 2);
}

}  // namespace
