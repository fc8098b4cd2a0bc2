// The rules every MenuSystem keeps, checked through the interface on the
// replacement host's menus.
#include <gtest/gtest.h>

#include "platform/menu_system.h"
#include "simhost/desktop/sim_menus.h"

namespace {

using platform::MenuHandle;
using platform::MenuItem;

// Everything goes through the MenuSystem interface except redrawCount, which only SimMenus offers;
// window is just a handle value with a bar made for it.
class MenuSystemRules : public ::testing::Test {
 protected:
  simhost::SimMenus sim;
  platform::MenuSystem& menus = sim;
  const platform::WindowHandle window = 7;
  MenuHandle bar = sim.createMenuBar(window);

  // A popup with command items of the given ids.
  MenuHandle popupWith(std::initializer_list<int32_t> ids) {
    // Each item is captioned "Item <id>" and carries that id as its command.
    const MenuHandle popup = menus.createPopup();
    for (int32_t id : ids) menus.appendItem(popup, MenuItem::command("Item " + std::to_string(id), id));
    return popup;
  }
};

TEST_F(MenuSystemRules, InsertsAtPositionsAndReadsItemsBack) {
  const MenuHandle popup = popupWith({1, 3});
  ASSERT_TRUE(menus.insertItem(popup, 1, MenuItem::command("&Two", 2, true)));
  // After 2 is inserted at position 1 and a separator at 0, the popup reads separator, 1, 2, 3,
  // which is why "&Two" is at position 2.
  ASSERT_TRUE(menus.insertItem(popup, 0, MenuItem::separator()));
  ASSERT_TRUE(menus.appendItem(bar, MenuItem::popup("&File", popup)));

  EXPECT_EQ(menus.menuBar(window), bar);
  ASSERT_EQ(menus.itemCount(popup), 4);
  EXPECT_EQ(menus.itemAt(popup, 0)->kind, MenuItem::Kind::separator);
  const MenuItem two = *menus.itemAt(popup, 2);
  EXPECT_EQ(two.caption, "&Two");
  EXPECT_EQ(two.commandId, 2);
  EXPECT_TRUE(two.columnBreak);
  EXPECT_EQ(menus.itemAt(popup, 3)->commandId, 3);
  EXPECT_EQ(menus.itemAt(bar, 0)->submenu, popup);

  // With four items, position 6 is past the end and the insert fails; out-of-range reads give no
  // item, a window without a bar gives handle 0, and handle 0 gives a count of -1.
  EXPECT_FALSE(menus.insertItem(popup, 6, MenuItem::command("x", 9)));  // past the end
  EXPECT_FALSE(menus.itemAt(popup, 4));
  EXPECT_FALSE(menus.itemAt(popup, -1));
  EXPECT_EQ(menus.menuBar(window + 1), 0u);
  EXPECT_EQ(menus.itemCount(0), -1);
}

TEST_F(MenuSystemRules, FindsCommandsInNestedSubmenus) {
  const MenuHandle inner = popupWith({30, 31});
  const MenuHandle outer = popupWith({20});
  ASSERT_TRUE(menus.appendItem(outer, MenuItem::popup("Inner", inner)));
  ASSERT_TRUE(menus.appendItem(bar, MenuItem::popup("Outer", outer)));

  // The search goes into submenus and reports the menu holding the command and its position there:
  // 31 is the second item of inner.
  const auto found = menus.findCommand(bar, 31);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->menu, inner);
  EXPECT_EQ(found->position, 1);
  EXPECT_FALSE(menus.findCommand(bar, 99));
}

TEST_F(MenuSystemRules, DeletingAPopupItemFreesItsWholeSubtree) {
  const MenuHandle inner = popupWith({30});
  const MenuHandle outer = popupWith({20});
  menus.appendItem(outer, MenuItem::popup("Inner", inner));
  menus.appendItem(bar, MenuItem::popup("Outer", outer));

  ASSERT_TRUE(menus.deleteItem(bar, 0));
  EXPECT_EQ(menus.itemCount(bar), 0);
  // Deleting the bar's item freed outer and the inner menu under it, so both handles now read as
  // unknown.
  EXPECT_EQ(menus.itemCount(outer), -1);
  EXPECT_EQ(menus.itemCount(inner), -1);
  EXPECT_FALSE(menus.findCommand(bar, 30));
  EXPECT_FALSE(menus.deleteItem(bar, 0));
}

TEST_F(MenuSystemRules, APopupHangsUnderOneItemAndNeverUnderItself) {
  const MenuHandle outer = popupWith({});
  const MenuHandle inner = popupWith({});
  ASSERT_TRUE(menus.appendItem(outer, MenuItem::popup("Inner", inner)));
  // A popup may hang under only one item, may not end up containing itself, and must be a real
  // popup.
  EXPECT_FALSE(menus.appendItem(bar, MenuItem::popup("Again", inner)));   // already inserted
  EXPECT_FALSE(menus.appendItem(inner, MenuItem::popup("Loop", outer)));  // would contain itself
  EXPECT_FALSE(menus.appendItem(outer, MenuItem::popup("Self", outer)));
  EXPECT_FALSE(menus.appendItem(outer, MenuItem::popup("Bar", bar)));     // a menu bar is no popup
  EXPECT_FALSE(menus.appendItem(outer, MenuItem::popup("None", 0)));

  // An inserted popup is freed only with its item; destroying the free-standing outer menu frees
  // inner along with it.
  EXPECT_FALSE(menus.destroyMenu(inner));  // inserted: freed with its item only
  EXPECT_FALSE(menus.destroyMenu(bar));
  EXPECT_TRUE(menus.destroyMenu(outer));
  EXPECT_EQ(menus.itemCount(inner), -1);
}

TEST_F(MenuSystemRules, RedrawCountsOnlyForAWindowWithAMenuBar) {
  menus.redrawMenuBar(window);
  menus.redrawMenuBar(window + 1);
  EXPECT_EQ(sim.redrawCount(window), 1);
  EXPECT_EQ(sim.redrawCount(window + 1), 0);
}

TEST(MenuCaptions, AcceleratorMarksAreRemovedAndDoubledOnesKept) {
  // A single & is dropped, a doubled one becomes one &, and a trailing one is dropped.
  EXPECT_EQ(simhost::withoutAccelerators("Plug-&ins"), "Plug-ins");
  EXPECT_EQ(simhost::withoutAccelerators("&Save && Close"), "Save & Close");
  EXPECT_EQ(simhost::withoutAccelerators("End&"), "End");
}

}  // namespace
