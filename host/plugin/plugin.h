#pragma once
// The plug-in as Finale sees it: the six entry points over one plug-in state.
// Finale calls Version once, Init once, Enumerate for positions 0, 1, 2, ...
// until it returns 0, then any number of Invoke and GetMenuStatus, and
// Terminate once. exports.h makes the exported C functions of one instance.
#include <cstdint>
#include <memory>
#include <string_view>

#include "host/catalogue/bilingual.h"
#include "host/catalogue/catalogue_state.h"
#include "host/catalogue/command_registry.h"
#include "host/catalogue/dispatcher.h"
#include "host/catalogue/message_sink.h"
#include "host/fx/finale_host.h"
#include "host/plugin/plugin_parts.h"
#include "host/plugin/plugin_state.h"
#include "host/plugin/service_entry.h"
#include "host/plugin/timer.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/keyboard.h"
#include "platform/menu_system.h"
#include "platform/module_loader.h"
#include "platform/settings_store.h"
#include "platform/shared_memory.h"
#include "platform/shell.h"
#include "platform/window_system.h"

namespace host::plugin {

// The operating system and host pieces the plug-in works through.
struct PluginEnvironment {
  platform::ModuleLoader& hostModules;  // finds Finale's module and its FX_ functions
  platform::WindowSystem& windows;
  platform::MenuSystem& menus;
  platform::Keyboard& keyboard;
  platform::FileSystem& files;
  platform::Shell& shell;
  platform::SharedMemory& sharedMemory;
  platform::SettingsStore& settings;
  platform::Clock& clock;
  MessageSink& messages;
  const host::catalogue::CommandRegistry& commands;
  int32_t osPlatformId = 2;  // what the system reports; 2 is the NT family
};

// Code of the user manual command, handled by the entry point itself.
inline constexpr int32_t kUserManualCode = 9;
// Name of the host edit block a continued part distribution step runs in.
inline constexpr const char* kSmartExplosionEdit = "NV Smart Explosion";

class Plugin : private ServiceProvider {
 public:
  explicit Plugin(const PluginEnvironment& environment, PluginParts parts = {});
  ~Plugin() override;
  Plugin(const Plugin&) = delete;
  Plugin& operator=(const Plugin&) = delete;

  // ---- the entry points
  // Stores the host version number and derives the release year; returns the number.
  uint32_t version(uint32_t hostVersionNumber);
  // Learns the main window and the menu language, publishes the service entry,
  // reads the settings and starts the timer. Writes 1 to *result; returns 1.
  int16_t init(platform::WindowHandle mainWindow, int32_t* result);
  // Fills the 202-byte menu item record for `position`; 1 = filled, 0 = no more items.
  int16_t enumerate(int32_t ignored, int16_t position, void* record);
  // Runs the command enumerated at `position` on the regions; returns its result (0 or 1).
  int16_t invoke(int32_t hostValue, int16_t position, const void* selection, const void* document);
  // Every item is always enabled.
  int16_t getMenuStatus(int32_t ignored);
  // Writes the remembered state back and releases everything the plug-in holds in the host.
  void terminate(int32_t ignored);

  // ---- shared operations for the other subsystems
  // Builds the product menu unless it is built; true once it is.
  bool buildProductMenu();
  // True when Finale is at least of that year; otherwise tells the user so.
  bool requireVersionYear(int32_t year);
  // Ends every host edit block left open.
  void closeOpenHostEdits();
  // Reads Finale's window title; true when it differs from the last reading.
  bool updateTitleSnapshot();
  bool massEditToolActive();
  // A modeless options dialog that the next invocation confirms; it must withdraw
  // itself before it goes away.
  void setPendingOptionsDialog(PendingOptionsDialog* dialog) { pending_ = dialog; }
  void withdrawPendingOptionsDialog(PendingOptionsDialog* dialog);
  PendingOptionsDialog* pendingOptionsDialog() const { return pending_; }
  // The next invocation returns 0 at once: it is Finale completing its plug-in
  // cycle after the plug-in itself sent it the first item's command.
  void swallowNextInvoke() { state_.swallowNextInvoke = true; }
  // A keyboard shortcut's command, run by the next invocation with these values.
  void queueCommand(int32_t code, const options::OptionValues& values, const options::SubOptionValues& subValues);
  // The next invocation runs this code instead of its menu item's, as if the user
  // had chosen it (Shift as held then): how a command without a menu item of its
  // own (109) is reached; the dispatcher takes it like any other code.
  void runNextInvokeAs(int32_t code) { state_.nextInvokeCode = code; }
  // The region the kernel works on: the selection, the whole document, or none.
  const RegionRecord* currentRegion() const;
  void setCurrentRegion(CurrentRegion region) { state_.currentRegion = region; }
  // New palette preferences; Terminate writes them to the companion program's key.
  void setPalettePreferences(const framework::PalettePreferenceRecord& record);
  // Opens a document or web address with the program the system associates with
  // it, owned by Finale's main window; false when it could not be opened.
  bool openWithShell(std::string_view target);
  // The keyboard features the plug-in was given; null when there are none.
  KeyboardFeatures* keyboardFeatures() const { return parts_.keyboard; }

  PluginState& state() { return state_; }
  const PluginState& state() const { return state_; }
  FinaleHost& finaleHost() { return host_; }
  platform::Clock& clock() { return env_.clock; }
  platform::FileSystem& files() { return env_.files; }
  platform::WindowSystem& windows() { return env_.windows; }
  platform::Keyboard& keyboard() { return env_.keyboard; }
  host::catalogue::CatalogueState& catalogue() { return catalogue_; }
  host::catalogue::Dispatcher& dispatcher() { return dispatcher_; }
  // The timer; null before Init and after Terminate.
  TNow* timer() { return timer_.get(); }
  bool servicePublished() const { return mapping_.isOpen(); }

  // ---- the service entry's requests (also reachable through serviceEntry())
  int32_t serve(int32_t request, int32_t size, void* record) override;

 private:
  // Sends Finale's main window its menu commands.
  class MainWindowPoster : public host::catalogue::HostCommandPoster {
   public:
    explicit MainWindowPoster(Plugin& plugin) : plugin_(plugin) {}
    void postCommand(int32_t commandId) override;

   private:
    Plugin& plugin_;
  };

  int16_t confirmPendingDialog();
  int16_t advancePartDistribution();
  int32_t runCommand(int32_t hostValue, int32_t code, const void* selection, const void* document);
  int32_t runQueuedCommand(int32_t hostValue);
  void initialiseApplication();
  void openUserManual();
  void openStaffListManager(int32_t startParameter);
  void noteRegions(const void* selection, const void* document);
  void reportException(std::string_view text);
  void readPalettePreferences();
  void writePalettePreferences();
  void onTimerTick();
  void show(const host::catalogue::Bilingual& message);
  void show(std::string_view text);

  PluginEnvironment env_;
  PluginParts parts_;
  PluginState state_;
  FinaleHost host_;
  host::catalogue::CatalogueState catalogue_;
  MainWindowPoster poster_{*this};
  host::catalogue::Dispatcher dispatcher_;
  ServiceMapping mapping_;
  std::unique_ptr<TNow> timer_;
  PendingOptionsDialog* pending_ = nullptr;
};

}  // namespace host::plugin
