#pragma once
// Questions the plug-in asks about Finale's state through its windows and menus.
#include <cstdint>
#include <string>

#include "platform/menu_system.h"

namespace host::plugin {

// True when Finale's Mass Edit tool is chosen: that tool adds a menu of its own
// to the menu bar, recognised by a fragment of its caption in any language.
bool massEditToolActive(platform::MenuSystem& menus, platform::WindowHandle mainWindow);

// "This function is currently available for Finale 2004 and above." in the language.
std::string versionRequirementMessage(int32_t year, int32_t language);

}  // namespace host::plugin
