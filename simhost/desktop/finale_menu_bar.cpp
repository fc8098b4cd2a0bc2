/*
 * Builds Finale's menu bar from the finale_menus tables, keeping only the top menus whose release
 * range covers the version year and taking captions in the chosen language. It remembers the
 * document window, Plug-ins and Window popups by their role. addPlugin reads all of a plug-in's
 * captions before touching the menus, then appends items with ids counted up from
 * kFirstPluginCommandId, recording each id's plug-in and position. handleCommand sends those ids
 * to the plug-in's Invoke and every other id to the host handler.
 */
#include "simhost/desktop/finale_menu_bar.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "simhost/desktop/finale_menu_table.h"

namespace simhost {

using finale_menus::Item;
using finale_menus::Role;
using finale_menus::Shown;
using finale_menus::Texts;
using platform::MenuHandle;
using platform::MenuItem;

namespace {

bool isShown(Shown shown, int year) {
  switch (shown) {
    case Shown::always: return true;
    case Shown::before2008: return year < 2008;
    case Shown::from2008: return year >= 2008;
    case Shown::from1998to2000: return year >= 1998 && year <= 2000;
  }
  return false;
}

}  // namespace

const char* FinaleMenuBar::text(const Texts& texts) const {
  switch (language_) {
    case MenuLanguage::english: return texts.english;
    case MenuLanguage::german: return texts.german;
    case MenuLanguage::italian: return texts.italian;
    case MenuLanguage::french: return texts.french;
  }
  return texts.english;
}

FinaleMenuBar::FinaleMenuBar(SimDesktop& desktop, MenuLanguage language, int versionYear)
    : desktop_(desktop),
      language_(language),
      versionYear_(versionYear),
      nextPluginId_(finale_menus::kFirstPluginCommandId) {
  SimMenus& menus = desktop_.menus();
  const MenuHandle bar = menus.createMenuBar(desktop_.mainWindow());
  // The table holds two File menus, and isShown keeps only the one for the year. Only the pre-2008
  // entry has the documentWindow role, so documentMenu_ stays 0 from 2008 on.
  for (const finale_menus::TopMenu& top : finale_menus::kTopMenus) {
    if (!isShown(top.shown, versionYear_)) continue;
    const MenuHandle popup = buildPopup(top.items);
    menus.appendItem(bar, MenuItem::popup(text(top.caption), popup));
    if (top.role == Role::documentWindow) documentMenu_ = popup;
    if (top.role == Role::plugins) pluginsMenu_ = popup;
    if (top.role == Role::window) windowMenu_ = popup;
  }
  // The handler captures this, so the menu bar must stay at its address while the main window can
  // still deliver commands.
  desktop_.windows().setCommandHandler(desktop_.mainWindow(), [this](int32_t id) { handleCommand(id); });
}

MenuHandle FinaleMenuBar::buildPopup(std::span<const Item> items) {
  SimMenus& menus = desktop_.menus();
  const MenuHandle popup = menus.createPopup();
  for (const Item& item : items) {
    // The submenu test comes first because popup items such as Export also carry id 0; tested the
    // other way round, they would become separators.
    if (!item.submenu.empty())
      menus.appendItem(popup, MenuItem::popup(text(item.caption), buildPopup(item.submenu)));
    else if (item.id == 0)
      menus.appendItem(popup, MenuItem::separator());
    else
      menus.appendItem(popup, MenuItem::command(text(item.caption), item.id));
  }
  return popup;
}

int FinaleMenuBar::positionOfPopup(MenuHandle submenu) {
  SimMenus& menus = desktop_.menus();
  const MenuHandle bar = menus.menuBar(desktop_.mainWindow());
  for (int i = 0; i < menus.itemCount(bar); ++i)
    if (menus.itemAt(bar, i)->submenu == submenu) return i;
  return -1;
}

std::vector<int32_t> FinaleMenuBar::addPlugin(const std::string& folder, const Enumerate& enumerate,
                                              Invoke invoke) {
  SimMenus& menus = desktop_.menus();
  if (!menus.exists(pluginsMenu_)) throw std::runtime_error("the Plug-ins menu is gone; cannot add plug-in items");

  // Read every caption first: a plug-in that fails to stop adds nothing.
  std::vector<std::string> captions;
  for (int16_t position = 0;; ++position) {
    if (position >= kMaxPluginItems)
      throw std::runtime_error("a plug-in enumerated " + std::to_string(kMaxPluginItems) +
                               " menu items without signalling the end; its items were not added");
    // The record is zeroed for each position, and strnlen caps the caption at kCaptionSize, so a
    // caption with no terminator is cut at 64 bytes.
    uint8_t record[kEnumerationRecordSize] = {};
    if (enumerate(position, record) == 0) break;
    const auto* begin = reinterpret_cast<const char*>(record);
    captions.emplace_back(begin, strnlen(begin, kCaptionSize));
  }

  MenuHandle target = pluginsMenu_;
  if (!folder.empty()) {
    // The folder is matched only against direct popup items of the Plug-ins menu, by exact
    // caption, taking the first match; nested folders are not searched.
    target = 0;
    for (int i = 0; i < menus.itemCount(pluginsMenu_) && target == 0; ++i) {
      const MenuItem item = *menus.itemAt(pluginsMenu_, i);
      if (item.kind == MenuItem::Kind::popup && item.caption == folder) target = item.submenu;
    }
    if (target == 0) {
      target = menus.createPopup();
      menus.appendItem(pluginsMenu_, MenuItem::popup(folder, target));
    }
  }

  // A plug-in with no items still gets an entry here, and a new folder is still created for it,
  // but the returned id list is empty.
  const size_t plugin = plugins_.size();
  plugins_.push_back(std::move(invoke));
  std::vector<int32_t> ids;
  for (size_t position = 0; position < captions.size(); ++position) {
    // Ids are never reused: a first plug-in's three items get 20001, 20002 and 20003, and the next
    // plug-in continues at 20004.
    const int32_t id = nextPluginId_++;
    menus.appendItem(target, MenuItem::command(captions[position], id));
    pluginItems_.push_back({id, PluginItem{plugin, static_cast<int16_t>(position)}});
    ids.push_back(id);
  }
  menus.redrawMenuBar(desktop_.mainWindow());
  return ids;
}

void FinaleMenuBar::setMassEditTool(bool active) {
  SimMenus& menus = desktop_.menus();
  const MenuHandle bar = menus.menuBar(desktop_.mainWindow());
  if (active && massEditMenu_ == 0) {
    massEditMenu_ = buildPopup(finale_menus::kMassEditMenu.items);
    const int windowPosition = positionOfPopup(windowMenu_);
    // Inserting at the Window menu's position pushes the Window menu one place right, so Mass Edit
    // ends up just before it.
    menus.insertItem(bar, windowPosition, MenuItem::popup(text(finale_menus::kMassEditMenu.caption), massEditMenu_));
  } else if (!active && massEditMenu_ != 0) {
    const int position = positionOfPopup(massEditMenu_);
    if (position >= 0) menus.deleteItem(bar, position);
    massEditMenu_ = 0;
  } else {
    // Asking for the state already in place returns without a redraw.
    return;
  }
  menus.redrawMenuBar(desktop_.mainWindow());
}

void FinaleMenuBar::setDocumentWindowMenu(bool shown) {
  SimMenus& menus = desktop_.menus();
  const MenuHandle bar = menus.menuBar(desktop_.mainWindow());
  if (shown == (documentMenu_ != 0)) return;
  if (shown) {
    // The menu is rebuilt from the first table entry whatever the version year, and inserted at
    // position 0.
    documentMenu_ = buildPopup(finale_menus::kTopMenus[0].items);
    menus.insertItem(bar, 0, MenuItem::popup(text(finale_menus::kTopMenus[0].caption), documentMenu_));
  } else {
    const int position = positionOfPopup(documentMenu_);
    if (position >= 0) menus.deleteItem(bar, position);
    documentMenu_ = 0;
  }
  menus.redrawMenuBar(desktop_.mainWindow());
}

void FinaleMenuBar::handleCommand(int32_t commandId) {
  auto it = std::find_if(pluginItems_.begin(), pluginItems_.end(),
                         [&](const auto& entry) { return entry.first == commandId; });
  if (it != pluginItems_.end()) {
    const Invoke invoke = plugins_[it->second.plugin];  // the plug-in may add items meanwhile
    // An empty Invoke is skipped, and a plug-in's id never reaches the host handler.
    if (invoke) invoke(it->second.position);
    return;
  }
  if (hostHandler_) hostHandler_(commandId);
}

}  // namespace simhost
