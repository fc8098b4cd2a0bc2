// The text expression catalogue on the replacement host, reached through its
// exported FX_ functions: loading both forms of 'SODT', editing and writing
// definitions, counting uses, filtering, and finding or creating definitions.
// Sorting and writing back are in sort_and_write_test.cpp.
#include "textexpr/catalogue/text_expressions.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/textexpr/text_document.h"

namespace {

using namespace textexpr_test;
using textexpr::TTextExpressions;

// Flag bit of the older definition form that marks a definition as having an enclosure; used as
// flags of the test definitions below.
constexpr uint16_t kEnclosure = olderDef::kHasEnclosure;

TEST(TextExpressionCatalogue, ReadingStopsAHundredNumbersAfterTheLastDefinition) {
  // After definition 40 the numbers 41 to 142 are asked for: a definition at 142
  // is still found (41 to 141 become placeholders), one at 143 no longer.
  struct Case {
    int32_t lastNumber;
    int expectedCount;
    bool placeholders;
  } cases[] = {{142, 142, true}, {143, 40, false}};
  // Each case builds its own fixture holding definitions 1 to 40 plus one at lastNumber.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lastNumber);
    CatalogueFixture f(2003);
    for (int32_t number = 1; number <= 40; ++number) f.document.addDefinition(number, {"t" + std::to_string(number)});
    f.document.addDefinition(c.lastNumber, {"last"});
    TTextExpressions catalogue{f.finale, f.access, f.session};
    catalogue.load(true, true);

    EXPECT_EQ(catalogue.count(), c.expectedCount);
    EXPECT_EQ(catalogue.placeholdersPresent(), c.placeholders);
    // In both cases the highest number read equals the count, so the empty numbers after the last
    // found definition are not kept as placeholders.
    EXPECT_EQ(catalogue.highestNumberRead(), c.expectedCount);
  }
}

TEST(TextExpressionCatalogue, NewerDataIsReadOnlyWhenAskedFor) {
  CatalogueFixture f(2009);
  f.document.addDefinition(1, {"Allegro", kArial, 14, 1, 0, 0, 0, "Tempo"});
  TTextExpressions catalogue{f.finale, f.access, f.session};
  struct Case {
    bool withNewerData;
    const char* description;
    const char* formattedText;
    bool writable;  // not writable counts as a placeholder
  } cases[] = {
      {true, "Tempo", "^font(Arial)^size(14)^nfx(1)Allegro", true},
      {false, "", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.withNewerData ? "with newer data" : "without newer data");
    // The same catalogue is loaded twice; the checks on at(0) after the second load show that it
    // replaces what the first load read.
    catalogue.load(c.withNewerData, true);
    EXPECT_EQ(catalogue.at(0).text, "Allegro");
    EXPECT_EQ(catalogue.at(0).newerFormatRead, c.withNewerData);
    EXPECT_EQ(catalogue.at(0).description, c.description);
    EXPECT_EQ(catalogue.at(0).formattedText, c.formattedText);
    EXPECT_EQ(catalogue.at(0).notWritable, !c.writable);
    // Without the newer data the definition cannot be written back, so writeDefinition refuses it
    // and the catalogue reports placeholders.
    EXPECT_EQ(catalogue.placeholdersPresent(), !c.writable);
    EXPECT_EQ(catalogue.writeDefinition(1, false), c.writable);
  }
}

TEST(TextExpressionCatalogue, AnEditedTextIsWrittenWithItsFontIntoTheTextBlock) {
  CatalogueFixture f(2009);
  f.document.addDefinition(1, {"Allegro", kArial, 14, 1, 0, 0, 0, "Tempo"});
  f.document.addDefinition(2, {"Largo"});
  TTextExpressions catalogue{f.finale, f.access, f.session};
  catalogue.load(true, true);

  // setText takes the entry itself; the font, size and style prefix is kept and only the text
  // after it changes, as the expected block text shows.
  catalogue.setText(catalogue.at(0), "Allegro assai");
  catalogue.setText(catalogue.at(1), "Largo");  // unchanged: not marked
  EXPECT_FALSE(catalogue.at(1).changed);
  // Only definition 1 is marked, so writeChanged leaves the text block of definition 2 as it was
  // added.
  catalogue.writeChanged();

  EXPECT_EQ(f.document.shownText(1), "^font(Arial)^size(14)^nfx(1)Allegro assai");
  EXPECT_EQ(f.document.shownText(2), TextDocument::formatted({"Largo"}));
  const Bytes& data = *f.document.doc().record({simhost::kNewerDefinitionTag, 1, 0, 0});
  EXPECT_EQ(textexpr::ExpressionRecords::descriptionOf(data), "Tempo");
  // The newer data grows with its description: 34 bytes, plus 5 for "Tempo", plus 1 more byte.
  EXPECT_EQ(data.size(), 34u + 5u + 1u);
  EXPECT_FALSE(catalogue.at(0).changed);
}

