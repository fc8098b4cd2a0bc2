/*
 * Checks how the catalogue orders text expression definitions. It covers the rank tables built for
 * music fonts from a default music font and a list of extra fonts, and the section and sort keys
 * computed for a single definition under each sort option. It also covers the dynamics test and
 * the order of a whole loaded catalogue with its old-to-new number map. Last come the code page
 * 1252 upper-casing and comparison that text order rests on. Whole-catalogue cases go through
 * sortedTexts.
 */
#include <gtest/gtest.h>

#include "tests/textexpr/text_document.h"
#include "textexpr/catalogue/sort_keys.h"
#include "textexpr/catalogue/sort_tables.h"
#include "textexpr/catalogue/text_expressions.h"
#include "textexpr/catalogue/text_order.h"

namespace {

using namespace textexpr_test;
using textexpr::TCSortTables;
using textexpr::TTextExpressions;
using textexpr::TTxtExprRec;

// --- music font tables

TEST(MusicFontTables, RankCharactersInTheOrderOfTheirLines) {
  TCSortTables tables;
  tables.build("Maestro", "");
  const auto* engraver = tables.find("Engraver Font Set");
  ASSERT_NE(engraver, nullptr);
  // AF B8 B9 70 | 50 BD 46 | 66 ...: the dynamics from softest to loudest.
  const uint8_t rankedFirst[] = {0xAF, 0xB8, 0xB9, 'p', 'P', 0xBD, 'F', 'f', 0xC4};
  // Ranks start at 1 and follow the listing order: 0xAF gets 1, 'p' gets 4 and 'f' gets 8, while
  // code 0 keeps rank 0.
  for (size_t i = 0; i < std::size(rankedFirst); ++i) EXPECT_EQ(engraver->ranks[rankedFirst[i]], i + 1) << i;
  EXPECT_EQ(engraver->section, '1');
  EXPECT_EQ(engraver->ranks[0], 0);
  // Every code gets a rank; the unlisted ones follow in code order, the blank among them.
  EXPECT_GT(engraver->ranks[0x01], engraver->ranks[0xDA]);
  EXPECT_GT(engraver->ranks[' '], engraver->ranks[0x01]);

  const auto* petrucci = tables.find("Petrucci");
  ASSERT_NE(petrucci, nullptr);
  EXPECT_EQ(petrucci->ranks[0xB6], 17);  // line 5 differs from the first table: 6B 73 53 B6 82
  EXPECT_EQ(petrucci->ranks[0x82], 18);
  EXPECT_EQ(engraver->ranks[0x82], 17);
  // A table without lines ranks each code by its own value, so 'A' gets 65.
  EXPECT_EQ(tables.find("Tamburo")->ranks['A'], 'A');  // no lines: code order
  EXPECT_EQ(tables.find("Tamburo")->section, '6');
}

TEST(MusicFontTables, CopiesTheDefaultAndAdditionalFonts) {
  TCSortTables tables;
  // The extra fonts list is split at commas with the blanks trimmed, and its empty last item adds
  // no table.
  tables.build("My Music", " House Glyphs , Studio Glyphs,");
  const auto* defaultFont = tables.find("My Music");
  ASSERT_NE(defaultFont, nullptr);
  EXPECT_EQ(defaultFont->section, 1);  // the number 1, not "1"
  EXPECT_EQ(defaultFont->ranks, tables.find("Engraver Font Set")->ranks);
  for (const char* copy : {"House Glyphs", "Studio Glyphs", "Toccata", "Jazz"}) {
    SCOPED_TRACE(copy);
    ASSERT_NE(tables.find(copy), nullptr);
    EXPECT_EQ(tables.find(copy)->section, '5');
    EXPECT_EQ(tables.find(copy)->ranks, tables.find("Petrucci")->ranks);
  }
  EXPECT_EQ(tables.find("Maestro Wide")->section, '1');
  EXPECT_TRUE(tables.isMusicFont("maestro"));
  EXPECT_FALSE(tables.find("maestro"));  // the sort keys compare names exactly
  EXPECT_FALSE(tables.isMusicFont("Times New Roman"));

  TCSortTables known;
  known.build("petrucci", "");
  // Three tables fewer: the own copy for "My Music" and one for each of the two extra fonts;
  // "petrucci" matches a built-in name without regard to case, so it gets no copy.
  EXPECT_EQ(known.tables().size(), tables.tables().size() - 3);  // no own table, no additional fonts
}

// --- sort keys of one definition

TEST(SortKeys, FollowTheOptions) {
  TCSortTables tables;
  tables.build("Maestro", "");  // the default music font: its own table, section byte 1
  // Each case gives the text, font name, size, style, description and host year of definition
  // number 7, whether numbers are kept, an edit to the default options, and the expected section
  // key and sort text.
  struct Case {
    const char* name;
    std::string text;
    std::string font;
    int size;
    int16_t style;
    std::string description;
    int32_t year;
    bool keepNumbers;
    void (*options)(textexpr::SortOptions&);
    std::string section;
    std::string sortText;
  } cases[] = {
      {"plain text", "Allegro", "Times New Roman", 12, 0, "", 2003, false, [](auto&) {}, "1", "Allegro"},
      {"keep numbers", "Allegro", "Times New Roman", 12, 0, "", 2003, true, [](auto&) {}, "00007", ""},
      {"quote removed", "\"Allegro\"", "Arial", 12, 0, "", 2003, false, [](auto&) {}, "1", "Allegro\""},
      {"bracket removed", "[a tempo]", "Arial", 12, 0, "", 2003, false, [](auto&) {}, "1", "a tempo]"},
      {"nothing to start at", "(...)", "Arial", 12, 0, "", 2003, false, [](auto&) {}, "1", "(...)"},
      {"other marks stay", "-ff-", "Arial", 12, 0, "", 2003, false, [](auto&) {}, "1", "-ff-"},
      {"music font ranks", "pf", "Maestro", 24, 0, "", 2003, false, [](auto&) {}, "0\x01", "\x04\x08"},
      {"music font by number", "pf", "Maestro", 24, 0, "", 2003, false,
       [](auto& o) { o.sortMusicFontExpressions = false; }, "0\x01", "00007"},
      {"music fonts last", "pf", "Maestro", 24, 0, "", 2003, false, [](auto& o) { o.musicFontsFirst = false; }, "1\x01",
       "\x04\x08"},
      {"text fonts first", "Allegro", "Arial", 12, 0, "", 2003, false, [](auto& o) { o.musicFontsFirst = false; },
       "0", "Allegro"},
      {"description", "Allegro", "Arial", 12, 0, "Tempo", 2004, false,
       [](auto& o) { o.categorizeByDescription = true; }, "1Tempo", "Allegro"},
      {"no description before 2004", "Allegro", "Arial", 12, 0, "Tempo", 2003, false,
       [](auto& o) { o.categorizeByDescription = true; }, "1", "Allegro"},
      {"style, size, family by priority", "Allegro", "Arial", 14, 2, "", 2003, false,
       [](auto& o) { o.separateFamilies = o.separateSizes = o.separateStyles = true; },
       std::string("1\x03\x0E") + "Arial", "Allegro"},
      {"special style, size 0", "Allegro", "Arial", 0, 255, "", 2003, false,
       [](auto& o) { o.separateSizes = o.separateStyles = true; }, "1\xFF\x01", "Allegro"},
  };
  // For "music font ranks", 'p' and 'f' hold ranks 4 and 8 in the default font's table, so the
  // sort text is bytes 4 and 8. The section is '0' for a music font sorted first, followed by the
  // table's section byte 1. With numbers kept, the section is the number padded to five digits and
  // the sort text is empty.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    textexpr::SortOptions options;
    c.options(options);
    TTxtExprRec definition;
    definition.number = 7;
    definition.text = c.text;
    // Every case sets font number 1; the keys follow the font name passed in the context below, so
    // "Maestro" still counts as a music font.
    definition.setFont(1, c.size);
    definition.styleWord = c.style;
    definition.description = c.description;
    // In the separated cases, style 2 and size 14 become key bytes 3 and 14 ahead of the family
    // name, while style 255 stays 255 and size 0 becomes 1.
    textexpr::computeSortKeys(definition, {tables, options, c.keepNumbers, c.year, c.font, nullptr});
    // A leading quote or bracket is dropped from the sort text only when text follows it, as "[a
    // tempo]" shows; "(...)" and "-ff-" keep every mark.
    EXPECT_EQ(definition.sectionKey, c.section);
    EXPECT_EQ(definition.sortText, c.sortText);
  }
}

