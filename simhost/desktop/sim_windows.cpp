#include "simhost/desktop/sim_windows.h"

#include <algorithm>

namespace simhost {

using platform::WindowHandle;

std::string SimWindows::windowTitle(WindowHandle window) {
  auto it = titles_.find(window);
  return it == titles_.end() ? std::string() : it->second;
}

WindowHandle SimWindows::foregroundWindow() { return zOrder_.empty() ? 0 : zOrder_.back(); }

bool SimWindows::bringToForeground(WindowHandle window) {
  auto it = std::find(zOrder_.begin(), zOrder_.end(), window);
  if (it == zOrder_.end()) return false;
  zOrder_.erase(it);
  zOrder_.push_back(window);
  return true;
}

bool SimWindows::windowExists(WindowHandle window) { return titles_.count(window) != 0; }

bool SimWindows::postCommand(WindowHandle window, int32_t commandId) {
  if (!windowExists(window)) return false;
  posted_.push_back({window, commandId, true});
  return true;
}

bool SimWindows::sendCommand(WindowHandle window, int32_t commandId) {
  if (!windowExists(window)) return false;
  deliver(window, commandId, false);
  return true;
}

WindowHandle SimWindows::createWindow(std::string title) {
  const WindowHandle window = nextHandle_++;
  titles_[window] = std::move(title);
  zOrder_.push_back(window);
  return window;
}

bool SimWindows::destroyWindow(WindowHandle window) {
  if (!titles_.erase(window)) return false;
  zOrder_.erase(std::remove(zOrder_.begin(), zOrder_.end(), window), zOrder_.end());
  handlers_.erase(window);
  // Messages for a window that is gone are dropped, as on Windows.
  std::erase_if(posted_, [&](const CommandLogEntry& e) { return e.window == window; });
  return true;
}

bool SimWindows::setTitle(WindowHandle window, std::string title) {
  auto it = titles_.find(window);
  if (it == titles_.end()) return false;
  it->second = std::move(title);
  return true;
}

void SimWindows::setCommandHandler(WindowHandle window, CommandHandler handler) {
  handlers_[window] = std::move(handler);
}

bool SimWindows::deliverNextPosted() {
  if (posted_.empty()) return false;
  const CommandLogEntry next = posted_.front();
  posted_.pop_front();
  deliver(next.window, next.commandId, true);
  return true;
}

void SimWindows::deliver(WindowHandle window, int32_t commandId, bool posted) {
  log_.push_back({window, commandId, posted});
  auto it = handlers_.find(window);
  if (it == handlers_.end() || !it->second) return;
  const CommandHandler handler = it->second;  // the handler may replace itself
  handler(commandId);
}

}  // namespace simhost