TEST(TextExpressionCatalogue, EnsureCurrentReloadsOnlyWhenTheDocumentMoved) {
  CatalogueFixture f(2003);
  f.document.addDefinition(1, {"a"});
  f.document.addDefinition(2, {"b"});
  TTextExpressions catalogue{f.finale, f.access, f.session};

  // ensureCurrent returns true when it had to load and false when the catalogue already matched
  // the document.
  EXPECT_TRUE(catalogue.ensureCurrent(true));  // a new catalogue needs loading
  EXPECT_FALSE(catalogue.ensureCurrent(true));
  // sort(false) reorders the catalogue in memory without writing, so the document is unchanged.
  catalogue.sort(false);
  EXPECT_FALSE(catalogue.ensureCurrent(true));  // sorted in memory only: still current

  f.document.addDefinition(3, {"c"});
  EXPECT_TRUE(catalogue.ensureCurrent(true));
  EXPECT_EQ(catalogue.count(), 3);

  // A different session document name alone forces a reload, and documentChanged reports it.
  f.session.name = "Other.mus";
  EXPECT_TRUE(catalogue.ensureCurrent(true));
  EXPECT_TRUE(catalogue.documentChanged());

  // Erasing definition 3 directly in the document is also noticed, and the reload drops it.
  f.document.doc().eraseRecord({olderDef::kTag, 3, 0, 0});
  EXPECT_TRUE(catalogue.ensureCurrent(true));
  EXPECT_EQ(catalogue.count(), 2);
}

TEST(TextExpressionCatalogue, CountsUsesOfTextExpressionsOnly) {
  CatalogueFixture f(2009);
  f.document.addDefinition(1, {"a"});
  f.document.addDefinition(2, {"b"});
  f.document.addMeasureExpression(1, 1);
  f.document.addMeasureExpression(2, 1);
  f.document.addMeasureShape(2, 2, 0x6000);
  f.document.addNoteExpression(1, 1, 2, false);  // a shape
  f.document.addNoteExpression(2, 2, 1);         // in layer 2
  TTextExpressions catalogue{f.finale, f.access, f.session};
  catalogue.load(true, true);

  // The three uses of definition 1 are its measure expressions in measures 1 and 2 and the note
  // expression in layer 2; both expressions numbered 2 are shapes, so definition 2 counts none.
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

  // Definition 1 is named only by key '2', whose type is not a text expression, so it keeps key 0.
  EXPECT_EQ(catalogue.at(0).metatoolKey, 0);
  EXPECT_EQ(catalogue.at(1).metatoolKey, '1');
  // metatools() is indexed by key minus 1 and still holds the record for '3', although number 9
  // matches no definition.
  EXPECT_EQ(records::metatool_assignment::definition.get(catalogue.metatools()['3' - 1].data()), 9);
}

TEST(TextExpressionCatalogue, AMissingEnclosureClearsTheFlag) {
  CatalogueFixture f(2009);
  f.document.addDefinition(1, {"a", kTimes, 12, 0, kEnclosure});
  TTextExpressions catalogue{f.finale, f.access, f.session};
  catalogue.load(true, true);
  // The flag is set but no enclosure record exists, so loading clears it both in the entry and in
  // its newer block.
  EXPECT_FALSE(catalogue.at(0).hasEnclosure());
  EXPECT_EQ(newerDef::flags.get(catalogue.at(0).newerBlock.data()), 0);
}

TEST(TextExpressionCatalogue, FilterMarksAndListsDefinitions) {
  CatalogueFixture f(2003);
  f.document.addDefinition(1, {"Allegro"});
  f.document.addDefinition(2, {"p", kMusicFont, 24});
  f.document.addDefinition(3, {"rit.", kTimes, 12, 0, 0x0003});
  f.document.addDefinition(4, {"  ", kTimes, 12});
  f.document.addMeasureExpression(1, 1);
  f.document.addMeasureExpression(1, 1);
  f.document.addMeasureExpression(1, 2);
  f.document.assignMetatool('x', 3);
  TTextExpressions catalogue{f.finale, f.access, f.session};
  catalogue.load(true, true);
  // Uses must be counted before filtering by them: definition 1 has two uses, 2 has one, 3 and 4
  // have none.
  catalogue.countUsage();

  namespace ff = textexpr::filter_flags;
  // Only definition 2 uses the music font; only definition 3 has playback flags and a metatool;
  // the search ignores case, and "(empty expressions)" picks the definition whose text is only
  // spaces; use filters are given four bits up.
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
    // Each call marks afresh with the same bounds 1 and 2; marked definitions come first, so at(0)
    // to at(markedCount() - 1) are the listed ones.
    catalogue.filter(c.flags, c.search, 1, 2);
    std::vector<int16_t> listed;
    for (int k = 0; k < catalogue.markedCount(); ++k) listed.push_back(catalogue.at(k).viewIndex);
    EXPECT_EQ(listed, c.listed);
  }
}

