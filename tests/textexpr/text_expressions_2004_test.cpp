/*
 * Exercises TTextExpressions2004 on a CatalogueFixture document of year 2009. load reads
 * definitions from number 1 upward and stops at the first absent number. findOrCreate compares the
 * formatted text plus only the nonzero values it is given, and writes any definition it makes to
 * the document at once, so a fresh catalogue loads it.
 */
#include "textexpr/catalogue/text_expressions_2004.h"

#include <gtest/gtest.h>

#include "tests/textexpr/text_document.h"

namespace {

using namespace textexpr_test;
using textexpr::TTextExpressions2004;

// Definition 3 is absent, so loading ends after 2 and definition 4 is never read; only definition
// 2 has an enclosure record, whose first byte is kept.
TEST(TextExpressions2004, LoadsUpToTheFirstMissingNumber) {
  CatalogueFixture f(2009);
  f.document.addDefinition(1, {"Allegro", kArial, 14, 1, 0, 0, 0, "Tempo"});
  f.document.addDefinition(2, {"Solo", kTimes, 12, 0, olderDef::kHasEnclosure});
  f.document.addEnclosure(2, 0x5A);
  f.document.addDefinition(4, {"Tutti"});
  TTextExpressions2004 catalogue{f.finale, f.access};
  catalogue.load();

  ASSERT_EQ(catalogue.count(), 2);
  EXPECT_EQ(catalogue.at(0).formattedText, "^font(Arial)^size(14)^nfx(1)Allegro");
  EXPECT_EQ(catalogue.at(0).description, "Tempo");
  EXPECT_FALSE(catalogue.at(0).enclosure);
  ASSERT_TRUE(catalogue.at(1).enclosure);
  EXPECT_EQ((*catalogue.at(1).enclosure)[0], 0x5A);
}

TEST(TextExpressions2004, FindOrCreateComparesTheGivenValuesOnly) {
  CatalogueFixture f(2009);
  const Definition allegro{"Allegro", kArial, 14, 1};
  f.document.addDefinition(1, allegro);
  // Data words 4 and 6 of definition 1.
  const simhost::RecordKey first{simhost::kNewerDefinitionTag, 1, 0, 0};
  // The stored record is copied, edited and set back, so definition 1 carries 3 and 9 while its
  // other values stay as added.
  Bytes data = *f.document.doc().record(first);
  newerDef::value4.set(data.data(), 3);
  newerDef::value6.set(data.data(), 9);
  f.document.doc().setRecord(first, data);
  TTextExpressions2004 catalogue{f.finale, f.access};
  catalogue.load();
  const std::string text = TextDocument::formatted(allegro);

  struct Case {
    std::string text;
    int16_t a, b, c;
    int16_t expected;
  } cases[] = {
      {text, 0, 0, 0, 1},
      {text, 0, 3, 9, 1},
      {text, 0, 4, 0, 2},  // another value: a new definition
      {text, 0, 4, 0, 2},  // which carries it, so it is found again
      {"^nfx(0)Largo", 0x0800, 0, 0, 3},
  };
  // The first case passes zeros and still finds 1 despite the stored 3 and 9; the third passes 4
  // against the stored 3, so definition 2 is made.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " " + std::to_string(c.b));
    EXPECT_EQ(catalogue.findOrCreate(c.text, c.a, c.b, c.c), c.expected);
  }
  ASSERT_EQ(catalogue.count(), 3);

  // Written at once: its text block, and data sized for the empty description.
  const Bytes& made = *f.document.doc().record({simhost::kNewerDefinitionTag, 2, 0, 0});
  EXPECT_EQ(made.size(), 36u);
  EXPECT_EQ(newerDef::kindWord.get(made.data()), 7);
  EXPECT_EQ(newerDef::value4.get(made.data()), 4);
  EXPECT_EQ(f.document.shownText(2), text);
  // The new definition gets a text block of its own rather than sharing the one of definition 1.
  EXPECT_NE(newerDef::textBlock.get(made.data()), newerDef::textBlock.get(f.document.doc().record(first)->data()));

  TTextExpressions2004 reloaded{f.finale, f.access};
  reloaded.load();
  EXPECT_EQ(reloaded.count(), 3);
  EXPECT_EQ(reloaded.at(2).formattedText, "^nfx(0)Largo");
}

}  // namespace
