#pragma once
// Function pointer types of the FX_ functions, generated from fx_functions.def.
#include <cstdint>

#include "host/fx/fx_types.h"

#define NV_FX_WITH_VERSION(...) (__VA_ARGS__ __VA_OPT__(, ) uint32_t version)
#define NV_FX_WITH_DEFAULT_VERSION(...) (__VA_ARGS__ __VA_OPT__(, ) uint32_t version = fx::kInterfaceVersion)
#define NV_FX_WITH_VERSION_ARG(...) (__VA_ARGS__ __VA_OPT__(, ) version)

namespace fx {

#define FX(ret, name, params, args) using name##Fn = ret(NV_FXCALL*) NV_FX_WITH_VERSION params;
#include "host/fx/fx_functions.def"
#undef FX

// One identifier per FX_ function, in declaration order.
enum class FunctionId : int {
#define FX(ret, name, params, args) name,
#include "host/fx/fx_functions.def"
#undef FX
  Count
};

inline constexpr const char* kFunctionNames[] = {
#define FX(ret, name, params, args) "FX_" #name,
#include "host/fx/fx_functions.def"
#undef FX
};

}  // namespace fx
