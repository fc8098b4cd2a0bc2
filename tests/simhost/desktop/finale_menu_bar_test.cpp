/*
 * Checks the simulated Finale menu bar that FinaleMenuBar builds on a SimDesktop for each menu
 * language and version year: where the Edit and Plug-ins menus sit, how the mass-edit menu is
 * added and removed, and how plug-in items listed through a callback are added and routed back.
 * Each test builds a fresh desktop and bar, then reads the result only through the desktop's
 * MenuSystem by position, caption or command id. Clicks reach their handlers at once, while posted
 * commands wait for pump(), and the tests rely on that order.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "simhost/encoding/cp1252.h"
#include "simhost/desktop/finale_menu_bar.h"

namespace {

using platform::MenuItem;
using simhost::FinaleMenuBar;
using simhost::MenuLanguage;

// Gives SCOPED_TRACE a readable label; the trailing return only covers values outside the four
// enumerators.
const char* languageName(MenuLanguage language) {
  switch (language) {
    case MenuLanguage::english: return "English";
    case MenuLanguage::german: return "German";
    case MenuLanguage::italian: return "Italian";
    case MenuLanguage::french: return "French";
  }
  return "?";
}

std::string topCaption(simhost::SimDesktop& desktop, int position) {
  platform::MenuSystem& menus = desktop.menus();
  const auto item = menus.itemAt(menus.menuBar(desktop.mainWindow()), position);
  return item ? item->caption : "<none>";
}

// Collects every top-level caption in bar order; each item is dereferenced without a check because
// the index stays below itemCount.
std::vector<std::string> topCaptions(simhost::SimDesktop& desktop) {
  platform::MenuSystem& menus = desktop.menus();
  const platform::MenuHandle bar = menus.menuBar(desktop.mainWindow());
  std::vector<std::string> out;
  for (int i = 0; i < menus.itemCount(bar); ++i) out.push_back(menus.itemAt(bar, i)->caption);
  return out;
}

// True as soon as one fragment occurs anywhere in text; an empty fragment list always gives false.
bool containsAny(const std::string& text, std::initializer_list<const char*> fragments) {
  for (const char* f : fragments)
    if (text.find(f) != std::string::npos) return true;
  return false;
}

// Expected caption of the Window menu per language, accelerator marker included, compared with the
// menu that follows the mass-edit menu.
std::string windowCaption(MenuLanguage language) {
  switch (language) {
    case MenuLanguage::english: return "&Window";
    case MenuLanguage::german: return "&Fenster";
    case MenuLanguage::italian: return "F&inestra";
    case MenuLanguage::french: return "&Fen\xEA" "tre";
  }
  return "";
}

// The plug-in reads the Edit menu caption here to learn Finale's menu language.
int editPosition(int year) { return year < 2008 ? 2 : 1; }

// For each language and a year on either side of 2008, the caption at the Edit position must match
// exactly, its cp1252 upper-case form must contain one of the language's marks, and the View
// caption must appear somewhere on the bar. For 2004 editPosition gives 2, for 2008 it gives 1.
TEST(FinaleMenuBar, EditMenuSitsWhereLanguageDetectionReadsIt) {
  struct Case {
    MenuLanguage language;
    int year;
    const char* edit;
    const char* view;
    std::initializer_list<const char*> marks;  // what detection looks for in the upper-case caption
  };
  const Case cases[] = {
      {MenuLanguage::english, 2004, "&Edit", "&View", {}},
      {MenuLanguage::english, 2008, "&Edit", "&View", {}},
      {MenuLanguage::german, 1997, "&Bearbeiten", "&Ansicht", {"BEARBEITEN", "ANSICHT", "XTRAS"}},
      {MenuLanguage::german, 2010, "&Bearbeiten", "&Ansicht", {"BEARBEITEN", "ANSICHT", "XTRAS"}},
      {MenuLanguage::italian, 2007, "&Modifica", "&Visualizzazione", {"MODIFICA", "VISUALIZZAZIONE"}},
      {MenuLanguage::italian, 2012, "&Modifica", "&Visualizzazione", {"MODIFICA", "VISUALIZZAZIONE"}},
      {MenuLanguage::french, 2000, "&\xC9" "dition", "&Affichage", {"DITION", "AFFICHAGE"}},
      {MenuLanguage::french, 2009, "&\xC9" "dition", "&Affichage", {"DITION", "AFFICHAGE"}},
  };
  // English cases have no marks of their own, so they are checked against the union of all other
  // marks: finding any of them would make English menus read as another language.
  const std::initializer_list<const char*> allMarks = {"BEARBEITEN", "ANSICHT",   "XTRAS", "MODIFICA",
                                                       "VISUALIZZAZIONE", "DITION", "AFFICHAGE"};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(languageName(c.language)) + " " + std::to_string(c.year));
    simhost::SimDesktop desktop;
    FinaleMenuBar bar(desktop, c.language, c.year);
    const std::string edit = topCaption(desktop, editPosition(c.year));
    EXPECT_EQ(edit, c.edit);
    const std::string upper = simhost::cp1252::toUpper(edit);
    if (c.marks.size() == 0)
      EXPECT_FALSE(containsAny(upper, allMarks)) << "English menus must read as English";
    else
      EXPECT_TRUE(containsAny(upper, c.marks));
    const auto captions = topCaptions(desktop);
    EXPECT_NE(std::find(captions.begin(), captions.end(), c.view), captions.end());
  }
}

// Every year and language pair gets its own desktop; the expected position depends only on the
// year, so 1998 expects 6 and 2001 expects 5 in every language.
TEST(FinaleMenuBar, PluginsMenuIsWhereTheProductMenuLooksForIt) {
  // Scanned from position 1 by caption; before 2008 also where the plug-in
  // expects it when the scan fails (5, or 6 for 1998 to 2000).
  struct Case {
    int year;
    int position;
  };
  for (const Case& c : {Case{1997, 5}, Case{1998, 6}, Case{2000, 6}, Case{2001, 5}, Case{2007, 5}, Case{2008, 6}}) {
    for (MenuLanguage language :
         {MenuLanguage::english, MenuLanguage::german, MenuLanguage::italian, MenuLanguage::french}) {
      SCOPED_TRACE(std::string(languageName(language)) + " " + std::to_string(c.year));
      simhost::SimDesktop desktop;
      FinaleMenuBar bar(desktop, language, c.year);
      int found = -1;
      // Scans positions 1 to 11 and stops at the first caption that, with accelerator markers
      // removed and upper-cased, contains PLUG-INS; found stays -1 when none does, which the next
      // check then reports.
      for (int i = 1; i <= 11 && found < 0; ++i)
        if (simhost::cp1252::toUpper(simhost::withoutAccelerators(topCaption(desktop, i))).find("PLUG-INS") !=
            std::string::npos)
          found = i;
      EXPECT_EQ(found, c.position);
      // The item found must open the very submenu the bar hands out as pluginsMenu, not just share
      // its caption.
      EXPECT_EQ(desktop.menus().itemAt(desktop.menus().menuBar(desktop.mainWindow()), found)->submenu,
                bar.pluginsMenu());
      if (c.year < 2008) {
        EXPECT_EQ(topCaption(desktop, 0), "") << "the document window's menu";
      }
    }
  }
}

// The fragments come from the mass-edit menu's caption in the four languages; before
// setMassEditTool(true) no top-level caption may contain any of them, afterwards exactly one.
TEST(FinaleMenuBar, MassEditMenuIsTheOnlyCaptionWithAToolFragment) {
  const std::initializer_list<const char*> fragments = {"Mass", "Mover", "wegen", "ltre", "ssa"};
  for (int year : {2003, 2010}) {
    for (MenuLanguage language :
         {MenuLanguage::english, MenuLanguage::german, MenuLanguage::italian, MenuLanguage::french}) {
      SCOPED_TRACE(std::string(languageName(language)) + " " + std::to_string(year));
      simhost::SimDesktop desktop;
      FinaleMenuBar bar(desktop, language, year);
      // The full menu description is kept so that switching the tool off can be checked as
      // restoring the bar exactly.
      const std::string before = desktop.menus().describe(desktop.mainWindow());
      const std::string editBefore = topCaption(desktop, editPosition(year));
      for (const std::string& caption : topCaptions(desktop)) EXPECT_FALSE(containsAny(caption, fragments)) << caption;

      bar.setMassEditTool(true);
      const auto captions = topCaptions(desktop);
      int hits = 0;
      int hitPosition = -1;
      for (size_t i = 0; i < captions.size(); ++i)
        if (containsAny(captions[i], fragments)) ++hits, hitPosition = static_cast<int>(i);
      EXPECT_EQ(hits, 1);
      // It sits just before the Window menu and leaves the Edit menu in place.
      ASSERT_LT(hitPosition + 1, static_cast<int>(captions.size()));
      EXPECT_EQ(captions[hitPosition + 1], windowCaption(language));
      EXPECT_EQ(topCaption(desktop, editPosition(year)), editBefore);
      EXPECT_TRUE(bar.massEditTool());

      bar.setMassEditTool(false);
      EXPECT_EQ(desktop.menus().describe(desktop.mainWindow()), before);
    }
  }
}

// A plug-in stand-in that enumerates fixed captions the way the real entry
// point fills its 202-byte records, and remembers its invocations.
struct FakePlugin {
  std::vector<std::string> captions;
  std::vector<int16_t> invoked;

  FinaleMenuBar::Enumerate enumerate() {
    // Returns 1 for each position that has a caption and 0 past the end, which is how the bar
    // learns where the list stops.
    return [this](int16_t position, uint8_t* record) -> int16_t {
      if (position >= static_cast<int16_t>(captions.size())) return 0;
      const std::string& caption = captions[position];
      // Copies at most 64 bytes and writes no terminating zero, so the 64-character caption fills
      // the whole field.
      std::memcpy(record, caption.data(), std::min<size_t>(caption.size(), 64));
      std::memcpy(record + 64, "wrong text", 10);  // only offset 0 is the menu caption
      return 1;
    };
  }
  FinaleMenuBar::Invoke invoke() {
    return [this](int16_t position) { invoked.push_back(position); };
  }
};

// Three listed items land at the end of the Plug-ins menu in the order given, and each returned id
// reaches invoke with the item's position, while commands the bar does not own go to the host
// command handler.
TEST(FinaleMenuBar, EnumeratedItemsRouteTheirCommandsToTheirPositions) {
  simhost::SimDesktop desktop;
  FinaleMenuBar bar(desktop, MenuLanguage::english, 2008);
  std::vector<int32_t> hostCommands;
  bar.setHostCommandHandler([&](int32_t id) { hostCommands.push_back(id); });

  FakePlugin plugin;
  const std::string full64(64, 'x');  // fills the caption field without a terminating zero
  plugin.captions = {"NV &Align/Move...", "NV &Beam Breaker...", full64};
  const auto ids = bar.addPlugin("", plugin.enumerate(), plugin.invoke());
  ASSERT_EQ(ids.size(), 3u);

  platform::MenuSystem& menus = desktop.menus();
  const int count = menus.itemCount(bar.pluginsMenu());
  EXPECT_EQ(menus.itemAt(bar.pluginsMenu(), count - 3)->caption, "NV &Align/Move...");
  // The 64-character caption comes back whole and without the text written at offset 64.
  EXPECT_EQ(menus.itemAt(bar.pluginsMenu(), count - 1)->caption, full64);

  ASSERT_TRUE(desktop.clickMenuPath({"Plug-ins", "NV Beam Breaker..."}));
  ASSERT_TRUE(desktop.clickMenuItem(ids[0]));
  // The path click hits position 1 and the click by id hits position 0, giving {1, 0} in call
  // order.
  EXPECT_EQ(plugin.invoked, (std::vector<int16_t>{1, 0}));

  // The product menu takes the items out of the Plug-ins menu and keeps their
  // ids: a command posted with such an id still reaches the plug-in.
  const auto where = menus.findCommand(menus.menuBar(desktop.mainWindow()), ids[2]);
  ASSERT_TRUE(where);
  ASSERT_TRUE(menus.deleteItem(where->menu, where->position));
  // Once the item is deleted, a click by id finds nothing, yet a command posted with the same id
  // is still delivered on the next pump.
  EXPECT_FALSE(desktop.clickMenuItem(ids[2]));
  ASSERT_TRUE(desktop.windows().postCommand(desktop.mainWindow(), ids[2]));
  EXPECT_EQ(plugin.invoked.size(), 2u) << "posted commands wait for the message loop";
  desktop.pump();
  EXPECT_EQ(plugin.invoked, (std::vector<int16_t>{1, 0, 2}));

  // Finale's own commands are not the plug-in's.
  ASSERT_TRUE(desktop.clickMenuPath({"&Edit", "&Undo"}));
  desktop.windows().postCommand(desktop.mainWindow(), 76037);
  desktop.pump();
  // 1101 comes from the Undo click and 76037 from the posted command; neither reaches the plug-in,
  // whose call count stays at 3.
  EXPECT_EQ(hostCommands, (std::vector<int32_t>{1101, 76037}));
  EXPECT_EQ(plugin.invoked.size(), 3u);
}

// Two plug-ins added under the same folder name share one submenu inside Plug-ins, and each still
// gets its own ids and its own invoke callback.
TEST(FinaleMenuBar, ItemsOfAPluginFolderGoIntoItsSubmenu) {
  simhost::SimDesktop desktop;
  FinaleMenuBar bar(desktop, MenuLanguage::german, 2004);
  FakePlugin first;
  first.captions = {"NV &Ausrichten..."};
  FakePlugin second;
  second.captions = {"Other Tool..."};
  const auto firstIds = bar.addPlugin("Noctavo", first.enumerate(), first.invoke());
  const auto secondIds = bar.addPlugin("Noctavo", second.enumerate(), second.invoke());

  ASSERT_TRUE(desktop.clickMenuPath({"Plug-ins", "Noctavo", "Other Tool..."}));
  ASSERT_TRUE(desktop.clickMenuItem(firstIds[0]));
  EXPECT_EQ(first.invoked, (std::vector<int16_t>{0}));
  EXPECT_EQ(second.invoked, (std::vector<int16_t>{0}));
  EXPECT_NE(firstIds[0], secondIds[0]);

  // One folder submenu for both plug-ins.
  const auto loc = desktop.menus().findCommand(bar.pluginsMenu(), secondIds[0]);
  ASSERT_TRUE(loc);
  // The submenu holding the second plug-in's item also holds the first's, so its count is 2.
  EXPECT_EQ(desktop.menus().itemCount(loc->menu), 2);
}

// An enumerate callback that returns 1 for every position must make addPlugin throw
// std::runtime_error and leave the menu description unchanged, so no partial items remain.
TEST(FinaleMenuBar, APluginThatNeverStopsEnumeratingAddsNothing) {
  simhost::SimDesktop desktop;
  FinaleMenuBar bar(desktop, MenuLanguage::english, 2008);
  const std::string before = desktop.menus().describe(desktop.mainWindow());
  auto endless = [](int16_t, uint8_t* record) -> int16_t {
    record[0] = 'X';
    return 1;
  };
  EXPECT_THROW(bar.addPlugin("", endless, [](int16_t) {}), std::runtime_error);
  EXPECT_EQ(desktop.menus().describe(desktop.mainWindow()), before);
}

}  // namespace
