#pragma once
// What the options dialog needs from the kernel object that runs its command: the
// staves and staff groups for row blocks and lists, the selection list that list
// options are read into, the active tab sheet, the dialog link, and the hook that
// adjusts the defaults when the user presses Defaults.
#include <cstdint>
#include <string>
#include <vector>

#include "framework/options/option_types.h"

namespace framework {

class TDActOpt;

// One staff of the kernel's model as a row block shows it.
struct KernelStaff {
  std::string groupName;  // the staff group it belongs to; empty when none
  std::string staffName;
  int32_t staff = 0;      // the staff's id
};

class OptionsDialogKernel {
 public:
  virtual ~OptionsDialogKernel() = default;

  // The dialog is about to be built for this variant.
  virtual void rememberVariant(int variant) = 0;
  // The dialog that shows the kernel's options (null when it goes away).
  virtual void setDialog(TDActOpt* dialog) = 0;
  // The active tab sheet + 1; several commands choose a sub-mode by it.
  virtual void setActiveSheet(int sheetPlusOne) = 0;
  // One byte per line of the dialog's selection list: 1 selected, 0 not.
  virtual std::vector<uint8_t>& selectionList() = 0;
  // The staves of the kernel's model, in score order (one row each in a row block).
  virtual std::vector<KernelStaff> staves() = 0;
  virtual std::vector<std::string> staffGroupNames() = 0;
  // Lets the command change the defaults the Defaults button puts in the dialog.
  virtual void adjustDefaults(int variant, int preset, options::OptionValues& values,
                              options::SubOptionValues& subValues, std::vector<options::TData>& rowValues,
                              int optionsPerRow, int rowCount) = 0;
};

}  // namespace framework
