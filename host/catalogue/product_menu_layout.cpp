/*
 * Walks the catalogue records in order up to the first with code 0. It builds a tree of commands,
 * separators and submenus, and records each record's submenu number in the catalogue state.
 */
#include "host/catalogue/product_menu_layout.h"

#include <utility>

#include "host/catalogue/captions.h"
#include "host/catalogue/catalogue_table.h"

namespace host::catalogue {

std::vector<ProductMenuItem> layOutProductMenu(CatalogueState& state) {
  std::vector<ProductMenuItem> topLevel;
  ProductMenuItem submenu;
  bool inSubmenu = false;
  int32_t submenusSeen = 0;

  for (int i = 0; i < kCatalogueSize && kCatalogue[i].code != 0; ++i) {
    const MenuPlacement& placement = kCatalogue[i].placement;
    // A submenu title met while a submenu is already open is ignored, and that record simply joins
    // the open submenu.
    if (placement.opensSubmenu.present() && !inSubmenu) {
      submenu = ProductMenuItem{ProductMenuItem::Kind::Submenu, std::string(placement.opensSubmenu.view(state.language())),
                                i, ++submenusSeen, {}};
      inSubmenu = true;
    }
    std::vector<ProductMenuItem>& menu = inSubmenu ? submenu.items : topLevel;
    state.setSubmenuNumber(i, inSubmenu ? submenusSeen : 0);
    menu.push_back({ProductMenuItem::Kind::Command, std::string(withoutProductPrefix(state.caption(i))), i, 0, {}});
    if (placement.separatorAfter) menu.push_back({ProductMenuItem::Kind::Separator, {}, i, 0, {}});
    if (placement.endsSubmenu && inSubmenu) {
      topLevel.push_back(std::move(submenu));
      inSubmenu = false;
    }
  }
  // A submenu still open when the catalogue ends is appended as it stands.
  if (inSubmenu) topLevel.push_back(std::move(submenu));
  return topLevel;
}

}  // namespace host::catalogue
