/*
 * Finds Finale's Plug-ins menu and pulls the plug-in's enumerated command items out of it,
 * recording each item's command identifier in the plug-in state. It then builds the product's own
 * popup from the catalogue layout using those identifiers. build() drives the sequence and returns
 * early once menuBuilt is set. The items must be taken before createProductPopup runs, because the
 * popup's items read menuCommandIds. For hosts before 2000, the Plug-ins menu is first rebuilt
 * with column breaks.
 */
#include "host/plugin/product_menu.h"

#include <algorithm>
#include <vector>

#include "host/catalogue/catalogue_table.h"
#include "host/catalogue/product_menu_layout.h"
#include "host/plugin/menu_texts.h"

namespace host::plugin {

using host::catalogue::ProductMenuItem;
using platform::MenuHandle;
using platform::MenuItem;

namespace {

// Only menu bar positions 1 to 11 are searched by caption, and the scan stops at the first
// position that holds no item.
constexpr int kFirstScannedPosition = 1;
constexpr int kLastScannedPosition = 11;
constexpr int32_t kFirstYearWithoutColumns = 2000;
// Items per column Finale 97 and 98 show comfortably.
constexpr int kItemsPerColumn = 19;

bool saysPlugins(const std::string& caption) {
  // "(&I)" is the accelerator that Finales in Asian languages append in parentheses.
  return upperCase(withoutAcceleratorMarks(caption)).find("PLUG-INS") != std::string::npos ||
         upperCase(caption).find("(&I)") != std::string::npos;
}

// 1997 and every year after 2000 use position 5; 1998, 1999 and 2000 use position 6.
int fallbackPluginsPosition(int32_t versionYear) {
  return versionYear == 1997 || versionYear > 2000 ? 5 : 6;
}

}  // namespace

std::optional<PluginsMenu> findPluginsMenu(platform::MenuSystem& menus, MenuHandle bar, int32_t versionYear) {
  for (int position = kFirstScannedPosition; position <= kLastScannedPosition; ++position) {
    const std::optional<MenuItem> item = menus.itemAt(bar, position);
    if (!item) break;
    if (item->kind == MenuItem::Kind::popup && saysPlugins(item->caption))
      return PluginsMenu{position, item->submenu, item->caption};
  }
  const int position = fallbackPluginsPosition(versionYear);
  const std::optional<MenuItem> item = menus.itemAt(bar, position);
  // The fallback position counts only when it holds a popup. Its real caption was not recognised,
  // so the fixed fallback caption is used instead.
  if (!item || item->kind != MenuItem::Kind::popup) return std::nullopt;
  return PluginsMenu{position, item->submenu, std::string(kFallbackPluginsCaption)};
}

int ProductMenuBuilder::takeEnumeratedItems(MenuHandle menu, const std::string& path) {
  int taken = 0;
  // The position advances only when nothing was deleted, because deleting shifts the next item
  // into the current position. For the same reason itemCount is checked again on every round.
  for (int position = 0; position < menus_.itemCount(menu);) {
    const std::optional<MenuItem> item = menus_.itemAt(menu, position);
    if (!item) break;
    if (item->kind == MenuItem::Kind::command) {
      // Items the lookup does not match, and items whose command identifier is 0, stay in the
      // menu.
      const int record = catalogue_.findUnassignedRecordByCaption(item->caption, state_.menuCommandIds);
      if (record >= 0 && item->commandId != 0) {
        state_.menuCommandIds[static_cast<size_t>(record)] = item->commandId;
        const int32_t code = host::catalogue::kCatalogue[record].code;
        if (host::catalogue::isKernelCode(code))
          state_.commandIdsByVariant[static_cast<size_t>(host::catalogue::variantOf(code))] = item->commandId;
        if (state_.pluginsSubmenuPath.empty()) state_.pluginsSubmenuPath = path;
        menus_.deleteItem(menu, position);
        ++taken;
        continue;
      }
    } else if (item->kind == MenuItem::Kind::popup) {
      // The path grows with each nested popup's caption, separated by backslashes.
      const int below = takeEnumeratedItems(item->submenu, path + "\\" + item->caption);
      taken += below;
      // A folder that held only the plug-in's items has no reason to stay.
      if (below > 0 && menus_.itemCount(item->submenu) == 0) {
        menus_.deleteItem(menu, position);
        continue;
      }
    }
    ++position;
  }
  return taken;
}

MenuHandle ProductMenuBuilder::copyMenu(MenuHandle source) {
  const MenuHandle copy = menus_.createPopup();
  for (int position = 0; position < menus_.itemCount(source); ++position) {
    MenuItem item = *menus_.itemAt(source, position);
    if (item.kind == MenuItem::Kind::popup) item.submenu = copyMenu(item.submenu);
    menus_.appendItem(copy, item);
  }
  return copy;
}

PluginsMenu ProductMenuBuilder::rebuildInColumns(MenuHandle bar, const PluginsMenu& plugins, int itemsBefore) {
  // The product menu takes one place in the first column when it goes into the Plug-ins menu.
  const int productMenuSlot = state_.menuInMenuBar() ? 1 : 0;
  // With 45 items before, 20 of them the plug-in's, and productMenuSlot 1: otherItems is 25,
  // columns is (25+18)/19 = 2, and perColumn is (25+2-1)/2 = 13. Items 13, 26 and so on then start
  // a new column.
  const int otherItems = itemsBefore - state_.entryCount;
  const int columns = std::max(1, (otherItems + kItemsPerColumn - 1) / kItemsPerColumn);
  // At least one item per column, also when the plug-in's items were all there was.
  const int perColumn = std::max(1, (otherItems + columns - productMenuSlot) / columns);

  const MenuHandle fresh = menus_.createPopup();
  // Submenus are copied with copyMenu so the fresh popup holds its own handles. The original popup
  // is then removed from the bar at the same position.
  for (int i = 0; i < menus_.itemCount(plugins.menu); ++i) {
    MenuItem item = *menus_.itemAt(plugins.menu, i);
    if (item.kind == MenuItem::Kind::popup) item.submenu = copyMenu(item.submenu);
    item.columnBreak = i >= 1 && (i + 1 - productMenuSlot) % perColumn == 0;
    menus_.appendItem(fresh, item);
  }
  menus_.deleteItem(bar, plugins.position);
  menus_.insertItem(bar, plugins.position, MenuItem::popup(plugins.caption, fresh));
  return PluginsMenu{plugins.position, fresh, plugins.caption};
}

MenuHandle ProductMenuBuilder::createProductPopup() {
  const MenuHandle popup = menus_.createPopup();
  // The lambda receives itself as a parameter so it can recurse into the layout's nested submenus.
  const auto addItems = [this](MenuHandle menu, const std::vector<ProductMenuItem>& items, auto& self) -> void {
    for (const ProductMenuItem& item : items) {
      switch (item.kind) {
        case ProductMenuItem::Kind::Command:
          menus_.appendItem(menu, MenuItem::command(item.text, state_.menuCommandIds[size_t(item.recordIndex)]));
          break;
        case ProductMenuItem::Kind::Separator:
          menus_.appendItem(menu, MenuItem::separator());
          break;
        case ProductMenuItem::Kind::Submenu: {
          const MenuHandle submenu = menus_.createPopup();
          self(submenu, item.items, self);
          menus_.appendItem(menu, MenuItem::popup(item.text, submenu));
          break;
        }
      }
    }
  };
  addItems(popup, host::catalogue::layOutProductMenu(catalogue_), addItems);
  return popup;
}

bool ProductMenuBuilder::build() {
  if (state_.menuBuilt) return true;
  const MenuHandle bar = menus_.menuBar(state_.mainWindow);
  if (bar == 0) return false;
  std::optional<PluginsMenu> plugins = findPluginsMenu(menus_, bar, state_.versionYear);
  if (!plugins) return false;

  const int itemsBefore = menus_.itemCount(plugins->menu);
  takeEnumeratedItems(plugins->menu, plugins->caption);
  // If record 0 received no identifier, the menu is not built yet. menuBuilt stays false, so a
  // later call starts over.
  if (state_.menuCommandIds[0] == 0) return false;
  // itemsBefore was counted before the items were taken, so rebuildInColumns can subtract
  // entryCount from it to get Finale's own items.
  if (state_.versionYear < kFirstYearWithoutColumns) plugins = rebuildInColumns(bar, *plugins, itemsBefore);

  const MenuItem product = MenuItem::popup(std::string(kProductMenuCaption), createProductPopup());
  if (state_.menuInMenuBar())
    menus_.appendItem(bar, product);
  else
    menus_.insertItem(plugins->menu, 0, product);
  menus_.redrawMenuBar(state_.mainWindow);
  // Set only on success; every earlier false return leaves the next call to try again.
  state_.menuBuilt = true;
  return true;
}

}  // namespace host::plugin