TEST(SortKeys, DynamicsAreMusicFontDynamicsOrCrescAndDim) {
  struct Case {
    const char* text;
    const char* font;
    bool musicFont;
    bool dynamic;
  } cases[] = {
      {"p", "Maestro", true, true},          {"p", "Times New Roman", false, false},
      {"n", "Toccata", true, true},          {"n", "Maestro", true, false},
      {"poco cresc.", "Arial", false, true}, {"dim.", "Maestro", true, true},
      {"Dim.", "Arial", false, false},       {"\x96", "Maestro", true, true},
  };
  // Dynamics depend on the font: 'p' counts only in a music font, and 'n' counts in Toccata but
  // not in Maestro; in a text font "poco cresc." counts but "Dim." with a capital does not.
  for (const Case& c : cases) EXPECT_EQ(textexpr::isDynamic(c.text, c.font, c.musicFont), c.dynamic) << c.text;
}

// --- the order of a whole catalogue

std::vector<std::string> sortedTexts(const std::vector<Definition>& definitions,
                                     void (*options)(textexpr::SortOptions&) = [](auto&) {}) {
  // Loads the definitions as numbers 1, 2, ... on a 2003 host, edits the catalogue's own sort
  // options, sorts without keeping numbers and returns the texts by position.
  CatalogueFixture f(2003);
  for (size_t i = 0; i < definitions.size(); ++i) f.document.addDefinition(int32_t(i + 1), definitions[i]);
  TTextExpressions catalogue{f.finale, f.access, f.session};
  catalogue.load(true, true);
  options(catalogue.sortOptions());
  catalogue.sort(false);
  std::vector<std::string> texts;
  for (int i = 0; i < catalogue.count(); ++i) texts.push_back(catalogue.at(i).text);
  return texts;
}

