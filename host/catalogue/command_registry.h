#pragma once
// Where the forms and the command kernel make themselves known to the
// dispatcher: one handler per form code, one runner per kernel variant.
#include <array>
#include <cstdint>
#include <functional>

#include "host/catalogue/command_code.h"
#include "host/catalogue/option_values.h"

namespace host::catalogue {

// What a form handler or kernel runner is asked to do.
struct CommandRequest {
  int32_t hostValue = 0;      // from FinaleExtensionInvoke, unchanged
  int32_t code = 0;           // the code that runs (205 already turned into 113 where the host wants it)
  int32_t family = 0;         // kernel: preset 1 or 2; forms: 0
  int32_t variant = 0;        // kernel: index of the per-command tables; forms: 0
  bool shift = false;         // Shift held: run without the options dialog
  bool mayShowDialog = true;
  const options::OptionValues* overrides = nullptr;  // values to use instead of the stored ones
  bool run = true;
};

// A kernel run result of -1: a modeless options dialog now owns the kernel.
inline constexpr int32_t kKernelHandedToPalette = -1;

struct KernelOutcome {
  int32_t runResult = 0;          // 1 success, 0 failure or cancel, -1 handed to a palette
  bool beatChartRefresh = false;  // the host must redraw its beat charts
};

// A form handler returns the command's result (1 = success).
using FormHandler = std::function<int32_t(const CommandRequest&)>;
// A kernel runner creates the kernel for the request's variant and runs it.
using KernelRunner = std::function<KernelOutcome(const CommandRequest&)>;

class CommandRegistry {
 public:
  // False when the code is not a form code (1..99) or the handler is empty.
  bool registerForm(int32_t code, FormHandler handler);
  // False when the variant is outside 0..89 or the runner is empty.
  bool registerKernel(int32_t variant, KernelRunner runner);

  // Null when nothing is registered.
  const FormHandler* formHandler(int32_t code) const;
  const KernelRunner* kernelRunner(int32_t variant) const;

 private:
  std::array<FormHandler, kFirstKernelCode> forms_;
  std::array<KernelRunner, kVariantCount> kernels_;
};

}  // namespace host::catalogue
