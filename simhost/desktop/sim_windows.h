#pragma once
// The replacement host's top-level windows: titles, a front-to-back order (the
// front one is the foreground window) and WM_COMMAND delivery. Posted commands
// wait in a queue until the host's message loop delivers them; sent commands
// are handled at once. Every delivered command is logged.
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/window_system.h"

namespace simhost {

struct CommandLogEntry {
  platform::WindowHandle window = 0;
  int32_t commandId = 0;
  bool posted = false;  // false: sent (or chosen from a menu)
  bool operator==(const CommandLogEntry&) const = default;
};

class SimWindows : public platform::WindowSystem {
 public:
  using CommandHandler = std::function<void(int32_t commandId)>;

  std::string windowTitle(platform::WindowHandle window) override;
  platform::WindowHandle foregroundWindow() override;
  bool bringToForeground(platform::WindowHandle window) override;
  bool windowExists(platform::WindowHandle window) override;
  bool postCommand(platform::WindowHandle window, int32_t commandId) override;
  bool sendCommand(platform::WindowHandle window, int32_t commandId) override;

  // --- host side
  // A new window in front of the others (Windows-1252 title).
  platform::WindowHandle createWindow(std::string title);
  // The window behind it comes to the front when it was the foreground window.
  bool destroyWindow(platform::WindowHandle window);
  bool setTitle(platform::WindowHandle window, std::string title);
  // What the window does with a WM_COMMAND; without a handler it only logs it.
  void setCommandHandler(platform::WindowHandle window, CommandHandler handler);
  // Delivers the oldest posted command; false when none is waiting.
  bool deliverNextPosted();
  size_t postedWaiting() const { return posted_.size(); }
  const std::vector<CommandLogEntry>& commandLog() const { return log_; }
  void clearCommandLog() { log_.clear(); }

 private:
  void deliver(platform::WindowHandle window, int32_t commandId, bool posted);

  std::map<platform::WindowHandle, std::string> titles_;
  std::vector<platform::WindowHandle> zOrder_;  // back to front
  std::map<platform::WindowHandle, CommandHandler> handlers_;
  std::deque<CommandLogEntry> posted_;
  std::vector<CommandLogEntry> log_;
  platform::WindowHandle nextHandle_ = 0x101;
};

}  // namespace simhost
