/*
 * TDActOptRunner translates the kernel's dialog request into a run of the generic options dialog.
 * That dialog reads and writes straight into the kernel's value, sub-value and row records, and
 * gets the kernel itself.
 */
#include "framework/kernel/tdactopt_runner.h"

#include "framework/kernel/tmisc_kernel.h"
#include "framework/options_dialog/tdactopt.h"

namespace framework::kernel {

DialogOutcome TDActOptRunner::runDialog(const DialogRequest& request, TMiscKernel& kernel) {
  OptionsDialogRun run;
  run.variant = request.variant;
  run.preset = request.preset;
  run.values = &kernel.values();
  run.subValues = &kernel.subValues();
  run.rowValues = &kernel.rowValues();
  run.mayShow = request.mayShow;
  run.palette = request.palette;
  run.runWithoutDialog = request.runWithoutDialog;
  run.overrides = request.overrides;
  run.kernel = &kernel;
  // The generic dialog reports only success or cancel, so this runner never returns PaletteOpened.
  return TDActOpt::RunDialog(env_, run) ? DialogOutcome::Confirmed : DialogOutcome::Cancelled;
}

}  // namespace framework::kernel
