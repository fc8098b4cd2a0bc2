#pragma once
// The product menu: Finale lists the plug-in's commands as flat items of its
// Plug-ins menu; the first tick of the timer (or the keyboard hook) moves them
// into a menu of the product's own, grouped into submenus, in Finale's menu bar
// or at the top of the Plug-ins menu. The items keep the command identifiers
// Finale gave them, so a click still reaches FinaleExtensionInvoke with the
// position that was enumerated for it.
#include <optional>
#include <string>

#include "host/catalogue/catalogue_state.h"
#include "host/plugin/plugin_state.h"
#include "platform/menu_system.h"

namespace host::plugin {

// The caption of the product menu.
inline constexpr std::string_view kProductMenuCaption = "N&octavo";
// The Plug-ins menu's caption when it cannot be recognised by its text.
inline constexpr std::string_view kFallbackPluginsCaption = "Plug-&ins";

struct PluginsMenu {
  int position = 0;             // in the menu bar
  platform::MenuHandle menu = 0;
  std::string caption;
};

// The first top-level menu at positions 1 to 11 whose caption says Plug-ins (in
// any language Finale ships), else the menu where Finale of that year keeps it.
std::optional<PluginsMenu> findPluginsMenu(platform::MenuSystem& menus, platform::MenuHandle bar, int32_t versionYear);

class ProductMenuBuilder {
 public:
  ProductMenuBuilder(platform::MenuSystem& menus, host::catalogue::CatalogueState& catalogue, PluginState& state)
      : menus_(menus), catalogue_(catalogue), state_(state) {}

  // Builds the product menu unless it is built already. Takes every enumerated
  // item out of the Plug-ins menu (capturing its command identifier), then
  // inserts the product menu. False when it could not be built yet: no menu
  // bar, no Plug-ins menu, or the first catalogue item was not found.
  bool build();

 private:
  // Captures and deletes the catalogue's items below `menu`; returns how many.
  int takeEnumeratedItems(platform::MenuHandle menu, const std::string& path);
  // Hosts before 2000 show long menus in columns: the Plug-ins menu is rebuilt
  // with a column break every few items.
  PluginsMenu rebuildInColumns(platform::MenuHandle bar, const PluginsMenu& plugins, int itemsBefore);
  platform::MenuHandle copyMenu(platform::MenuHandle source);
  platform::MenuHandle createProductPopup();

  platform::MenuSystem& menus_;
  host::catalogue::CatalogueState& catalogue_;
  PluginState& state_;
};

}  // namespace host::plugin