TEST(SortOrder, TextsSortAsMusiciansExpect) {
  using Texts = std::vector<std::string>;
  EXPECT_EQ(sortedTexts({{"dolce"}, {"(cresc.)"}, {"animato"}, {"con moto"}}),
            (Texts{"animato", "con moto", "(cresc.)", "dolce"}));
  // Plain numbers sort by value, with "-2" first and "9" before "10", and "1a" comes after them.
  EXPECT_EQ(sortedTexts({{"10"}, {"9"}, {"1a"}, {"-2"}}), (Texts{"-2", "9", "10", "1a"}));
  // The text starting with 0xE9 files between "Eco" and "espr." among the other e's.
  EXPECT_EQ(sortedTexts({{"Zart"}, {"\xE9lan"}, {"espr."}, {"Eco"}}), (Texts{"Eco", "\xE9lan", "espr.", "Zart"}));
  // Without case sensitivity "b" and "B" compare equal and keep their load order; with it the
  // lower-case form comes first, as compareText1252 below also shows.
  EXPECT_EQ(sortedTexts({{"b"}, {"B"}, {"a"}}), (Texts{"a", "b", "B"}));
  EXPECT_EQ(sortedTexts({{"B"}, {"b"}, {"a"}}), (Texts{"a", "B", "b"}));  // equal without case: kept in order
  EXPECT_EQ(sortedTexts({{"B"}, {"b"}, {"a"}}, [](auto& o) { o.caseSensitive = true; }), (Texts{"a", "b", "B"}));
}

