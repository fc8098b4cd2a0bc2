#pragma once
// The replacement host's menus: a store of menu trees numbered by handle, and
// the menu bar attached to each window. Follows the rules of the platform
// interface: a popup hangs under at most one item, deleting an item frees its
// submenu, and nothing can be inserted into its own subtree.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/menu_system.h"

namespace simhost {

class SimMenus : public platform::MenuSystem {
 public:
  platform::MenuHandle menuBar(platform::WindowHandle window) override;
  int itemCount(platform::MenuHandle menu) override;
  std::optional<platform::MenuItem> itemAt(platform::MenuHandle menu, int position) override;
  std::optional<platform::MenuLocation> findCommand(platform::MenuHandle menu, int32_t commandId) override;
  platform::MenuHandle createPopup() override;
  bool insertItem(platform::MenuHandle menu, int position, const platform::MenuItem& item) override;
  bool deleteItem(platform::MenuHandle menu, int position) override;
  bool destroyMenu(platform::MenuHandle menu) override;
  void redrawMenuBar(platform::WindowHandle window) override;

  // --- host side
  // A new empty menu bar for the window, replacing (and freeing) any old one.
  platform::MenuHandle createMenuBar(platform::WindowHandle window);
  // How often the window's menu bar was redrawn.
  int redrawCount(platform::WindowHandle window) const;
  // The menu and position reached by following captions from the menu bar
  // ("&" marks ignored), e.g. {"Plug-ins", "NV Align/Move..."}.
  std::optional<platform::MenuLocation> findPath(platform::WindowHandle window,
                                                 const std::vector<std::string>& captions);
  // An indented listing of the window's menus, one item a line (Windows-1252).
  std::string describe(platform::WindowHandle window);
  bool exists(platform::MenuHandle menu) const { return menus_.count(menu) != 0; }

 private:
  struct Menu {
    std::vector<platform::MenuItem> items;
    platform::MenuHandle parent = 0;  // the menu whose popup item opens this one
    bool isBar = false;
  };
  Menu* get(platform::MenuHandle menu);
  void destroyTree(platform::MenuHandle menu);
  bool isInSubtree(platform::MenuHandle root, platform::MenuHandle candidate);
  void describeMenu(platform::MenuHandle menu, int depth, std::string& out);

  std::map<platform::MenuHandle, Menu> menus_;
  std::map<platform::WindowHandle, platform::MenuHandle> bars_;
  std::map<platform::WindowHandle, int> redraws_;
  platform::MenuHandle nextHandle_ = 0x1001;
};

// The caption without "&" marks ("&&" stands for a literal "&").
std::string withoutAccelerators(std::string_view caption);

}  // namespace simhost
