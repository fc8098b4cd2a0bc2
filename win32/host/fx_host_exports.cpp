// FINALE.EXE's export table: every FX_ function under its own name, as Finale
// exports them, each forwarding to the replacement host's function for the
// document open in this process.
#include <string_view>

#include "host/fx/fx_signatures.h"
#include "simhost/fx/fx_exports.h"

namespace {

void* hostFunction(std::string_view name) {
  static simhost::HostModuleLoader loader(simhost::HostModule::Finale);
  static const platform::ModuleHandle module = loader.findModule("FINALE.EXE");
  return loader.findFunction(module, name);
}

}  // namespace

#define FX(ret, name, params, args)                                                        \
  extern "C" __declspec(dllexport) ret NV_FXCALL FX_##name NV_FX_WITH_VERSION params {     \
    static const auto function = reinterpret_cast<fx::name##Fn>(hostFunction("FX_" #name)); \
    if (!function) return 0;                                                               \
    return function NV_FX_WITH_VERSION_ARG args;                                           \
  }
#include "host/fx/fx_functions.def"
#undef FX
