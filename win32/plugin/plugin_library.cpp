// The plug-in library Finale loads: one plug-in over the Win32 platform pieces,
// created when the library is loaded and installed behind the six exported
// entry points (host/plugin/exports.cpp), destroyed when it is unloaded.
#include <windows.h>

#include <memory>
#include <string>

#include "host/catalogue/command_registry.h"
#include "host/plugin/exports.h"
#include "host/plugin/plugin.h"
#include "host/plugin/plugin_assembly.h"
#include "win32/win32_forms.h"
#include "win32/win32_platform.h"

namespace {

int32_t platformId() {
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof(info);
  if (!GetVersionExA(&info)) return VER_PLATFORM_WIN32_NT;
  return int32_t(info.dwPlatformId);
}

class PluginLibrary {
 public:
  PluginLibrary() {
    assembly_.registerCommands(commands_);
    // The keyboard hook and handler, installed at Init on Finale's thread.
    assembly_.enableKeyboard({hooks_, keyboard_, windows_, windowClasses_, settings_, menus_});
    const host::plugin::PluginEnvironment environment{
        modules_, windows_, menus_, keyboard_, files_, shell_, sharedMemory_, settings_, clock_,
        assembly_.messageSink(), commands_, platformId()};
    plugin_ = std::make_unique<host::plugin::Plugin>(environment, assembly_.parts());
    assembly_.attach(*plugin_);
    host::plugin::installExportedPlugin(plugin_.get());
  }
  ~PluginLibrary() {
    if (host::plugin::exportedPlugin() == plugin_.get()) host::plugin::installExportedPlugin(nullptr);
  }

 private:
  // A timer, hook or form window whose work failed is reported once in a message;
  // its later failures stay silent.
  void reportFailure(const std::string& text) {
    try {
      assembly_.messageSink().showMessage(text, "Noctavo");
    } catch (...) {
      OutputDebugStringA(text.c_str());
    }
  }

  win32::Win32ModuleLoader modules_;
  win32::Win32Windows windows_;
  win32::Win32Menus menus_;
  win32::Win32Keyboard keyboard_;
  win32::Win32KeyboardHooks hooks_{[this](const std::string& text) { reportFailure(text); }};
  win32::Win32WindowClasses windowClasses_;
  win32::Win32FileSystem files_;
  win32::Win32Shell shell_;
  win32::Win32SharedMemory sharedMemory_;
  win32::RegistrySettingsStore settings_;
  win32::Win32Clock clock_{[this](const std::string& text) { reportFailure(text); }};
  win32::Win32FormsBackend ui_{[this](const std::string& text) { reportFailure(text); }};
  host::plugin::PluginAssembly assembly_{ui_, settings_};
  host::catalogue::CommandRegistry commands_;
  std::unique_ptr<host::plugin::Plugin> plugin_;
};

std::unique_ptr<PluginLibrary> g_library;

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  switch (reason) {
    case DLL_PROCESS_ATTACH:
      try {
        g_library = std::make_unique<PluginLibrary>();
      } catch (...) {
        return FALSE;  // Finale then does not load the library
      }
      break;
    case DLL_PROCESS_DETACH:
      try {
        g_library.reset();
      } catch (...) {
      }
      break;
    default:
      break;
  }
  return TRUE;
}
