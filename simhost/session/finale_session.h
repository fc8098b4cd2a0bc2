#pragma once
// One Finale session in the replacement host with the plug-in loaded: the
// desktop and its menus, the clock, the host with its document, the files,
// shell, shared memory and settings the plug-in sees, the headless forms with
// their scripted user, the plug-in's composition root (message routines,
// options dialog, catalogue, kernel), the plug-in instance and Finale's side
// that drives it. Every message the entry points and the dispatcher show is
// recorded and then shown by the message routines. Tests and the command-line
// program start from here.
#include <cstdint>
#include <memory>
#include <optional>

#include "host/catalogue/command_registry.h"
#include "host/plugin/plugin.h"
#include "host/plugin/plugin_assembly.h"
#include "simhost/system/fake_files.h"
#include "simhost/fx/fx_exports.h"
#include "simhost/forms/headless_forms.h"
#include "simhost/forms/recorded_messages.h"
#include "simhost/system/settings_stores.h"
#include "simhost/system/shared_memory_registry.h"
#include "simhost/desktop/sim_desktop.h"
#include "simhost/session/sim_finale.h"
#include "simhost/fx/sim_host.h"
#include "simhost/system/virtual_clock.h"

namespace simhost {

struct FinaleSessionOptions {
  uint32_t versionNumber = 0x0E000000;  // Finale 2009
  MenuLanguage language = MenuLanguage::english;
  // Drive the library's exported functions (one plug-in per process) rather
  // than the instance's entry points.
  bool throughExports = false;
  // The settings store the plug-in reads and writes; null: the session's own
  // store in memory (settings()). Must outlive the session.
  platform::SettingsStore* settings = nullptr;
};

// Where Finale's program file lives in the session's file system.
inline constexpr const char* kFinaleProgramPath = "C:\\Program Files\\Finale\\Finale.exe";

class FinaleSession {
 public:
  explicit FinaleSession(FinaleSessionOptions options = {}, Document document = {});
  ~FinaleSession();
  FinaleSession(const FinaleSession&) = delete;
  FinaleSession& operator=(const FinaleSession&) = delete;

  // Before loading: the command handlers and the other subsystems' parts the plug-in gets.
  host::catalogue::CommandRegistry& commands() { return commands_; }
  host::plugin::PluginParts& parts() { return parts_; }

  // Creates the plug-in and lets Finale load it; false when Init refused.
  bool load();
  // load(), then the first timer tick, which builds the product menu.
  bool start();
  // Finale quits: Terminate.
  void quit();

  // The product menu where the plug-in put it: "N&octavo" in the menu bar, or
  // the first entry of the Plug-ins menu. Nothing before it is built.
  std::optional<platform::MenuHandle> productMenu();
  // The user chooses the catalogue record's item in the product menu; false when
  // it has no item there.
  bool clickProductItem(int catalogueIndex);

  host::plugin::Plugin& plugin() { return *plugin_; }
  SimFinale& finale() { return finale_; }
  SimHost& host() { return host_; }
  SimDesktop& desktop() { return desktop_; }
  VirtualClock& clock() { return clock_; }
  FakeFileSystem& files() { return files_; }
  SimShell& shell() { return shell_; }
  SharedMemoryRegistry& sharedMemory() { return sharedMemory_; }
  MemorySettingsStore& settings() { return settings_; }
  // The store the plug-in uses: the options' store, else settings().
  platform::SettingsStore& settingsInUse() { return options_.settings ? *options_.settings : settings_; }
  // The scripted user of every modal dialog and message box.
  HeadlessForms& ui() { return ui_; }
  host::plugin::PluginAssembly& assembly() { return *assembly_; }
  RecordedMessages& messages() { return messages_; }
  HostModuleLoader& hostModules() { return hostModules_; }

 private:
  FinaleSessionOptions options_;
  SimDesktop desktop_;
  VirtualClock clock_;
  SimHost host_;
  HostModuleLoader hostModules_;
  FakeFileSystem files_;
  SimShell shell_{files_};
  SharedMemoryRegistry sharedMemory_;
  MemorySettingsStore settings_;
  RecordedMessages messages_;
  HeadlessForms ui_;
  std::unique_ptr<host::plugin::PluginAssembly> assembly_;
  host::catalogue::CommandRegistry commands_;
  host::plugin::PluginParts parts_;
  std::unique_ptr<host::plugin::Plugin> plugin_;
  SimFinale finale_;
};

}  // namespace simhost