TEST(SortOrder, MusicFontDynamicsComeFirstInRankOrder) {
  using Texts = std::vector<std::string>;
  const std::vector<Definition> definitions = {{"Allegro"},        {"f", kMusicFont, 24}, {"P", kMusicFont, 24},
                                               {"\xAF", kMusicFont, 24}, {"F", kMusicFont, 24}, {"p", kMusicFont, 24}};
  // Music font texts come first and are ordered by rank (1, 4, 5, 7, 8 in the default font's
  // table), not by code.
  EXPECT_EQ(sortedTexts(definitions), (Texts{"\xAF", "p", "P", "F", "f", "Allegro"}));
  EXPECT_EQ(sortedTexts(definitions, [](auto& o) { o.musicFontsFirst = false; }),
            (Texts{"Allegro", "\xAF", "p", "P", "F", "f"}));
}

TEST(SortOrder, AnEmptyDefinitionStaysAfterItsPredecessor) {
  using Texts = std::vector<std::string>;
  // With emptySticks the empty definition 3 stays right after "mf", definition 2, wherever that
  // lands; without it the empty text sorts first.
  EXPECT_EQ(sortedTexts({{"zart"}, {"mf"}, {""}, {"Allegro"}}), (Texts{"Allegro", "mf", "", "zart"}));
  EXPECT_EQ(sortedTexts({{"zart"}, {"mf"}, {""}, {"Allegro"}}, [](auto& o) { o.emptySticks = false; }),
            (Texts{"", "Allegro", "mf", "zart"}));
}

TEST(SortOrder, RenumberingMapsEveryOldNumber) {
  CatalogueFixture f(2003);
  f.document.addDefinition(1, {"c"});
  f.document.addDefinition(2, {"a"});
  f.document.addDefinition(3, {"b"});
  TTextExpressions catalogue{f.finale, f.access, f.session};
  catalogue.load(true, true);
  catalogue.sort(false);
  // Sorting c, a, b into a, b, c moves old 1 to 3, old 2 to 1 and old 3 to 2.
  EXPECT_EQ(catalogue.newNumberOf(1), 3);
  EXPECT_EQ(catalogue.newNumberOf(2), 1);
  EXPECT_EQ(catalogue.newNumberOf(3), 2);
  EXPECT_EQ(catalogue.newNumberOf(4), 0);  // not in the catalogue: left alone
  // Kept by position: the record at position p holds the new number of old number p + 1.
  EXPECT_EQ(catalogue.at(0).newNumber, 3);
  catalogue.load(true, true);
  // sort(true) keeps the numbers: after reloading, old 1 maps to 1 and "c" stays first.
  catalogue.sort(true);
  EXPECT_EQ(catalogue.newNumberOf(1), 1);
  EXPECT_EQ(catalogue.at(0).text, "c");
}

TEST(TextOrder, UpperCasesWindows1252Letters) {
  // Letters above 0x7F are raised too, while 0xDF has no upper-case form here and is left as it
  // is.
  EXPECT_EQ(textexpr::upperCase1252("stra\xDF" "e \xE9t\xE9 \xFF\x9A"), "STRA\xDF" "E \xC9T\xC9 \x9F\x8A");
  EXPECT_EQ(textexpr::compareText1252("abc", "ABC", false), 0);
  EXPECT_LT(textexpr::compareText1252("abc", "ABC", true), 0);
  // Punctuation sorts before digits and digits before letters; a prefix sorts before the longer
  // text.
  EXPECT_LT(textexpr::compareText1252("!", "0", false), 0);
  EXPECT_LT(textexpr::compareText1252("9", "a", false), 0);
  EXPECT_LT(textexpr::compareText1252("ab", "abc", false), 0);
}

}  // namespace
