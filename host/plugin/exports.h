#pragma once
// The six functions Finale looks up in the plug-in library, as exported C
// functions with the standard-call convention. They forward to the plug-in
// instance installed here; the library's start-up code (or the replacement
// host) creates that instance with its platform pieces and installs it. Without
// an instance every function answers 0. No exception leaves them.
//
// On 32-bit Windows a module definition file must export the undecorated names
// (FinaleExtensionVersion, not _FinaleExtensionVersion@4).
#include <cstdint>

#include "host/plugin/calling_convention.h"

namespace host::plugin {

class Plugin;

// Installs the instance the exports forward to; returns the one installed before.
Plugin* installExportedPlugin(Plugin* plugin);
Plugin* exportedPlugin();

}  // namespace host::plugin

NV_PLUGIN_EXPORT uint32_t NV_STDCALL FinaleExtensionVersion(uint32_t hostVersionNumber);
NV_PLUGIN_EXPORT int16_t NV_STDCALL FinaleExtensionInit(void* mainWindow, int32_t* result);
NV_PLUGIN_EXPORT int16_t NV_STDCALL FinaleExtensionEnumerate(int32_t ignored, int16_t position, void* record);
NV_PLUGIN_EXPORT int16_t NV_STDCALL FinaleExtensionInvoke(int32_t hostValue, int16_t position, const void* selection,
                                                          const void* document);
NV_PLUGIN_EXPORT int16_t NV_STDCALL FinaleExtensionGetMenuStatus(int32_t ignored);
NV_PLUGIN_EXPORT void NV_STDCALL FinaleExtensionTerminate(int32_t ignored);
