#pragma once
// The shape of the product menu, laid out from the catalogue: top-level items,
// seven submenus and the separators between groups. The platform's menu builder
// turns it into real menus and attaches the host's command identifiers.
#include <cstdint>
#include <string>
#include <vector>

#include "host/catalogue/catalogue_state.h"

namespace host::catalogue {

struct ProductMenuItem {
  enum class Kind { Command, Separator, Submenu };
  Kind kind = Kind::Command;
  std::string text;           // command: caption without "NV "; submenu: its title
  int recordIndex = -1;       // command: its record; submenu: the record that opens it
  int32_t submenuNumber = 0;  // submenu: 1-based number
  std::vector<ProductMenuItem> items;  // submenu: its items
};

// Lays out every record before the end record in catalogue order, in the session
// language. A record with a submenu title opens a submenu that collects it and the
// following records up to the first that ends a submenu; a record with the
// separator flag is followed by a separator in the menu that holds it. Each
// record's submenu number is stored in `state`.
std::vector<ProductMenuItem> layOutProductMenu(CatalogueState& state);

}  // namespace host::catalogue
