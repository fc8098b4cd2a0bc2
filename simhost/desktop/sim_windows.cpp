/*
 * Models top-level windows as titles keyed by handle plus a back-to-front z-order whose last entry
 * is the foreground window. Child windows are kept in a map plus one bottom-to-top list across all
 * parents. Commands reach a window's handler through deliver: at once from sendCommand, or later
 * when the message loop calls deliverNextPosted on the queue filled by postCommand. Either way,
 * each delivery is appended to the command log first. Top-level and child handles share one
 * counter from 0x101, so they never collide.
 */
#include "simhost/desktop/sim_windows.h"

#include <algorithm>

namespace simhost {

using platform::WindowHandle;

std::string SimWindows::windowTitle(WindowHandle window) {
  auto it = titles_.find(window);
  // Unknown handles, child windows included, give an empty title.
  return it == titles_.end() ? std::string() : it->second;
}

WindowHandle SimWindows::foregroundWindow() { return zOrder_.empty() ? 0 : zOrder_.back(); }

void SimWindows::setModalDialog(WindowHandle owner, WindowHandle dialog) {
  if (dialog == 0) modalDialogs_.erase(owner);
  else modalDialogs_[owner] = dialog;
}

bool SimWindows::bringToForeground(WindowHandle window) {
  // The dialog comes forward instead only while it is still a top-level window. Once the dialog is
  // destroyed, the owner itself comes forward.
  if (auto modal = modalDialogs_.find(window); modal != modalDialogs_.end() && titles_.count(modal->second) != 0)
    window = modal->second;
  auto it = std::find(zOrder_.begin(), zOrder_.end(), window);
  // Child windows are never in the z-order, so they fail here.
  if (it == zOrder_.end()) return false;
  zOrder_.erase(it);
  zOrder_.push_back(window);
  return true;
}

bool SimWindows::windowExists(WindowHandle window) { return titles_.count(window) != 0 || children_.count(window) != 0; }

WindowHandle SimWindows::findChild(WindowHandle parent, std::string_view className) {
  // Scans from the bottom, so the lowest sibling of that class is found.
  for (WindowHandle child : childOrder_) {
    const Child& c = children_.at(child);
    if (c.parent == parent && c.className == className) return child;
  }
  return 0;
}

WindowHandle SimWindows::topChild(WindowHandle parent) {
  // Scans from the top, so the most recently created child of that parent wins.
  for (auto it = childOrder_.rbegin(); it != childOrder_.rend(); ++it)
    if (children_.at(*it).parent == parent) return *it;
  return 0;
}

WindowHandle SimWindows::dialogItem(WindowHandle window, int32_t itemId) {
  for (WindowHandle child : childOrder_) {
    const Child& c = children_.at(child);
    if (c.parent == window && c.itemId == itemId) return child;
  }
  return 0;
}

WindowHandle SimWindows::createChild(WindowHandle parent, std::string className, int32_t itemId) {
  // The parent may be a top-level window or another child. The new child goes to the top of the
  // order.
  if (parent == 0 || !windowExists(parent)) return 0;
  const WindowHandle child = nextHandle_++;
  children_[child] = Child{parent, std::move(className), itemId};
  childOrder_.push_back(child);
  return child;
}

bool SimWindows::destroyChild(WindowHandle child) {
  if (children_.count(child) == 0) return false;
  // Direct children are gathered first because each recursive call erases from childOrder_, which
  // would break a loop running over it.
  std::vector<WindowHandle> below;
  for (WindowHandle other : childOrder_)
    if (children_.at(other).parent == child) below.push_back(other);
  for (WindowHandle other : below) destroyChild(other);
  children_.erase(child);
  childOrder_.erase(std::remove(childOrder_.begin(), childOrder_.end(), child), childOrder_.end());
  return true;
}

bool SimWindows::postCommand(WindowHandle window, int32_t commandId) {
  if (!windowExists(window)) return false;
  // A posted command is logged only when deliverNextPosted takes it from the queue.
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
  // Removing it from the z-order makes the window behind it the foreground one.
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
  // Copied before pop_front. A handler that posts again adds its command behind the remaining
  // ones.
  const CommandLogEntry next = posted_.front();
  posted_.pop_front();
  deliver(next.window, next.commandId, true);
  return true;
}

void SimWindows::deliver(WindowHandle window, int32_t commandId, bool posted) {
  // Logged before the handler runs, so a command to a window without a handler is still recorded.
  log_.push_back({window, commandId, posted});
  auto it = handlers_.find(window);
  if (it == handlers_.end() || !it->second) return;
  const CommandHandler handler = it->second;  // the handler may replace itself
  // Runs the copy, which outlives any setCommandHandler or destroyWindow call made from inside it.
  handler(commandId);
}

}  // namespace simhost
