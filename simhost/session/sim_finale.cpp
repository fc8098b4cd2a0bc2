/*
 * Runs a simulated Finale session around one plug-in. The constructor builds the MDI client, a
 * document window and its view, then creates FinaleUi and routes menu commands and keys through
 * it, so that Undo and Redo reach the host however they arrive. loadPlugin passes the host
 * version, requires init to succeed, and registers the plug-in's menu items; choosing one calls
 * invoke, which records each invocation. The destructor terminates the plug-in before dropping the
 * UI.
 */
#include "simhost/session/sim_finale.h"

#include "host/records/layouts.h"
#include "platform/keyboard.h"

namespace simhost {

namespace {
// Command ids of Finale's Edit > Undo and Edit > Redo (finale_menu_table.h).
constexpr int32_t kEditUndo = 1101;
constexpr int32_t kEditRedo = 1102;
}  // namespace
namespace {

// The majors of the releases before 2004, which do not follow the year rule.
struct EarlyRelease {
  int32_t year;
  uint32_t major;
};
constexpr EarlyRelease kEarlyReleases[] = {{1997, 3}, {1998, 4}, {2000, 5}, {2001, 6}, {2002, 7}, {2003, 8}};
constexpr int32_t kFirstYearOfTheRule = 2004;
constexpr int32_t kYearOfMajorZero = 1995;
constexpr uint32_t kLastMajor = 255;

}  // namespace

// The major goes in the top byte. For example, 2001 is found in the table and gives 6 << 24; 2010
// gives (2010 - 1995) << 24 = 15 << 24; 1999 is not in the table and is below 2004, so it gives
// nullopt, as does any year that would put the major above 255.
std::optional<uint32_t> hostVersionNumberOfYear(int32_t year) {
  for (const EarlyRelease& release : kEarlyReleases)
    if (release.year == year) return release.major << 24;
  if (year < kFirstYearOfTheRule || uint32_t(year - kYearOfMajorZero) > kLastMajor) return std::nullopt;
  return uint32_t(year - kYearOfMajorZero) << 24;
}

SimFinale::SimFinale(SimDesktop& desktop, VirtualClock& clock, SimHost& host, MenuLanguage language)
    : desktop_(desktop), clock_(clock), host_(host), menuBar_(desktop, language, host.versionYear()) {
  SimWindows& windows = desktop_.windows();
  const platform::WindowHandle client = windows.createChild(desktop_.mainWindow(), "MDIClient");
  documentWindow_ = windows.createChild(client, "FinDocument");
  // The view's control id depends on the host's year.
  speedyItem_ = windows.createChild(documentWindow_, "FinView", host_.versionYear() >= 2000 ? 0xE900 : 50);
  // Finale's own Edit > Undo and Redo, however the command arrives.
  ui_ = std::make_unique<FinaleUi>(desktop_, clock_, host_, menuBar_, documentWindow_);
  // An Undo or Redo command reaches the host and is still passed on to the UI, so both act on it.
  menuBar_.setHostCommandHandler([this](int32_t commandId) {
    if (commandId == kEditUndo) host_.undo();
    if (commandId == kEditRedo) host_.redo();
    ui_->handleCommand(commandId);
  });
  desktop_.keyboard().setKeyReaction(
      [this](platform::WindowHandle window, const platform::KeyMessage& key) { reactToKey(window, key); });
}

void SimFinale::setSpeedyEntry(bool on) {
  SimWindows& windows = desktop_.windows();
  // Creating only when absent and destroying only when present makes repeated calls with the same
  // value do nothing.
  if (on && speedyFrame_ == 0) speedyFrame_ = windows.createChild(speedyItem_, "FinSpeedy");
  if (!on && speedyFrame_ != 0) {
    windows.destroyChild(speedyFrame_);
    speedyFrame_ = 0;
  }
}

// The UI gets the key first. Only a key it leaves unused, sent to the main window as a press with
// Ctrl held but neither Shift nor Alt, can trigger undo (Z) or redo (Y).
void SimFinale::reactToKey(platform::WindowHandle window, const platform::KeyMessage& key) {
  if (ui_->reactToKey(window, key)) return;
  if (window != desktop_.mainWindow() || key.isRelease()) return;
  SimKeyboard& keyboard = desktop_.keyboard();
  const bool ctrlAlone = keyboard.isKeyDown(platform::vk::control) && !keyboard.isKeyDown(platform::vk::shift) &&
                         !keyboard.isKeyDown(platform::vk::alt);
  if (!ctrlAlone) return;
  if (key.virtualKey == 'Z') host_.undo();
  if (key.virtualKey == 'Y') host_.redo();
}

SimFinale::~SimFinale() {
  unloadPlugin();
  ui_.reset();
}

// Fails without storing the plug-in when one is already loaded, or when init either returns
// something other than 1 or leaves the flag unset; a plug-in that fails is never terminated.
bool SimFinale::loadPlugin(PluginEntryPoints plugin) {
  if (loaded_) return false;
  host_.activate();
  plugin.version(host_.versionNumber());
  int32_t initialised = 0;
  if (plugin.init(desktop_.mainWindow(), &initialised) != 1 || initialised != 1) return false;
  plugin_ = std::move(plugin);
  loaded_ = true;
  // The enumerate callback and invoke capture this and read plugin_, so they depend on the plug-in
  // staying stored.
  commandIds_ = menuBar_.addPlugin(
      "", [this](int16_t position, uint8_t* record) { return plugin_.enumerate(0, position, record); },
      [this](int16_t position) { invoke(position); });
  ui_->pluginsLoaded();
  return true;
}

void SimFinale::unloadPlugin() {
  if (!loaded_) return;
  loaded_ = false;
  plugin_.terminate(0);
}

// The pump after advancing delivers whatever the last timer callbacks posted.
void SimFinale::wait(uint64_t ms) {
  clock_.advance(ms, [this] { desktop_.pump(); });
  desktop_.pump();
}

void SimFinale::holdShift(bool held) { desktop_.keyboard().holdKey(platform::vk::shift, held); }

std::optional<int16_t> SimFinale::lastResult() const {
  if (invocations_.empty()) return std::nullopt;
  return invocations_.back().result;
}

// Nothing is recorded while no plug-in is loaded. A disabled menu item is recorded without calling
// the plug-in.
void SimFinale::invoke(int16_t position) {
  Invocation invocation;
  invocation.position = position;
  if (!loaded_) return;
  invocation.enabled = plugin_.getMenuStatus(0) != 0;
  if (invocation.enabled) {
    const RegionRecord selection = host_.selection();
    const RegionRecord document = host_.documentRegion();
    // Without a selection Finale passes no selection record.
    invocation.withSelection = records::region::firstMeasure.get(selection.data()) != 0;
    invocation.result =
        plugin_.invoke(kHostValue, position, invocation.withSelection ? selection.data() : nullptr, document.data());
  }
  invocations_.push_back(invocation);
}

}  // namespace simhost
