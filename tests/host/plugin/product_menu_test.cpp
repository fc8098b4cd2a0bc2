// Building the product menu out of the items Finale put into its Plug-ins menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/catalogue/catalogue_state.h"
#include "host/catalogue/menu_item_record.h"
#include "host/plugin/product_menu.h"
#include "host/plugin/version_year.h"
#include "simhost/desktop/finale_menu_bar.h"
#include "simhost/desktop/sim_desktop.h"

namespace {

using host::plugin::ProductMenuBuilder;
using platform::MenuHandle;
using platform::MenuItem;

constexpr int kCommands = 80;

options::ProgramOptions programOptions(bool menuInMenuBar) {
  options::OptionValues values = options::ProgramOptions().values();
  values[6].value = menuInMenuBar ? 1 : 0;
  return options::ProgramOptions(values);
}

// Finale of a given year with the plug-in's 80 items enumerated into the
// Plug-ins menu (or into a folder of it), and the plug-in's state after Init.
struct MenuFixture {
  explicit MenuFixture(int year, const std::string& folder = "", bool menuInMenuBar = true)
      : bar(desktop, simhost::MenuLanguage::english, year) {
    const uint32_t number = year >= 2004 ? uint32_t(year - 1995) << 24 : 0x04000000;
    catalogue.setHostVersion({number, host::plugin::versionYearOf(number)});
    state.mainWindow = desktop.mainWindow();
    state.versionYear = year;
    state.entryCount = kCommands;
    state.programOptions = programOptions(menuInMenuBar);
    ids = bar.addPlugin(folder, [this](int16_t position, uint8_t* record) -> int16_t {
      if (position >= kCommands) return 0;
      return host::catalogue::menu_item_record::fill(record, catalogue.caption(position), 0) ? 1 : 0;
    }, [](int16_t) {});
  }

  // Another plug-in with `count` items of its own in the Plug-ins menu.
  void addOtherPlugin(int count) {
    bar.addPlugin("", [count](int16_t position, uint8_t* record) -> int16_t {
      if (position >= count) return 0;
      const std::string caption = "Other " + std::to_string(position + 1);
      std::copy(caption.begin(), caption.end(), record);
      return 1;
    }, [](int16_t) {});
  }

  bool build() { return ProductMenuBuilder(desktop.menus(), catalogue, state).build(); }

  MenuHandle menuBar() { return desktop.menus().menuBar(desktop.mainWindow()); }
  MenuItem topItem(int position) { return *desktop.menus().itemAt(menuBar(), position); }
  MenuHandle pluginsMenu() { return host::plugin::findPluginsMenu(desktop.menus(), menuBar(), state.versionYear)->menu; }
  std::vector<std::string> captions(MenuHandle menu) {
    std::vector<std::string> out;
    for (int i = 0; i < desktop.menus().itemCount(menu); ++i) out.push_back(desktop.menus().itemAt(menu, i)->caption);
    return out;
  }

