/*
 * Checks the host catalogue: how layOutProductMenu builds the product menu from a CatalogueState
 * and writes each record's submenu number back into it, how captions resolve by language and host
 * version, how records are found by caption or code, how captions lose accelerator and prefix, and
 * how menu_item_record::fill lays a caption into a fixed-size record. CatalogueState carries the
 * language and host version that the layout and every caption lookup use.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "host/catalogue/captions.h"
#include "host/catalogue/catalogue.h"
#include "host/catalogue/catalogue_state.h"
#include "host/catalogue/menu_item_record.h"
#include "host/catalogue/product_menu_layout.h"

namespace {

using namespace host::catalogue;
using Kind = ProductMenuItem::Kind;

// Host versions for CatalogueState; record 51's caption differs between them, and kernelCaption
// takes the second field.
constexpr HostVersion kFinale2010{0x0F000000, 2010};
constexpr HostVersion kFinale97{0x03000000, 1997};

// The command codes of a menu's items, in order, with 0 standing for a separator.
std::vector<int32_t> codesWithSeparators(const std::vector<ProductMenuItem>& items) {
  std::vector<int32_t> codes;
  for (const ProductMenuItem& item : items)
    codes.push_back(item.kind == Kind::Separator ? 0 : recordAt(item.recordIndex).code);
  return codes;
}

TEST(ProductMenu, TopLevelHoldsSevenSubmenusBetweenTheStandaloneCommands) {
  CatalogueState state(kEnglish, kFinale2010);
  const std::vector<ProductMenuItem> menu = layOutProductMenu(state);

  std::vector<std::string> shape;
  for (const ProductMenuItem& item : menu) {
    switch (item.kind) {
      case Kind::Command: shape.push_back(item.text); break;
      case Kind::Separator: shape.push_back("---"); break;
      case Kind::Submenu: shape.push_back(item.text + " >"); break;
    }
  }
  const std::vector<std::string> expected = {
      "&Browser...", "---", "M&usic >", "&Spacing >", "Layou&t >", "Mo&dify >", "&New Spacing...", "---",
      "&Lyrics >", "&Parts >", "&Miscellaneous >", "P&rint Multiple Files...", "Save Multiple Files As Audio...",
      "&Options...", "Us&er Manual", "---", "A&bout..."};
  EXPECT_EQ(shape, expected);

  // Counts commands at the top level and one level down; the check in the inner loop ensures there
  // is no deeper level to count.
  int commands = 0;
  for (const ProductMenuItem& item : menu) {
    if (item.kind == Kind::Command) ++commands;
    for (const ProductMenuItem& inner : item.items) {
      EXPECT_NE(inner.kind, Kind::Submenu) << "submenus do not nest";
      if (inner.kind == Kind::Command) ++commands;
    }
  }
  EXPECT_EQ(commands, 80);
}

TEST(ProductMenu, SubmenusGroupTheirCommandsWithSeparatorsInBothLanguages) {
  struct Case {
    int number;
    const char* english;
    const char* german;
    std::vector<int32_t> codes;  // 0 = separator
  } cases[] = {
      {1, "M&usic", "&Noten", {1, 2, 123, 0, 142, 141, 149, 0, 144, 146, 161, 0, 136, 185, 181, 0, 187, 100, 200}},
      {2, "&Spacing", "&Ausrichtung", {103, 104, 0, 118, 119, 0, 138, 107, 0, 102, 106}},
      // A separator flag on the last item of a submenu stays inside that submenu.
      {3, "Layou&t", "&Systemlayout", {3, 153, 145, 0, 151, 152, 134, 174, 0, 143, 168, 114, 0, 154, 116, 0}},
      {4, "Mo&dify", "Ve&r\xE4ndern", {129, 167, 0, 101, 158, 165, 0, 166, 169, 172, 175, 173, 0, 157, 182, 155}},
      {5, "&Lyrics", "&Liedtext", {105, 205, 117, 0, 156, 188, 162, 206}},
      {6, "&Parts", "S&timmen", {126, 184, 127, 135, 0, 124, 125, 147, 160}},
      {7, "&Miscellaneous", "Vers&chiedenes", {4, 115, 130, 0, 132, 164, 183, 163, 0, 137, 159, 139, 0}},
  };
  for (int32_t language : {kEnglish, kGerman}) {
    CatalogueState state(language, kFinale2010);
    const std::vector<ProductMenuItem> menu = layOutProductMenu(state);
    std::vector<const ProductMenuItem*> submenus;
    for (const ProductMenuItem& item : menu)
      if (item.kind == Kind::Submenu) submenus.push_back(&item);
    ASSERT_EQ(submenus.size(), std::size(cases));
    for (const Case& c : cases) {
      // Submenus are taken in menu order, so the n-th one must carry submenu number n; both
      // languages must give the same codes.
      const ProductMenuItem& submenu = *submenus[c.number - 1];
      EXPECT_EQ(submenu.text, language == kGerman ? c.german : c.english);
      EXPECT_EQ(submenu.submenuNumber, c.number);
      EXPECT_EQ(codesWithSeparators(submenu.items), c.codes) << "submenu " << c.number << ", language " << language;
    }
  }
}

TEST(ProductMenu, ItemsShowTheCaptionWithoutTheProductPrefix) {
  CatalogueState german(kGerman, kFinale2010);
  const std::vector<ProductMenuItem> menu = layOutProductMenu(german);
  EXPECT_EQ(menu[0].text, "&Browser...");
  // Index 5 is Modify in the top-level shape: Browser, a separator, then Music, Spacing, Layout
  // and Modify. Its last item and the last menu item lose the product prefix but keep their
  // accelerator.
  const ProductMenuItem& modify = menu[5];
  ASSERT_EQ(modify.kind, Kind::Submenu);
  EXPECT_EQ(modify.items.back().text, "&\xDC" "bertragen...");
  EXPECT_EQ(menu.back().text, "&\xDC" "ber Noctavo...");
}

TEST(ProductMenu, LayoutStoresEachRecordsSubmenuNumber) {
  CatalogueState state(kEnglish, kFinale2010);
  EXPECT_EQ(state.submenuNumber(1), 0) << "unknown before the layout";
  layOutProductMenu(state);
  // The pairs check the edges: records 1 to 15 are in submenu 1, 16 to 23 in 2, 24 to 35 in 3, 36
  // to 48 in 4, 50 to 56 in 5, 57 to 64 in 6 and 65 to 74 in 7. Records 0, 49 and 75 to 80 stay at
  // the top level with 0.
  const std::pair<int, int32_t> expected[] = {{0, 0},  {1, 1},  {15, 1}, {16, 2}, {23, 2}, {24, 3}, {35, 3}, {36, 4},
                                              {48, 4}, {49, 0}, {50, 5}, {56, 5}, {57, 6}, {64, 6}, {65, 7}, {74, 7},
                                              {75, 0}, {79, 0}, {80, 0}};
  for (auto [index, number] : expected) EXPECT_EQ(state.submenuNumber(index), number) << "record " << index;
  EXPECT_EQ(state.submenuNumber(-1), 0);
  EXPECT_EQ(state.submenuNumber(81), 0);
}

TEST(Catalogue, CaptionsResolveFromRecordOrCaptionTable) {
  struct Case {
    int index;
    int32_t language;
    HostVersion host;
    std::string caption;
  } cases[] = {
      {0, kEnglish, kFinale2010, "NV &Browser..."},                     // form: its own caption
      {3, kGerman, kFinale2010, "NV &Tremolos..."},                     // kernel: caption table
      {11, kGerman, kFinale2010, "NV S&ysteme \xFC" "berqueren..."},
      {15, kEnglish, kFinale2010, "NV Repa&ir trill notes (after Spacing)"},  // second preset
      {38, kGerman, kFinale2010, "NV &Entfernen... "},                  // trailing blank kept
      {59, kEnglish, kFinale2010, "NV &Smart Distribution of grouped parts ..."},
      {51, kEnglish, kFinale97, "NV &Move melisma syllables to the right..."},
      {51, kGerman, kFinale97, "NV &Melisma-Silben nach rechts..."},
      {51, kEnglish, {0x04000000, 1998}, "NV &Left-align melisma syllables..."},
      {51, kGerman, kFinale2010, "NV &Melisma-Silben links ausrichten..."},
      {79, kGerman, kFinale2010, "NV &\xDC" "ber Noctavo..."},
      {80, kEnglish, kFinale2010, ""},  // end record
      {81, kEnglish, kFinale2010, ""},  // outside the catalogue
      {-1, kGerman, kFinale2010, ""},
  };
  // Record 51's caption depends on the host version, so the versions numbered 1997 and 1998 give
  // different texts. The end record and indexes outside the catalogue give an empty caption.
  for (const Case& c : cases) {
    CatalogueState state(c.language, c.host);
    EXPECT_EQ(state.caption(c.index), c.caption) << "record " << c.index;
  }
}

// The state keeps captions it has resolved; changing the host version or the language must drop
// them, or record 51 would keep its old text.
TEST(Catalogue, NewHostVersionForgetsResolvedCaptions) {
  CatalogueState state(kEnglish, kFinale97);
  EXPECT_EQ(state.caption(51), "NV &Move melisma syllables to the right...");
  state.setHostVersion(kFinale2010);
  EXPECT_EQ(state.caption(51), "NV &Left-align melisma syllables...");
  state.setLanguage(kGerman);
  EXPECT_EQ(state.caption(51), "NV &Melisma-Silben links ausrichten...");
}

TEST(Catalogue, SharedProportionalityCaptionIsMatchedInCatalogueOrder) {
  CatalogueState english(kEnglish, kFinale2010);
  ASSERT_EQ(english.caption(23), "NV &Proportionality...");
  ASSERT_EQ(english.caption(56), "NV &Proportionality...");
  std::array<int32_t, kCatalogueSize> ids{};
  // Among records with this caption, the first in catalogue order whose ids entry is still 0 comes
  // back: 23, then 56 once 23 is taken, then -1 once both are.
  EXPECT_EQ(english.findUnassignedRecordByCaption("NV &Proportionality...", ids), 23);
  ids[23] = 5001;
  EXPECT_EQ(english.findUnassignedRecordByCaption("NV &Proportionality...", ids), 56);
  ids[56] = 5002;
  EXPECT_EQ(english.findUnassignedRecordByCaption("NV &Proportionality...", ids), -1);

  // German tells the two apart by their accelerators.
  CatalogueState german(kGerman, kFinale2010);
  std::array<int32_t, kCatalogueSize> none{};
  EXPECT_EQ(german.findUnassignedRecordByCaption("NV &Proportionalit\xE4t...", none), 56);
  EXPECT_EQ(german.findUnassignedRecordByCaption("NV P&roportionalit\xE4t...", none), 23);
  EXPECT_EQ(german.findUnassignedRecordByCaption("", none), -1);
  EXPECT_EQ(german.findUnassignedRecordByCaption("NV &Browser...", std::span<const int32_t>()), -1);
}

TEST(Catalogue, KernelTablesByVariant) {
  // identifierOf maps a variant to its identifier, and 29 gives the AlignDynamics in the stored
  // value name DActOptNV2AlignDynamics. Variants outside the table give an empty text.
  EXPECT_EQ(identifierOf(29), "AlignDynamics");
  EXPECT_EQ(identifierOf(20), "NewSpc");
  EXPECT_EQ(identifierOf(88), "Assignments");
  for (int32_t variant : {89, 90, -1, 1000}) EXPECT_EQ(identifierOf(variant), "") << variant;

  // kernelCaption looks up a command code for a language and a host version number. Codes without
  // a caption, a second preset's included, and codes outside the table give an empty text.
  EXPECT_EQ(kernelCaption(220, kEnglish, kFinale2010.number), "NV &New Spacing");
  EXPECT_EQ(kernelCaption(210, kGerman, kFinale2010.number), "Klammern...");
  EXPECT_EQ(kernelCaption(186, kGerman, kFinale2010.number), "B\xF6gen...");
  EXPECT_EQ(kernelCaption(201, kEnglish, kFinale2010.number), "") << "second preset without a caption";
  EXPECT_EQ(kernelCaption(189, kEnglish, kFinale2010.number), "");
  for (int32_t code : {5, 0, -100, 190, 300}) EXPECT_EQ(kernelCaption(code, kEnglish, kFinale2010.number), "") << code;

  // findRecordIndex maps a command code to its catalogue index: 129, the first code of Modify, is
  // record 36, where submenu 4 begins. An unknown code gives -1.
  EXPECT_EQ(findRecordIndex(129), 36);
  EXPECT_EQ(findRecordIndex(113), -1);
  EXPECT_EQ(findRecordIndex(0), -1);
}

TEST(Catalogue, SubmenuTitlesByNumber) {
  // Titles exist for numbers 1 to 7 only; 0, the number of top-level records, and 8 give an empty
  // title.
  EXPECT_EQ(submenuCount(), 7);
  EXPECT_EQ(submenuTitle(1, kEnglish), "M&usic");
  EXPECT_EQ(submenuTitle(4, kGerman), "Ve&r\xE4ndern");
  EXPECT_EQ(submenuTitle(7, kGerman), "Vers&chiedenes");
  EXPECT_EQ(submenuTitle(0, kEnglish), "");
  EXPECT_EQ(submenuTitle(8, kEnglish), "");
}

TEST(Captions, AcceleratorAndPrefixRemoval) {
  struct Case {
    std::string caption, withoutBoth, withoutPrefix;
  } cases[] = {
      {"NV &Beam Breaker...", "Beam Breaker...", "&Beam Breaker..."},
      {"NV Create Hair&pins...", "Create Hairpins...", "Create Hair&pins..."},
      {"&NV Odd", "Odd", "&NV Odd"},  // the first "&" goes before the prefix is looked for
      {"Parentheses...", "Parentheses...", "Parentheses..."},
      {"NV", "NV", "NV"},
      {"", "", ""},
  };
  // Tracing &NV Odd: dropping the first & gives NV Odd, whose NV prefix then goes, leaving Odd.
  // withoutProductPrefix finds no prefix at the start and keeps the caption whole.
  for (const Case& c : cases) {
    EXPECT_EQ(withoutAcceleratorAndPrefix(c.caption), c.withoutBoth) << c.caption;
    EXPECT_EQ(withoutProductPrefix(c.caption), c.withoutPrefix) << c.caption;
  }
}

TEST(MenuItemRecord, BeamBreakerFillsTheThreeTextsAndTheFlagWords) {
  CatalogueState state(kEnglish, kFinale2010);
  std::array<uint8_t, menu_item_record::kSize> record;
  // Filling with 0xAA shows which bytes fill wrote. The text fields at 0, 64 and 128 get the full
  // caption, then twice the caption without accelerator and prefix. The flag words at 192, 194,
  // 198 and 200 are zeroed, and bytes 196 and 197 are left alone.
  record.fill(0xAA);
  ASSERT_TRUE(menu_item_record::fill(record.data(), state.caption(2), recordAt(2).menuFlag));

  auto textAt = [&](size_t offset) { return std::string(reinterpret_cast<const char*>(record.data() + offset)); };
  EXPECT_EQ(textAt(0), "NV &Beam Breaker...");
  EXPECT_EQ(textAt(64), "Beam Breaker...");
  EXPECT_EQ(textAt(128), "Beam Breaker...");
  for (size_t offset : {192u, 194u, 198u, 200u}) {
    EXPECT_EQ(record[offset], 0) << offset;
    EXPECT_EQ(record[offset + 1], 0) << offset;
  }
  EXPECT_EQ(record[196], 0xAA) << "offset 196 belongs to the host";
  EXPECT_EQ(record[197], 0xAA);
}

TEST(MenuItemRecord, LongCaptionIsCutAndTerminatedInsideItsField) {
  const std::string caption = "NV &" + std::string(100, 'x');
  std::array<uint8_t, menu_item_record::kSize> record;
  // The 104-character caption is cut to 63 bytes with a terminator at 63. The second field starts
  // with the name without NV and &, and the fields end with terminators at 127 and 191.
  record.fill(0xAA);
  ASSERT_TRUE(menu_item_record::fill(record.data(), caption, 0));
  EXPECT_EQ(std::memcmp(record.data(), caption.data(), 63), 0);
  EXPECT_EQ(record[63], 0);
  EXPECT_EQ(record[64], 'x') << "the next field starts with the shortened name";
  EXPECT_EQ(record[127], 0);
  EXPECT_EQ(record[191], 0);
}

TEST(MenuItemRecord, RefusesAMissingRecord) { EXPECT_FALSE(menu_item_record::fill(nullptr, "NV &Browser...", 0)); }

}  // namespace
