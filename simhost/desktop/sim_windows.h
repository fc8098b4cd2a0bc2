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

#include "platform/window_classes.h"
#include "platform/window_system.h"

namespace simhost {

struct CommandLogEntry {
  platform::WindowHandle window = 0;
  int32_t commandId = 0;
  bool posted = false;  // false: sent (or chosen from a menu)
  bool operator==(const CommandLogEntry&) const = default;
};

class SimWindows : public platform::WindowSystem, public platform::WindowClasses {
 public:
  using CommandHandler = std::function<void(int32_t commandId)>;

  std::string windowTitle(platform::WindowHandle window) override;
  platform::WindowHandle foregroundWindow() override;
  bool bringToForeground(platform::WindowHandle window) override;
  bool windowExists(platform::WindowHandle window) override;
  bool postCommand(platform::WindowHandle window, int32_t commandId) override;
  bool sendCommand(platform::WindowHandle window, int32_t commandId) override;

  // Child windows: only their class, item id and order among their siblings
  // are modelled (no titles, no commands, never in front).
  platform::WindowHandle findChild(platform::WindowHandle parent, std::string_view className) override;
  platform::WindowHandle topChild(platform::WindowHandle parent) override;
  platform::WindowHandle dialogItem(platform::WindowHandle window, int32_t itemId) override;

  // --- host side
  // A child window of that class on top of its siblings; 0 when the parent does not exist.
  platform::WindowHandle createChild(platform::WindowHandle parent, std::string className, int32_t itemId = 0);
  // Destroys the child and everything below it.
  bool destroyChild(platform::WindowHandle child);
  // A new window in front of the others (Windows-1252 title).
  platform::WindowHandle createWindow(std::string title);
  // The window behind it comes to the front when it was the foreground window.
  bool destroyWindow(platform::WindowHandle window);
  bool setTitle(platform::WindowHandle window, std::string title);
  // A modal dialog owned by a window: bringing the owner to the front brings the
  // dialog instead, as Windows activates the owner's enabled popup. 0 ends it.
  void setModalDialog(platform::WindowHandle owner, platform::WindowHandle dialog);
  // What the window does with a WM_COMMAND; without a handler it only logs it.
  void setCommandHandler(platform::WindowHandle window, CommandHandler handler);
  // Delivers the oldest posted command; false when none is waiting.
  bool deliverNextPosted();
  size_t postedWaiting() const { return posted_.size(); }
  const std::vector<CommandLogEntry>& commandLog() const { return log_; }
  void clearCommandLog() { log_.clear(); }

 private:
  void deliver(platform::WindowHandle window, int32_t commandId, bool posted);

  struct Child {
    platform::WindowHandle parent = 0;
    std::string className;
    int32_t itemId = 0;
  };
  std::map<platform::WindowHandle, std::string> titles_;
  std::map<platform::WindowHandle, Child> children_;
  std::vector<platform::WindowHandle> childOrder_;  // bottom to top among all children
  std::vector<platform::WindowHandle> zOrder_;  // back to front
  std::map<platform::WindowHandle, CommandHandler> handlers_;
  std::map<platform::WindowHandle, platform::WindowHandle> modalDialogs_;  // owner → dialog
  std::deque<CommandLogEntry> posted_;
  std::vector<CommandLogEntry> log_;
  platform::WindowHandle nextHandle_ = 0x101;
};

}  // namespace simhost
