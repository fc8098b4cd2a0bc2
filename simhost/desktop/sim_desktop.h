#pragma once
// The replacement host's desktop: Finale's main window with its menu bar, the
// other windows, the keyboard, and the message loop that delivers what waits.
// The message loop follows Windows' order: posted messages before input.
#include <string>
#include <vector>

#include "simhost/desktop/sim_keyboard.h"
#include "simhost/desktop/sim_menus.h"
#include "simhost/desktop/sim_windows.h"

namespace simhost {

class SimDesktop {
 public:
  // More messages than this in one pump means the plug-in and the host keep
  // feeding each other; pump() stops with an error instead of hanging.
  static constexpr size_t kMaxMessagesPerPump = 100000;

  explicit SimDesktop(std::string mainTitle = "Finale");

  platform::WindowHandle mainWindow() const { return main_; }
  SimWindows& windows() { return windows_; }
  SimMenus& menus() { return menus_; }
  SimKeyboard& keyboard() { return keyboard_; }

  // Delivers posted commands and queued keys until none are left; returns how
  // many it delivered. Throws std::runtime_error past kMaxMessagesPerPump.
  size_t pump();

  // The user chooses the menu item with that id in the main window's menu bar:
  // the main window gets the WM_COMMAND at once. False when no such item is in
  // the menu bar.
  bool clickMenuItem(int32_t commandId);
  // The same, naming the item by its captions from the menu bar down ("&" marks
  // ignored). False when the path does not lead to a command item.
  bool clickMenuPath(const std::vector<std::string>& captions);
  // The user types the key with its modifiers: modifiers down, key down, key up,
  // modifiers up, the message loop running after each, so what a hook types in
  // answer to one message arrives before the user's next.
  void userStroke(const platform::KeyStroke& stroke);

 private:
  SimWindows windows_;
  SimMenus menus_;
  SimKeyboard keyboard_{windows_};
  platform::WindowHandle main_ = 0;
};

}  // namespace simhost
