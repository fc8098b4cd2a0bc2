/*
 * Holds the one plug-in instance the exported entry points forward to, in a file-local pointer.
 * installExportedPlugin swaps the pointer and exportedPlugin reads it. Each export reads the
 * pointer again on every call, so a call made before installation, or after a null is installed,
 * gets the neutral answer.
 */
#include "host/plugin/exports.h"

#include <cstdint>

#include "host/plugin/plugin.h"

namespace host::plugin {
namespace {
Plugin* g_plugin = nullptr;
}  // namespace

Plugin* installExportedPlugin(Plugin* plugin) {
  // Returning the previous instance lets the caller restore it later, or notice that one was
  // already installed.
  Plugin* previous = g_plugin;
  g_plugin = plugin;
  return previous;
}

Plugin* exportedPlugin() { return g_plugin; }

}  // namespace host::plugin

using host::plugin::exportedPlugin;

// Every export catches everything: an exception must not unwind into Finale.

uint32_t NV_STDCALL FinaleExtensionVersion(uint32_t hostVersionNumber) {
  try {
    return exportedPlugin() ? exportedPlugin()->version(hostVersionNumber) : 0;
  } catch (...) {
    // On an exception the host's own number is echoed back, which is also what Plugin::version
    // returns on success.
    return hostVersionNumber;
  }
}

int16_t NV_STDCALL FinaleExtensionInit(void* mainWindow, int32_t* result) {
  try {
    if (!exportedPlugin()) return 0;
    return exportedPlugin()->init(reinterpret_cast<platform::WindowHandle>(mainWindow), result);
  } catch (...) {
    return 0;
  }
}

int16_t NV_STDCALL FinaleExtensionEnumerate(int32_t ignored, int16_t position, void* record) {
  try {
    return exportedPlugin() ? exportedPlugin()->enumerate(ignored, position, record) : 0;
  } catch (...) {
    return 0;
  }
}

int16_t NV_STDCALL FinaleExtensionInvoke(int32_t hostValue, int16_t position, const void* selection,
                                         const void* document) {
  try {
    return exportedPlugin() ? exportedPlugin()->invoke(hostValue, position, selection, document) : 0;
  } catch (...) {
    return 0;
  }
}

int16_t NV_STDCALL FinaleExtensionGetMenuStatus(int32_t ignored) {
  try {
    return exportedPlugin() ? exportedPlugin()->getMenuStatus(ignored) : 0;
  } catch (...) {
    return 0;
  }
}

void NV_STDCALL FinaleExtensionTerminate(int32_t ignored) {
  try {
    if (exportedPlugin()) exportedPlugin()->terminate(ignored);
  } catch (...) {
  }
}
