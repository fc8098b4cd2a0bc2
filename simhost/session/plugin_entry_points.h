#pragma once
// The six functions the replacement Finale finds in a plug-in library, as
// callables: either the exported C functions, or the entry points of one plug-in
// instance called directly (tests create a fresh instance each).
#include <cstdint>
#include <functional>

#include "platform/handles.h"

namespace host::plugin {
class Plugin;
}

namespace simhost {

struct PluginEntryPoints {
  std::function<uint32_t(uint32_t hostVersionNumber)> version;
  std::function<int16_t(platform::WindowHandle mainWindow, int32_t* result)> init;
  std::function<int16_t(int32_t ignored, int16_t position, void* record)> enumerate;
  std::function<int16_t(int32_t hostValue, int16_t position, const void* selection, const void* document)> invoke;
  std::function<int16_t(int32_t ignored)> getMenuStatus;
  std::function<void(int32_t ignored)> terminate;
};

// The entry points of that instance.
PluginEntryPoints entryPointsOf(host::plugin::Plugin& plugin);
// The library's exported functions (FinaleExtensionVersion, ...), which reach
// the instance installed with host::plugin::installExportedPlugin.
PluginEntryPoints exportedEntryPoints();

}  // namespace simhost
