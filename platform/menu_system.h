#pragma once
// Menus of the host's windows as a tree: a menu bar holds popup items, popups
// hold command items, separators and further popups. Positions are 0-based.
// Captions are Windows-1252 texts with "&" before the accelerator letter.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "platform/handles.h"

namespace platform {

struct MenuItem {
  enum class Kind { command, popup, separator };
  Kind kind = Kind::command;
  std::string caption;
  int32_t commandId = 0;    // command items: the id sent with WM_COMMAND
  MenuHandle submenu = 0;   // popup items: the menu that opens
  bool columnBreak = false; // this item starts a new column (menu bar break)

  static MenuItem command(std::string caption, int32_t id, bool columnBreak = false) {
    return {Kind::command, std::move(caption), id, 0, columnBreak};
  }
  static MenuItem popup(std::string caption, MenuHandle submenu, bool columnBreak = false) {
    return {Kind::popup, std::move(caption), 0, submenu, columnBreak};
  }
  static MenuItem separator() { return {Kind::separator, {}, 0, 0, false}; }
};

struct MenuLocation {
  MenuHandle menu = 0;
  int position = 0;
};

class MenuSystem {
 public:
  virtual ~MenuSystem();
  // The window's menu bar; 0 when the window has none.
  virtual MenuHandle menuBar(WindowHandle window) = 0;
  // Number of items; -1 when the handle is no menu.
  virtual int itemCount(MenuHandle menu) = 0;
  // The item at `position`; nothing when the menu or the position does not exist.
  virtual std::optional<MenuItem> itemAt(MenuHandle menu, int position) = 0;
  // The command item carrying `commandId`, searched in `menu` and its submenus
  // in menu order.
  virtual std::optional<MenuLocation> findCommand(MenuHandle menu, int32_t commandId) = 0;
  // A new, empty popup menu. It belongs to the caller until it is inserted as
  // the submenu of a popup item; destroyMenu frees one that never was.
  virtual MenuHandle createPopup() = 0;
  // Inserts `item` before `position`; a position of -1 or the item count appends.
  // A popup item must name a menu made by createPopup that is not inserted anywhere.
  virtual bool insertItem(MenuHandle menu, int position, const MenuItem& item) = 0;
  // Removes the item; a popup item's submenu is destroyed with it.
  virtual bool deleteItem(MenuHandle menu, int position) = 0;
  // Frees a popup that is not inserted anywhere, with everything below it.
  virtual bool destroyMenu(MenuHandle menu) = 0;
  // Shows the changed menu bar of the window.
  virtual void redrawMenuBar(WindowHandle window) = 0;

  bool appendItem(MenuHandle menu, const MenuItem& item) { return insertItem(menu, -1, item); }
};

}  // namespace platform
