#pragma once
// Opening a document with the program the user's system associates with it
// (the shell verb "open", shown normally).
#include <string_view>

#include "platform/handles.h"

namespace platform {

class Shell {
 public:
  virtual ~Shell();
  // False when the file could not be opened. `owner` owns any message the
  // shell shows.
  virtual bool openDocument(std::string_view path, WindowHandle owner) = 0;
};

}  // namespace platform