// Find-or-create on hosts of 2003, 2004 and 2009.
class FindOrCreate : public ::testing::TestWithParam<int32_t> {
 protected:
  // The fixture is declared before the catalogue, which is built from its finale, access and
  // session members.
  CatalogueFixture f{GetParam()};
  TTextExpressions catalogue{f.finale, f.access, f.session};
};

INSTANTIATE_TEST_SUITE_P(HostYears, FindOrCreate, ::testing::Values(2003, 2004, 2009),
                         [](const auto& info) { return "Finale" + std::to_string(info.param); });

TEST_P(FindOrCreate, ReusesAMatchAndCreatesOtherwise) {
  const std::vector<Definition> definitions = {{"Allegro", kArial, 14, 1},
                                               {"Allegro", kTimes, 12, 0},
                                               {"rit.", kTimes, 12, 0, 0x0001, 7, 3},
                                               {"Solo", kTimes, 12, 0, kEnclosure}};
  // Definitions are numbered 1 to 4 in list order; only Solo has an enclosure, stored as record 4.
  for (size_t i = 0; i < definitions.size(); ++i) f.document.addDefinition(int32_t(i + 1), definitions[i]);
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
      {"Solo", "No Such Font", 12, 0, kEnclosure, 0, 0, 0, 9},  // a font the document lacks: added (3)
  };
  // Unmatched requests get the next free numbers, 5 to 9, in order. A font given by name is looked
  // up in the document, and with nullopt fontNumber is used. A zero playback value 1 is skipped in
  // the comparison, and a definition with an enclosure matches only flags that include it.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " size " + std::to_string(c.size));
    EXPECT_EQ(catalogue.findOrCreate(c.text, c.font, c.size, c.style, c.flags, c.playback1, c.playback2, c.fontNumber),
              c.expected);
  }
  EXPECT_EQ(catalogue.count(), 9);

  // A new definition is written under its number: in the older form on a host
  // before 2004, in the newer form later, which the host shows through the older
  // form too, at the length of its text.
  const Bytes* made = f.document.doc().record({olderDef::kTag, 6, 0, 0});
  ASSERT_TRUE(made);
  // sizeForText(7) fits the seven characters of "Allegro".
  EXPECT_EQ(made->size(), olderDef::sizeForText(7));
  // The font word holds the font number in its low byte and the size in its high byte.
  EXPECT_EQ(olderDef::fontWord.get(made->data()), kArial | (12 << 8));
  EXPECT_EQ(olderDef::styleWord.get(made->data()), 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(made->data() + olderDef::kTextOffset)), "Allegro");
  // Only hosts before 2004 get the older form written.
  EXPECT_EQ(catalogue.at(5).writtenInOlderFormat, GetParam() < 2004);
  // Definition 9 uses font 3, the number given to "No Such Font" when it was added.
  EXPECT_EQ(catalogue.at(8).fontNumber(), 3);
  // The catalogue's own writes do not make it stale.
  EXPECT_FALSE(catalogue.ensureCurrent(true));
}

TEST(TextExpressionCatalogue, ACopyFromAnotherDocumentGetsItsOwnTextBlock) {
  // Holds the entry of the other document so that it outlives the scope of that fixture.
  textexpr::TTxtExprRec fromOther;
  {
    CatalogueFixture other(2009);
    other.document.addDefinition(1, {"Largo"});
    other.document.addDefinition(2, {"Allegro", kArial, 14, 1, 0, 0, 0, "Tempo"});  // in text block 2
    TTextExpressions catalogue{other.finale, other.access, other.session};
    catalogue.load(true, true);
    // Definition 2 of the other document uses text block 2, which in this document belongs to
    // "Lento".
    fromOther = catalogue.at(1);
  }
  CatalogueFixture f(2009);
  f.document.addDefinition(1, {"Presto"});
  f.document.addDefinition(2, {"Lento"});  // this document's text block 2
  TTextExpressions catalogue{f.finale, f.access, f.session};
  catalogue.load(true, true);

  // The copy becomes definition 3 with a new text block carrying its formatted text and
  // description; the font is named "Arial" for this document.
  EXPECT_EQ(catalogue.findOrCreateCopy(fromOther, "Arial"), 3);
  // The text block 2 of "Lento" is left untouched by the copy.
  EXPECT_EQ(f.document.shownText(2), TextDocument::formatted({"Lento"}));
  EXPECT_EQ(f.document.shownText(3), "^font(Arial)^size(14)^nfx(1)Allegro");
  EXPECT_EQ(textexpr::ExpressionRecords::descriptionOf(
                *f.document.doc().record({simhost::kNewerDefinitionTag, 3, 0, 0})),
            "Tempo");
  // A second copy finds definition 3 instead of making another.
  EXPECT_EQ(catalogue.findOrCreateCopy(fromOther, "Arial"), 3);
  EXPECT_EQ(catalogue.count(), 3);
}

}  // namespace
