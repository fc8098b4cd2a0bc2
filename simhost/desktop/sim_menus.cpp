/*
 * Keeps menus as a map from handle to an item list plus a parent link, and a map from each window
 * to its menu bar handle. A popup item holds its submenu's handle, and insertItem sets that
 * submenu's parent. isInSubtree walks parent links upward to refuse cycles, while destroyTree
 * walks popup items downward to free whole trees. Handles come from one counter starting at 0x1001
 * and are never reused, so 0 always means no menu to every lookup. The host builds a bar with
 * createMenuBar, fills it with createPopup and insertItem, and reads it back with findPath or
 * describe.
 */
#include "simhost/desktop/sim_menus.h"

namespace simhost {

using platform::MenuHandle;
using platform::MenuItem;
using platform::WindowHandle;

// Drops each lone "&" and turns "&&" into one "&": "Save && &Quit" gives "Save & Quit". A trailing
// lone "&" is dropped too.
std::string withoutAccelerators(std::string_view caption) {
  std::string out;
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] != '&') {
      out += caption[i];
    } else if (i + 1 < caption.size() && caption[i + 1] == '&') {
      out += '&';
      ++i;
    }
  }
  return out;
}

SimMenus::Menu* SimMenus::get(MenuHandle menu) {
  auto it = menus_.find(menu);
  // The pointer stays valid while other menus are added, since std::map never moves its nodes. It
  // is no longer valid once destroyTree erases this menu.
  return it == menus_.end() ? nullptr : &it->second;
}

MenuHandle SimMenus::menuBar(WindowHandle window) {
  auto it = bars_.find(window);
  return it == bars_.end() ? 0 : it->second;
}

int SimMenus::itemCount(MenuHandle menu) {
  const Menu* m = get(menu);
  // -1 tells an unknown handle apart from an empty menu, which gives 0.
  return m ? static_cast<int>(m->items.size()) : -1;
}

std::optional<MenuItem> SimMenus::itemAt(MenuHandle menu, int position) {
  const Menu* m = get(menu);
  if (!m || position < 0 || position >= static_cast<int>(m->items.size())) return std::nullopt;
  return m->items[position];
}

std::optional<platform::MenuLocation> SimMenus::findCommand(MenuHandle menu, int32_t commandId) {
  const Menu* m = get(menu);
  if (!m) return std::nullopt;
  // Searches depth first in item order. A match inside an earlier popup wins over a later command
  // of this menu, and the location names the submenu that holds it.
  for (size_t i = 0; i < m->items.size(); ++i) {
    const MenuItem& item = m->items[i];
    if (item.kind == MenuItem::Kind::command && item.commandId == commandId)
      return platform::MenuLocation{menu, static_cast<int>(i)};
    if (item.kind == MenuItem::Kind::popup)
      if (auto found = findCommand(item.submenu, commandId)) return found;
  }
  return std::nullopt;
}

MenuHandle SimMenus::createPopup() {
  const MenuHandle handle = nextHandle_++;
  menus_[handle] = Menu{};
  return handle;
}

bool SimMenus::isInSubtree(MenuHandle root, MenuHandle candidate) {
  // Climbs parent links from the candidate, and a menu counts as part of its own subtree. The walk
  // ends at a menu with no parent or at one no longer stored.
  for (MenuHandle m = candidate; m != 0; m = get(m) ? get(m)->parent : 0)
    if (m == root) return true;
  return false;
}

bool SimMenus::insertItem(MenuHandle menu, int position, const MenuItem& item) {
  Menu* m = get(menu);
  if (!m) return false;
  const int count = static_cast<int>(m->items.size());
  // -1 appends, and so does a position equal to the count; one past the count fails.
  if (position == -1) position = count;
  if (position < 0 || position > count) return false;
  if (item.kind == MenuItem::Kind::popup) {
    Menu* sub = get(item.submenu);
    // The submenu must be a free popup, and the target must not lie below it.
    if (!sub || sub->isBar || sub->parent != 0 || isInSubtree(item.submenu, menu)) return false;
    sub->parent = menu;
  }
  MenuItem stored = item;
  // Fields the kind does not use are cleared. A command therefore never carries a submenu, and
  // findPath sees handle 0 under any non-popup item.
  if (stored.kind != MenuItem::Kind::popup) stored.submenu = 0;
  if (stored.kind != MenuItem::Kind::command) stored.commandId = 0;
  if (stored.kind == MenuItem::Kind::separator) stored.caption.clear();
  m->items.insert(m->items.begin() + position, std::move(stored));
  return true;
}

