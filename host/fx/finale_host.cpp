/*
 * Binds the plug-in to the host module's FX_ functions by name. The module and each function are
 * looked up once on first use and cached, so later calls cost one array read. The generated
 * wrappers pass the version argument through, and return 0 when the host lacks the function. The
 * two edit functions keep editNesting_ up to date, and closeOpenEdits() drains it.
 */
#include "host/fx/finale_host.h"

namespace host {

namespace {
// The host program's module, under its two possible file names.
constexpr const char* kHostModuleNames[] = {"FINALE.EXE", "FINDEMO.EXE"};
}  // namespace

FinaleHost::FinaleHost(platform::ModuleLoader& loader) : loader_(loader) {}

bool FinaleHost::connected() {
  // The flag is set before the search, so a host with neither module name is searched only once
  // and connected() stays false from then on.
  if (!moduleLookedUp_) {
    moduleLookedUp_ = true;
    for (const char* name : kHostModuleNames) {
      module_ = loader_.findModule(name);
      if (module_) break;
    }
  }
  return module_ != nullptr;
}

void* FinaleHost::resolve(fx::FunctionId id) {
  const auto index = static_cast<size_t>(id);
  // lookedUp_ tells "not yet looked up" apart from "looked up and absent"; without it, a function
  // the host lacks would be looked up again on every call.
  if (!lookedUp_[index]) {
    lookedUp_[index] = true;
    if (connected()) functions_[index] = loader_.findFunction(module_, fx::kFunctionNames[index]);
  }
  return functions_[index];
}

bool FinaleHost::has(fx::FunctionId id) { return resolve(id) != nullptr; }

#define FX(ret, name, params, args)                                                 \
  ret FinaleHost::name NV_FX_WITH_VERSION params {                                  \
    auto function = reinterpret_cast<fx::name##Fn>(resolve(fx::FunctionId::name)); \
    if (!function) return 0;                                                        \
    return function NV_FX_WITH_VERSION_ARG args;                                    \
  }
// FX_EDIT entries expand to nothing, so the two edit functions have no generated wrapper and only
// the hand-written versions below exist.
#define FX_EDIT(ret, name, params, args)
#include "host/fx/fx_functions.def"
#undef FX_EDIT
#undef FX

int32_t FinaleHost::StartFinaleEdit(const char* name, uint32_t version) {
  auto function = reinterpret_cast<fx::StartFinaleEditFn>(resolve(fx::FunctionId::StartFinaleEdit));
  if (!function) return 0;
  const int32_t result = function(name, version);
  // Only a nonzero answer is counted, so a block the host refused is never ended later.
  if (result) ++editNesting_;
  return result;
}

int32_t FinaleHost::EndFinaleEdit(uint32_t version) {
  // With no counted block open, the host is not called.
  if (editNesting_ <= 0) return 1;
  auto function = reinterpret_cast<fx::EndFinaleEditFn>(resolve(fx::FunctionId::EndFinaleEdit));
  if (!function) return 0;
  --editNesting_;
  return function(version);
}

void FinaleHost::closeOpenEdits() {
  while (editNesting_ > 0) {
    const int before = editNesting_;
    EndFinaleEdit();
    if (editNesting_ == before) break;  // host function missing: nothing more can be ended
  }
}

}  // namespace host