  simhost::SimDesktop desktop;
  simhost::FinaleMenuBar bar;
  host::catalogue::CatalogueState catalogue;
  host::plugin::PluginState state;
  std::vector<int32_t> ids;
};

TEST(ProductMenu, CapturesEveryIdInCatalogueOrderAndDropsTheEmptiedFolder) {
  MenuFixture finale(2009, "Noctavo");
  ASSERT_TRUE(finale.build());
  EXPECT_TRUE(finale.state.menuBuilt);
  for (int record = 0; record < kCommands; ++record)
    EXPECT_EQ(finale.state.menuCommandIds[size_t(record)], finale.ids[size_t(record)]) << "record " << record;
  // Records 23 and 56 share the caption "NV &Proportionality..."; each got its own item.
  EXPECT_NE(finale.state.menuCommandIds[23], finale.state.menuCommandIds[56]);
  EXPECT_EQ(finale.state.commandIdsByVariant[29], finale.ids[36]);  // AlignDynamics, code 129
  // Both presets of ReduceDist are variant 6: the item captured last, 206's, stays.
  EXPECT_EQ(finale.state.commandIdsByVariant[6], finale.ids[56]);
  EXPECT_EQ(finale.state.pluginsSubmenuPath, "Plug-&ins\\Noctavo");
  EXPECT_EQ(finale.captions(finale.pluginsMenu()), std::vector<std::string>{"Miscellaneous"});
  const MenuItem last = finale.topItem(finale.desktop.menus().itemCount(finale.menuBar()) - 1);
  EXPECT_EQ(last.caption, "N&octavo");
  // Built once: a second call changes nothing.
  EXPECT_TRUE(finale.build());
  EXPECT_EQ(finale.topItem(finale.desktop.menus().itemCount(finale.menuBar()) - 1).submenu, last.submenu);
}

TEST(ProductMenu, OtherItemsOfThePluginsMenuStay) {
  MenuFixture finale(2009);
  platform::MenuSystem& menus = finale.desktop.menus();
  // Another plug-in's item in front of ours in the same menu.
  menus.insertItem(finale.pluginsMenu(), 0, MenuItem::command("Foreign tool", 30001));
  ASSERT_TRUE(finale.build());
  EXPECT_EQ(finale.captions(finale.pluginsMenu()), (std::vector<std::string>{"Foreign tool", "Miscellaneous"}));
}

TEST(ProductMenu, GoesFirstIntoThePluginsMenuWhenNotWantedInTheMenuBar) {
  MenuFixture finale(2009, "", false);
  const int barItems = finale.desktop.menus().itemCount(finale.menuBar());
  ASSERT_TRUE(finale.build());
  EXPECT_EQ(finale.desktop.menus().itemCount(finale.menuBar()), barItems);
  EXPECT_EQ(finale.captions(finale.pluginsMenu()), (std::vector<std::string>{"N&octavo", "Miscellaneous"}));
}

TEST(ProductMenu, IsNotBuiltWithoutTheFirstCatalogueItem) {
  MenuFixture finale(2009);
  platform::MenuSystem& menus = finale.desktop.menus();
  menus.deleteItem(finale.pluginsMenu(), 1);  // "NV &Browser...", right after the Miscellaneous folder
  EXPECT_FALSE(finale.build());
  EXPECT_FALSE(finale.state.menuBuilt);
  EXPECT_EQ(finale.state.menuCommandIds[0], 0);
}

// Finale 98 shows long menus in columns: the Plug-ins menu is rebuilt with a
// column break every n items, n from the items that are not the plug-in's.
TEST(ProductMenu, BeforeFinale2000ThePluginsMenuIsRebuiltInColumns) {
  for (const bool inMenuBar : {true, false}) {
    SCOPED_TRACE(inMenuBar ? "menu in the menu bar" : "menu in the Plug-ins menu");
    MenuFixture finale(1998, "", inMenuBar);
    finale.addOtherPlugin(40);
    const int position = host::plugin::findPluginsMenu(finale.desktop.menus(), finale.menuBar(), 1998)->position;
    const MenuHandle before = finale.pluginsMenu();
    ASSERT_TRUE(finale.build());

    const MenuItem plugins = finale.topItem(position);
    EXPECT_EQ(plugins.caption, "Plug-&ins");
    EXPECT_NE(plugins.submenu, before);
    // 41 other items: 3 columns of 14; the product menu counts in the first column.
    platform::MenuSystem& menus = finale.desktop.menus();
    const int first = inMenuBar ? 0 : 1;
    ASSERT_EQ(menus.itemCount(plugins.submenu), 41 + first);
    std::vector<int> breaks;
    for (int i = 0; i < menus.itemCount(plugins.submenu); ++i)
      if (menus.itemAt(plugins.submenu, i)->columnBreak) breaks.push_back(i);
    EXPECT_EQ(breaks, (std::vector<int>{14, 28}));
    // Folders come along with their items.
    const MenuItem misc = *menus.itemAt(plugins.submenu, first);
    ASSERT_EQ(misc.kind, MenuItem::Kind::popup);
    EXPECT_EQ(finale.captions(misc.submenu), (std::vector<std::string>{"Cross-Staff Notes...", "Global Staff Attributes..."}));
  }
}

TEST(ProductMenu, ColumnsSurviveAPluginsMenuWithFewerItemsThanThePlugIn) {
  // The plug-in's items sit in a folder, so the Plug-ins menu has fewer top-level
  // items than the plug-in enumerated: at least one item per column.
  MenuFixture finale(1998, "Noctavo");
  ASSERT_TRUE(finale.build());
  const MenuHandle plugins = finale.pluginsMenu();
  EXPECT_EQ(finale.captions(plugins), std::vector<std::string>{"Miscellaneous"});
  EXPECT_FALSE(finale.desktop.menus().itemAt(plugins, 0)->columnBreak);
}

TEST(ProductMenu, FindsThePluginsMenuByCaptionOrWhereFinaleKeepsIt) {
  simhost::SimDesktop desktop;
  platform::MenuSystem& menus = desktop.menus();
  const MenuHandle bar = menus.menuBar(desktop.mainWindow());
  for (const char* caption : {"", "&File", "&Edit", "&View", "&Options", "E&xtensions", "&Window"})
    menus.appendItem(bar, MenuItem::popup(caption, menus.createPopup()));
  // No caption says Plug-ins: Finale 2001 keeps it at position 5, Finale 2000 at 6.
  const auto found2001 = host::plugin::findPluginsMenu(menus, bar, 2001);
  ASSERT_TRUE(found2001);
  EXPECT_EQ(found2001->position, 5);
  EXPECT_EQ(found2001->caption, "Plug-&ins");
  EXPECT_EQ(host::plugin::findPluginsMenu(menus, bar, 2000)->position, 6);

  // An Asian Finale marks the accelerator in parentheses.
  menus.insertItem(bar, 3, MenuItem::popup("Zusatz(&I)", menus.createPopup()));
  const auto marked = host::plugin::findPluginsMenu(menus, bar, 2001);
  EXPECT_EQ(marked->position, 3);
  EXPECT_EQ(marked->caption, "Zusatz(&I)");
}

}  // namespace