void SimMenus::destroyTree(MenuHandle menu) {
  Menu* m = get(menu);
  if (!m) return;
  for (const MenuItem& item : m->items)
    if (item.kind == MenuItem::Kind::popup) destroyTree(item.submenu);
  menus_.erase(menu);
}

bool SimMenus::deleteItem(MenuHandle menu, int position) {
  Menu* m = get(menu);
  if (!m || position < 0 || position >= static_cast<int>(m->items.size())) return false;
  // Copied before the erase, which would leave a reference dangling, so the submenu handle is
  // still known afterwards.
  const MenuItem item = m->items[position];
  m->items.erase(m->items.begin() + position);
  if (item.kind == MenuItem::Kind::popup) destroyTree(item.submenu);
  return true;
}

bool SimMenus::destroyMenu(MenuHandle menu) {
  const Menu* m = get(menu);
  // Only a free popup can be destroyed: a bar belongs to its window, and an attached popup is
  // freed with the item that holds it.
  if (!m || m->isBar || m->parent != 0) return false;
  destroyTree(menu);
  return true;
}

void SimMenus::redrawMenuBar(WindowHandle window) {
  // Windows without a menu bar are not counted.
  if (bars_.count(window)) ++redraws_[window];
}

MenuHandle SimMenus::createMenuBar(WindowHandle window) {
  // The old bar and every popup below it are freed before the new bar takes its place in bars_.
  if (MenuHandle old = menuBar(window)) {
    menus_[old].isBar = false;
    destroyTree(old);
  }
  const MenuHandle bar = createPopup();
  menus_[bar].isBar = true;
  bars_[window] = bar;
  return bar;
}

int SimMenus::redrawCount(WindowHandle window) const {
  auto it = redraws_.find(window);
  return it == redraws_.end() ? 0 : it->second;
}

std::optional<platform::MenuLocation> SimMenus::findPath(WindowHandle window,
                                                         const std::vector<std::string>& captions) {
  MenuHandle menu = menuBar(window);
  for (size_t level = 0; level < captions.size(); ++level) {
    const Menu* m = get(menu);
    if (!m) return std::nullopt;
    int found = -1;
    // Takes the first item whose caption matches, with "&" marks ignored on both sides. Separators
    // have empty captions and are skipped, so an empty caption never matches one.
    for (size_t i = 0; i < m->items.size() && found < 0; ++i)
      if (m->items[i].kind != MenuItem::Kind::separator &&
          withoutAccelerators(m->items[i].caption) == withoutAccelerators(captions[level]))
        found = static_cast<int>(i);
    if (found < 0) return std::nullopt;
    if (level + 1 == captions.size()) return platform::MenuLocation{menu, found};
    // A caption that stops at a command item leaves submenu 0 here, so the next level returns
    // nothing. An empty caption list also returns nothing.
    menu = m->items[found].submenu;
  }
  return std::nullopt;
}

void SimMenus::describeMenu(MenuHandle menu, int depth, std::string& out) {
  const Menu* m = get(menu);
  if (!m) return;
  for (const MenuItem& item : m->items) {
    // Each level indents two more spaces, and captions keep their "&" marks. A bar holding popup
    // "&File" with command "&Open" (id 101) gives "&File\n  &Open  [101]\n".
    out.append(static_cast<size_t>(depth) * 2, ' ');
    if (item.columnBreak) out += "| ";
    switch (item.kind) {
      case MenuItem::Kind::separator:
        out += "----\n";
        break;
      case MenuItem::Kind::command:
        out += item.caption + "  [" + std::to_string(item.commandId) + "]\n";
        break;
      case MenuItem::Kind::popup:
        out += item.caption + "\n";
        describeMenu(item.submenu, depth + 1, out);
        break;
    }
  }
}

std::string SimMenus::describe(WindowHandle window) {
  std::string out;
  describeMenu(menuBar(window), 0, out);
  return out;
}

}  // namespace simhost
