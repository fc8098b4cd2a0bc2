/*
 * Builds PluginEntryPoints in two ways: entryPointsOf wraps each member of one Plugin instance in
 * a lambda that captures it by reference, so the instance must outlive the returned callables;
 * exportedEntryPoints binds the library's exported C functions directly, adapting only init.
 */
#include "simhost/session/plugin_entry_points.h"

#include "host/plugin/exports.h"
#include "host/plugin/plugin.h"

namespace simhost {

// Each lambda forwards its arguments unchanged, and the struct's field order (version, init,
// enumerate, invoke, getMenuStatus, terminate) decides which lambda fills which field.
PluginEntryPoints entryPointsOf(host::plugin::Plugin& plugin) {
  return {
      [&plugin](uint32_t number) { return plugin.version(number); },
      [&plugin](platform::WindowHandle window, int32_t* result) { return plugin.init(window, result); },
      [&plugin](int32_t ignored, int16_t position, void* record) {
        return plugin.enumerate(ignored, position, record);
      },
      [&plugin](int32_t hostValue, int16_t position, const void* selection, const void* document) {
        return plugin.invoke(hostValue, position, selection, document);
      },
      [&plugin](int32_t ignored) { return plugin.getMenuStatus(ignored); },
      [&plugin](int32_t ignored) { plugin.terminate(ignored); },
  };
}

PluginEntryPoints exportedEntryPoints() {
  return {
      &FinaleExtensionVersion,
      [](platform::WindowHandle window, int32_t* result) {
        // Finale passes its window handle as a pointer-sized value.
        return FinaleExtensionInit(reinterpret_cast<void*>(window), result);
      },
      &FinaleExtensionEnumerate,
      &FinaleExtensionInvoke,
      &FinaleExtensionGetMenuStatus,
      &FinaleExtensionTerminate,
  };
}

}  // namespace simhost
