#pragma once
// Finale's menu bar on the main window of a SimDesktop: built in one of Finale's
// menu languages for a release year, with the Plug-ins menu presenting the
// items that plug-ins enumerate and the Mass Edit menu while that tool is active.
// Finale gives every enumerated item a command id of its own; a WM_COMMAND with
// such an id reaches the plug-in as an invocation of the enumerated position,
// wherever the item sits in the menus by then (or if it was removed).
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "simhost/desktop/sim_desktop.h"

namespace simhost {

namespace finale_menus {
struct Item;
struct Texts;
}  // namespace finale_menus

enum class MenuLanguage { english, german, italian, french };

class FinaleMenuBar {
 public:
  // FinaleExtensionEnumerate: fills the 202-byte record for a menu position,
  // returns 0 when there are no more items.
  using Enumerate = std::function<int16_t(int16_t position, uint8_t* record)>;
  // Called with the enumerated position when the item's command arrives.
  using Invoke = std::function<void(int16_t position)>;

  static constexpr size_t kEnumerationRecordSize = 202;
  static constexpr size_t kCaptionSize = 64;  // the caption at offset 0
  // A plug-in that enumerates more items than this is taken to be looping.
  static constexpr int16_t kMaxPluginItems = 1000;

  // Builds the menu bar on the desktop's main window (replacing any old one)
  // and takes over the main window's WM_COMMAND handling.
  FinaleMenuBar(SimDesktop& desktop, MenuLanguage language, int versionYear);

  // Enumerates a plug-in's items from position 0 until it returns 0 and adds
  // them to the Plug-ins menu, in the submenu `folder` (created when missing)
  // or, with an empty folder, at the end of the Plug-ins menu itself. Returns
  // the command ids, by position. Throws std::runtime_error past kMaxPluginItems.
  std::vector<int32_t> addPlugin(const std::string& folder, const Enumerate& enumerate, Invoke invoke);

  // Shows or hides the Mass Edit menu, as choosing the tool in Finale does.
  void setMassEditTool(bool active);
  bool massEditTool() const { return massEditMenu_ != 0; }

  // The maximised document window's menu (an item without text) at position 0
  // of the bar: there while a maximised document window is open. Finale before
  // 2008 starts with one; later releases load their plug-ins first.
  void setDocumentWindowMenu(bool shown);
  bool documentWindowMenu() const { return documentMenu_ != 0; }

  // Commands of Finale's own (not a plug-in's) go here.
  void setHostCommandHandler(std::function<void(int32_t commandId)> handler) { hostHandler_ = std::move(handler); }

  MenuLanguage language() const { return language_; }
  int versionYear() const { return versionYear_; }
  platform::MenuHandle pluginsMenu() const { return pluginsMenu_; }

 private:
  struct PluginItem {
    size_t plugin;
    int16_t position;
  };
  void handleCommand(int32_t commandId);
  platform::MenuHandle buildPopup(std::span<const finale_menus::Item> items);
  int positionOfPopup(platform::MenuHandle submenu);
  const char* text(const finale_menus::Texts& texts) const;

  SimDesktop& desktop_;
  MenuLanguage language_;
  int versionYear_;
  platform::MenuHandle pluginsMenu_ = 0;
  platform::MenuHandle windowMenu_ = 0;
  platform::MenuHandle massEditMenu_ = 0;
  platform::MenuHandle documentMenu_ = 0;
  std::vector<Invoke> plugins_;
  std::vector<std::pair<int32_t, PluginItem>> pluginItems_;  // by command id
  int32_t nextPluginId_;
  std::function<void(int32_t)> hostHandler_;
};

}  // namespace simhost
