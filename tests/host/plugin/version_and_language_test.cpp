// The version year rule and the recognition of Finale's menu language.
#include <gtest/gtest.h>

#include "host/plugin/menu_language.h"
#include "host/plugin/menu_texts.h"
#include "host/plugin/version_year.h"
#include "simhost/desktop/finale_menu_bar.h"
#include "simhost/desktop/sim_desktop.h"

namespace {

using host::plugin::MenuLanguage;
using host::plugin::versionYearOf;

// Major bytes below 4 give 1997 and major 4 gives 1998; from 5 on the year is 1995 plus the major,
// so 0x0E gives 2009 and 0xFF gives 2250. The older smart shape record applies up to major 8 only.
TEST(VersionYear, EarlyMajorsHaveYearsOfTheirOwnAndLaterOnesFollowTheMajorByte) {
  struct Case {
    uint32_t number;
    int32_t year;
    bool olderSmartShapes;
  };
  const Case cases[] = {
      {0x00000000, 1997, true}, {0x03FFFFFF, 1997, true}, {0x04000000, 1998, true}, {0x04FFFFFF, 1998, true},
      {0x05000000, 2000, true}, {0x06000000, 2001, true}, {0x07000000, 2002, true}, {0x08000000, 2003, true},
      {0x08FFFFFF, 2003, true}, {0x09000000, 2004, false}, {0x0A000000, 2005, false}, {0x0E000000, 2009, false},
      {0xFF000000, 2250, false},
  };
  for (const Case& c : cases) {
    // Shows the version in hex, so a failing case is easy to match to its table entry.
    SCOPED_TRACE(testing::Message() << std::hex << "0x" << c.number);
    EXPECT_EQ(versionYearOf(c.number), c.year);
    EXPECT_EQ(host::plugin::usesOlderSmartShapeRecord(c.number), c.olderSmartShapes);
  }
}

TEST(MenuTexts, UpperCaseCoversAccentedLettersAndAcceleratorMarksGo) {
  // The expectation keeps '&' and the final byte unchanged while raising the letters.
  EXPECT_EQ(host::plugin::upperCase("&\xC9" "dition \xE9t\xE9 \xF7"), "&\xC9" "DITION \xC9T\xC9 \xF7");
  // A lone '&' is dropped, and "&&" becomes a single '&'.
  EXPECT_EQ(host::plugin::withoutAcceleratorMarks("Plug-&ins && &More&"), "Plug-ins & More");
}

struct LanguageCase {
  simhost::MenuLanguage menus;
  int year;
  // Compared as a whole, so all four members must match and not only the language.
  MenuLanguage expected;
};

// The year decides which menu position is read for the edit menu's caption: position 2 before 2008
// and position 1 from 2008, as the German cases note.
TEST(MenuLanguageDetection, TheEditMenuCaptionDecidesBeforeAndFrom2008) {
  const LanguageCase cases[] = {
      {simhost::MenuLanguage::english, 2003, {0, 0, false, false}},
      {simhost::MenuLanguage::english, 2009, {0, 0, false, false}},
      {simhost::MenuLanguage::german, 2003, {1, 1, false, false}},  // "&Bearbeiten" at position 2
      {simhost::MenuLanguage::german, 2009, {1, 1, false, false}},  // "&Bearbeiten" at position 1
      {simhost::MenuLanguage::italian, 1998, {0, 0, true, false}},
      {simhost::MenuLanguage::italian, 2010, {0, 0, true, false}},
      {simhost::MenuLanguage::french, 2001, {0, 0, false, true}},
      {simhost::MenuLanguage::french, 2008, {0, 0, false, true}},
  };
  for (const LanguageCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "menu language " << int(c.menus) << ", year " << c.year);
    simhost::SimDesktop desktop;
    // Lays out a menu bar of that language and year on the desktop's main window.
    simhost::FinaleMenuBar bar(desktop, c.menus, c.year);
    EXPECT_EQ(host::plugin::detectMenuLanguage(desktop.menus(), desktop.mainWindow(), c.year), c.expected);
  }
}

TEST(MenuLanguageDetection, ReadsTheRightPositionForTheYear) {
  // A German menu bar laid out as before 2008, read as a 2008 host: position 1 is
  // "&Datei", which says nothing, so the texts stay English.
  simhost::SimDesktop desktop;
  simhost::FinaleMenuBar bar(desktop, simhost::MenuLanguage::german, 2007);
  // The same bar read as 2008 and as 2007: only the year passed to detection changes the result.
  EXPECT_EQ(host::plugin::detectMenuLanguage(desktop.menus(), desktop.mainWindow(), 2008).language, 0);
  EXPECT_EQ(host::plugin::detectMenuLanguage(desktop.menus(), desktop.mainWindow(), 2007).language, 1);
}

TEST(MenuLanguageDetection, AWindowWithoutMenusLeavesEnglish) {
  simhost::SimDesktop desktop;
  // A window created without any menu bar.
  const platform::WindowHandle bare = desktop.windows().createWindow("no menus");
  EXPECT_EQ(host::plugin::detectMenuLanguage(desktop.menus(), bare, 2009), MenuLanguage{});
  // The main window's bar exists but is empty.
  EXPECT_EQ(host::plugin::detectMenuLanguage(desktop.menus(), desktop.mainWindow(), 2009), MenuLanguage{});
}

}  // namespace
