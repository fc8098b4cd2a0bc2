#pragma once
// Child windows by class name and dialog item, as far as the plug-in looks into
// Finale's window tree: the MDI client of the main window, its top document
// window, and the Speedy Entry frame inside that. On Windows these are
// FindWindowEx, GetTopWindow and GetDlgItem.
#include <cstdint>
#include <string_view>

#include "platform/handles.h"

namespace platform {

class WindowClasses {
 public:
  virtual ~WindowClasses();
  // The first direct child of `parent` with this window class; 0 when none.
  virtual WindowHandle findChild(WindowHandle parent, std::string_view className) = 0;
  // The child at the top of `parent`'s children; 0 when it has none.
  virtual WindowHandle topChild(WindowHandle parent) = 0;
  // The child of `window` with this control identifier; 0 when none.
  virtual WindowHandle dialogItem(WindowHandle window, int32_t itemId) = 0;
};

}  // namespace platform
