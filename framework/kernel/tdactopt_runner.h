#pragma once
// The kernel's options dialog runner over the generic options dialog TDActOpt:
// shown modally, or built and read without showing it. Until the palette exists,
// a dialog the kernel wants as a palette runs modally (TDActOpt decides that).
#include "framework/kernel/kernel_seams.h"
#include "framework/options_dialog/dialog_environment.h"

namespace framework::kernel {

class TDActOptRunner : public OptionsDialogRunner {
 public:
  explicit TDActOptRunner(OptionsDialogEnvironment& environment) : env_(environment) {}
  DialogOutcome runDialog(const DialogRequest& request, TMiscKernel& kernel) override;

 private:
  OptionsDialogEnvironment& env_;
};

}  // namespace framework::kernel
