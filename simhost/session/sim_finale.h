#pragma once
// Finale's side of the plug-in protocol in the replacement host. It loads a
// plug-in through its six entry points the way Finale does: Version with the
// host version number, Init with the main window, Enumerate from position 0
// until it answers 0 (the items go into the Plug-ins menu), then, whenever the
// user chooses one of those items (or a menu built from their command ids),
// GetMenuStatus and Invoke with the enumerated position and the current region
// records; Terminate when Finale quits. Timers run while time passes.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "simhost/desktop/finale_menu_bar.h"
#include "simhost/session/finale_ui.h"
#include "simhost/session/plugin_entry_points.h"
#include "simhost/desktop/sim_desktop.h"
#include "simhost/fx/sim_host.h"
#include "simhost/system/virtual_clock.h"

namespace simhost {

// The host version number of Finale's release of that year (the first number
// of that major release); nothing for years without a release (1999, before
// 1997, after 2250).
std::optional<uint32_t> hostVersionNumberOfYear(int32_t year);

class SimFinale {
 public:
  // Finale hands this value to every invocation; the plug-in passes it on unchanged.
  static constexpr int32_t kHostValue = 1;

  // Builds Finale's menu bar on the desktop's main window, in the menu language,
  // for the release year of the host's version number.
  SimFinale(SimDesktop& desktop, VirtualClock& clock, SimHost& host, MenuLanguage language);
  // Terminates a plug-in that is still loaded.
  ~SimFinale();
  SimFinale(const SimFinale&) = delete;
  SimFinale& operator=(const SimFinale&) = delete;

  // Version, Init and the enumeration. False, with nothing loaded, when Init
  // does not answer 1 or a plug-in is loaded already.
  bool loadPlugin(PluginEntryPoints plugin);
  // Terminate; nothing when no plug-in is loaded.
  void unloadPlugin();
  bool pluginLoaded() const { return loaded_; }
  // Command ids Finale gave the enumerated items, by position.
  const std::vector<int32_t>& pluginCommandIds() const { return commandIds_; }

  // Lets `ms` milliseconds pass: due timers fire, and the message loop runs after each.
  void wait(uint64_t ms);
  // The user holds Shift down (or lets go) while choosing menu items.
  void holdShift(bool held);

  struct Invocation {
    int16_t position = 0;
    bool enabled = true;        // GetMenuStatus allowed it; otherwise Invoke was not called
    bool withSelection = false; // a selection record was passed (else null)
    int16_t result = 0;
  };
  const std::vector<Invocation>& invocations() const { return invocations_; }
  // The result of the last invocation; nothing before the first.
  std::optional<int16_t> lastResult() const;

  // The MDI client of the main window and its one document window; Speedy
  // Entry shows its frame (class "FinSpeedy") in the document window's item
  // 0xE900 (50 before 2000).
  platform::WindowHandle documentWindow() const { return documentWindow_; }
  void setSpeedyEntry(bool on);
  bool speedyEntry() const { return speedyFrame_ != 0; }

  FinaleMenuBar& menuBar() { return menuBar_; }
  // Finale's document windows, menus by keys and dialogs.
  FinaleUi& finaleUi() { return *ui_; }
  SimDesktop& desktop() { return desktop_; }
  SimHost& host() { return host_; }

 private:
  void invoke(int16_t position);
  // What Finale does with a key that reaches its main window: Ctrl+Z undoes, Ctrl+Y redoes.
  void reactToKey(platform::WindowHandle window, const platform::KeyMessage& key);

  SimDesktop& desktop_;
  VirtualClock& clock_;
  SimHost& host_;
  FinaleMenuBar menuBar_;
  PluginEntryPoints plugin_;
  bool loaded_ = false;
  std::vector<int32_t> commandIds_;
  std::vector<Invocation> invocations_;
  platform::WindowHandle documentWindow_ = 0;
  platform::WindowHandle speedyItem_ = 0;
  platform::WindowHandle speedyFrame_ = 0;
  std::unique_ptr<FinaleUi> ui_;
};

}  // namespace simhost
