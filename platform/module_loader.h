#pragma once
// Finding a loaded module and the functions it exports by name
// (GetModuleHandle/GetProcAddress on Windows, the replacement host's export table here).
#include <string_view>

namespace platform {

using ModuleHandle = const void*;

class ModuleLoader {
 public:
  virtual ~ModuleLoader() = default;
  // The loaded module of that file name, or null.
  virtual ModuleHandle findModule(std::string_view fileName) = 0;
  // The address of the function the module exports under that name, or null.
  virtual void* findFunction(ModuleHandle module, std::string_view name) = 0;
};

}  // namespace platform
