#pragma once
// Which language Finale's menus speak, recognised from one top-level caption.
// Only German switches the plug-in's own texts; Italian and French menus keep
// English texts but change the accelerator letters the plug-in types into
// Finale's menus.
#include <cstdint>

#include "platform/menu_system.h"

namespace host::plugin {

struct MenuLanguage {
  int32_t language = 0;      // 0 English, 1 German: index of every bilingual text
  int32_t germanMenus = 0;   // 1 when Finale's menus are German
  bool italianMenus = false;
  bool frenchMenus = false;
  bool operator==(const MenuLanguage&) const = default;
};

// Finale's Edit menu sits at position 2 of the menu bar before 2008 (after the
// document window menu and File) and at position 1 from 2008 on.
int editMenuPosition(int32_t versionYear);

// Reads the caption of the Edit menu position (at most 100 characters, upper
// case) and looks for German, then Italian, then French fragments. English when
// none matches or the window has no menu bar.
MenuLanguage detectMenuLanguage(platform::MenuSystem& menus, platform::WindowHandle mainWindow, int32_t versionYear);

}  // namespace host::plugin
