#pragma once
// The host's windows as the plug-in sees them: titles, which one is in front,
// and WM_COMMAND messages to a window (how Finale is told to run a menu command).
#include <cstdint>
#include <string>

#include "platform/handles.h"

namespace platform {

class WindowSystem {
 public:
  virtual ~WindowSystem();
  // The window's title text (Windows-1252); empty when there is no such window.
  virtual std::string windowTitle(WindowHandle window) = 0;
  // The window the user is working in; 0 when none.
  virtual WindowHandle foregroundWindow() = 0;
  // Brings the window to the front and gives it the keyboard focus.
  virtual bool bringToForeground(WindowHandle window) = 0;
  virtual bool windowExists(WindowHandle window) = 0;
  // Queues a WM_COMMAND for the window; it is handled after the caller hands
  // control back to the host. False when the window does not exist.
  virtual bool postCommand(WindowHandle window, int32_t commandId) = 0;
  // Delivers a WM_COMMAND at once and returns after the window handled it
  // (the window may call back into the plug-in meanwhile).
  virtual bool sendCommand(WindowHandle window, int32_t commandId) = 0;
};

}  // namespace platform
