#pragma once
// The plug-in's only door to the document: the FX_ functions of the host module,
// looked up by name at first use and remembered. A function the host lacks makes
// its call return 0. Undo blocks are counted (the edit nesting counter) so that
// the plug-in never ends more blocks than it started.
#include <array>
#include <cstdint>

#include "host/fx/fx_signatures.h"
#include "platform/module_loader.h"

namespace host {

class FinaleHost {
 public:
  explicit FinaleHost(platform::ModuleLoader& loader);

  // Every FX_ function, with the interface version as an optional last argument.
  // StartFinaleEdit and EndFinaleEdit are defined by hand below: they keep the counter.
#define FX(ret, name, params, args) ret name NV_FX_WITH_DEFAULT_VERSION params;
#define FX_EDIT(ret, name, params, args)
#include "host/fx/fx_functions.def"
#undef FX_EDIT
#undef FX

  // Opens a named undo block; counts it when the host accepted it.
  int32_t StartFinaleEdit(const char* name, uint32_t version = fx::kInterfaceVersion);
  // Ends the innermost block. With no open block: returns 1 and does nothing.
  int32_t EndFinaleEdit(uint32_t version = fx::kInterfaceVersion);
  // Ends every block this plug-in left open.
  void closeOpenEdits();
  int editNesting() const { return editNesting_; }

  // True when the host module exports that function.
  bool has(fx::FunctionId id);
  // True when a host module was found at all.
  bool connected();

 private:
  void* resolve(fx::FunctionId id);

  platform::ModuleLoader& loader_;
  bool moduleLookedUp_ = false;
  platform::ModuleHandle module_ = nullptr;
  std::array<void*, static_cast<size_t>(fx::FunctionId::Count)> functions_{};
  std::array<bool, static_cast<size_t>(fx::FunctionId::Count)> lookedUp_{};
  int editNesting_ = 0;
};

}  // namespace host
