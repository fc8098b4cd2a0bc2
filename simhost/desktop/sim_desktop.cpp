/*
 * Owns the simulated windows, menus and keyboard, and creates the main window with an empty menu
 * bar. User actions become deliveries: menu clicks turn into immediate WM_COMMANDs, and keystrokes
 * become queued keys that pump drains.
 */
#include "simhost/desktop/sim_desktop.h"

#include <iterator>
#include <stdexcept>
#include <utility>

namespace simhost {

SimDesktop::SimDesktop(std::string mainTitle) {
  main_ = windows_.createWindow(std::move(mainTitle));
  menus_.createMenuBar(main_);
}

size_t SimDesktop::pump() {
  size_t delivered = 0;
  // The || tries a key only when no posted message was delivered, and each round starts again with
  // posted messages, so anything posted while a key is handled goes first.
  while (windows_.deliverNextPosted() || keyboard_.deliverNextKey()) {
    if (++delivered > kMaxMessagesPerPump)
      throw std::runtime_error("the message loop delivered " + std::to_string(kMaxMessagesPerPump) +
                               " messages without running dry; something keeps posting commands or typing keys");
  }
  return delivered;
}

bool SimDesktop::clickMenuItem(int32_t commandId) {
  // Checking the bar first means a command id not present in the menus is never sent.
  if (!menus_.findCommand(menus_.menuBar(main_), commandId)) return false;
  return windows_.sendCommand(main_, commandId);
}

bool SimDesktop::clickMenuPath(const std::vector<std::string>& captions) {
  const auto location = menus_.findPath(main_, captions);
  if (!location) return false;
  const auto item = menus_.itemAt(location->menu, location->position);
  if (!item || item->kind != platform::MenuItem::Kind::command) return false;
  return windows_.sendCommand(main_, item->commandId);
}

void SimDesktop::userStroke(const platform::KeyStroke& stroke) {
  using platform::KeyDirection;
  const std::pair<bool, uint8_t> modifiers[] = {
      {stroke.ctrl, platform::vk::control}, {stroke.alt, platform::vk::alt}, {stroke.shift, platform::vk::shift}};
  const auto key = [this](uint8_t code, KeyDirection direction) {
    keyboard_.userKey(code, direction);
    pump();
  };
  for (const auto& [held, code] : modifiers)
    if (held) key(code, KeyDirection::press);
  key(stroke.key, KeyDirection::press);
  key(stroke.key, KeyDirection::release);
  for (auto it = std::rbegin(modifiers); it != std::rend(modifiers); ++it)
    if (it->first) key(it->second, KeyDirection::release);
}

}  // namespace simhost
