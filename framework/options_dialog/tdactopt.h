#pragma once
// `TDActOpt`, the generic options dialog of the kernel commands. Nothing in it is
// specific to a command: Build() creates its whole content from the command's block
// of 30 option descriptors. It restores and stores the controls' values as the form
// state string under "DActOpt" + "NV2" + identifier (+ preset 2), falls back to the
// defaults when a stored number is out of range, reads the controls into the option
// values as OK does, and enables options by the conditions of the others.
//
// Layout, in two passes over the options:
//   first pass   labels on their tab sheets, rows, separator frames, lists, the
//                label-column edge E (the right edge every label is aligned on)
//   second pass  a control per option, 5 pixels right of its label (row members and
//                inline options continue to the right; a row block repeats its
//                inline options once per staff, 25 pixels per row)
//   then         window and page size, the button row centred under the pages
// Each visible option takes a 25-pixel row.
//
// Component order (the stored state is keyed by it): the designed components
// (page control, first sheet, buttons, palette boxes), then what the first pass
// creates (sheets, separators, labels) in option order, then the second pass's
// controls and unit labels in option order.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/nvform.h"
#include "framework/options/enabling.h"
#include "framework/options/option_controls.h"
#include "framework/options/option_types.h"
#include "framework/options_dialog/caption_markup.h"
#include "framework/options_dialog/dialog_environment.h"
#include "framework/options_dialog/dialog_kernel.h"
#include "framework/options_dialog/option_edits.h"
#include "platform/forms/controls.h"

namespace framework {

// One run of a command's options, as the kernel asks for it.
struct OptionsDialogRun {
  int variant = 0;
  int preset = 1;                                         // the code's family; normalised by the run
  options::OptionValues* values = nullptr;                // receives the 30 option values
  options::SubOptionValues* subValues = nullptr;          // the linked sub-dialog's values (may be null)
  std::vector<options::TData>* rowValues = nullptr;       // a row block's values, row by row (may be null)
  bool mayShow = true;                                    // the dialog may be shown
  bool palette = false;                                   // the kernel asks for a palette
  bool runWithoutDialog = false;                          // Shift held: read the stored values silently
  const options::OptionValues* overrides = nullptr;       // explicit values for this run (hotkeys)
  OptionsDialogKernel* kernel = nullptr;
};

class TDActOpt : public NVForm {
 public:
  static constexpr const char* kName = "DActOpt";

  // `language` -1: the forms' language.
  TDActOpt(OptionsDialogEnvironment& env, OptionsDialogKernel* kernel, int language = -1);
  ~TDActOpt() override;

  // Shows (or silently reads) a command's options and stores them into run.values.
  // A command without options (no caption on option 0) returns true at once. False
  // when the user cancelled. A palette is not available yet: a dialog that would be
  // a palette runs modally.
  static bool RunDialog(OptionsDialogEnvironment& env, const OptionsDialogRun& run);

  // Builds the whole content from `block` (the variant's block with any overrides in
  // place). explicitValues: nothing is restored from or stored to the settings.
  // Call once, before the dialog is shown or read.
  void Build(int variant, const options::DescriptorBlock& block, int preset, bool explicitValues,
             options::OptionValues* values = nullptr, options::SubOptionValues* subValues = nullptr,
             std::vector<options::TData>* rowValues = nullptr);

  // Reads every control into the value records as OK does, gives a list option's
  // selection to the kernel, and stores the dialog's state (unless explicit values
  // were given). With a linked sub-dialog and the sub-value record passed to Build,
  // the sub-dialog is read silently into that record.
  void StoreValues(options::OptionValues& values, std::vector<options::TData>* rowValues);
  // Writes values into the controls (numbers clamped in the record first) and stores
  // the dialog's state (unless explicit values were given).
  void LoadValues(options::OptionValues& values, std::vector<options::TData>* rowValues);
  // Re-evaluates option `index`'s sheet activity mark and the options whose
  // condition names it; UpdateAll does so for every option.
  void UpdateOption(int index);
  void UpdateAll();

  // --- event handlers
  // The Defaults button: the built defaults, adjusted by the kernel; the palette
  // boxes keep their states.
  void DefaultBtnClick();
  // The linked sub-dialog (edited modally), or the About box.
  void SubMask1Click();
  // A click on an option's label: toggles the option when it is a check box.
  void DummyLabelClick(forms::Control& label);

  // --- the controls' content as the stored state keeps it (see option_controls.h)
  options::OptionDialogContent content() const;
  void setContent(const options::OptionDialogContent& content);

  // --- what was built
  int variant() const { return variant_; }
  int language() const { return language_; }
  int preset() const { return preset_; }
  const std::string& keySuffix() const { return keySuffix_; }
  bool building() const { return building_; }
  bool explicitValues() const { return explicitValues_; }
  const options::DescriptorBlock& block() const { return block_; }
  // Options 0 up to the first one without a caption in the dialog's language.
  int optionCount() const { return optionCount_; }
  forms::Control* optionControl(int index) const;
  // The unit label beside a distance field; null for other options.
  forms::Label* unitLabel(int index) const;
  // The edits of the directory list of a multi-file chooser; null for other dialogs.
  forms::ListBox* directoryList() const { return directoryList_; }
  forms::ListBox* specialList() const { return specialList_; }
  forms::Label* optionLabel(int index) const;
  forms::TabSheet* optionSheet(int index) const;
  // The sheet an activity option ("*") marks; null for other options.
  forms::TabSheet* activitySheet(int index) const;
  const std::vector<forms::TabSheet*>& sheets() const { return sheets_; }
  // The separator lines above and below framed runs of options.
  struct SeparatorPair {
    forms::Bevel* upper = nullptr;
    forms::Bevel* lower = nullptr;
  };
  const std::vector<SeparatorPair>& separators() const { return separators_; }
  int rowBlockFirst() const { return rowFirst_; }
  int optionsPerRow() const { return optionsPerRow_; }
  int rowCount() const { return rowCount_; }
  // Row r, column c of a row block (c = option - first option of the block).
  forms::Control* rowControl(int row, int column) const;
  // The label-column edge all labels are aligned on.
  int labelColumnEdge() const { return edge_; }
  bool showOk() const { return showOk_; }
  void clearShowOk() { showOk_ = false; }

  // --- designed components, in this order
  forms::PageControl& PageControl1;
  forms::TabSheet& TabSheet1;
  forms::Label& DummyLabel;  // hidden; its font measures the fields' widths
  forms::Button& Button1;    // "reset"; always hidden
  forms::Button& OKBtn;
  forms::Button& CancelBtn;
  forms::Button& DefaultBtn;
  forms::Button& SubMask1;
  forms::Button& UndoBtn;
  forms::Button& RedoBtn;
  forms::Button& btExtra1;
  forms::Button& btExtra2;
  forms::Label& Label1;  // "After Go:" and the three palette boxes (shown only by a palette)
  forms::LMDCheckBox& cbCollapse;
  forms::LMDCheckBox& cbAutoClose;
  forms::LMDCheckBox& cbInactivate;

 private:
  struct OptionSlot;
  struct FirstPassState;

  // Build steps.
  void buildHeader(int variant, int preset);
  void firstPass(FirstPassState& pass);
  void secondPass(FirstPassState& pass);
  void placeButtons(int contentRight, int contentBottom);
  void restoreStoredState();
  void finishBuild();

  forms::Control* createControl(int index, forms::TabSheet* sheet, const std::string& name);
  void placeRowBlock(FirstPassState& pass);
  void bindEvents();
  void fillKernelList();
  bool versionConditionHolds(int index) const;
  OptionPlacement placementOf(int index) const;
  int screenPixelsPerInch() const;

  // Content of one control, and putting one back.
  options::TData fieldOf(int index, const forms::Control* control) const;
  void setField(int index, forms::Control* control, const options::TData& field);
  options::TData valueOf(int index, const forms::Control* control) const;
  void showValue(int index, forms::Control* control, options::TData& value);
  // Reads all controls into fresh records without storing anything.
  void readValues(options::OptionValues& values, std::vector<options::TData>* rowValues) const;
  void fillRowHeads();
  void applyEnabling(int index);
  bool activityOn(int index) const;
  void readSubDialogSilently();

  OptionsDialogEnvironment& env_;
  OptionsDialogKernel* kernel_;
  int language_;
  options::DescriptorBlock block_{};
  int variant_ = -1;
  int preset_ = 1;
  int optionCount_ = 0;
  std::string keySuffix_;
  bool building_ = false;
  bool explicitValues_ = false;
  bool showOk_ = true;
  int unit_ = 1;  // Finale's measurement unit when the dialog was built
  int edge_ = 140;
  // Kept for the palette: its flag, the chooser's folder, Finale's window title (lists
  // are refreshed when it changes), the built size (the chooser's minimum size) and the
  // records Build was given (Go stores into them).
  bool palette_ = false;
  std::string currentFolder_ = "/";
  std::string hostTitle_;
  int builtWidth_ = 0;
  int builtHeight_ = 0;
  options::OptionValues* values_ = nullptr;
  options::SubOptionValues* subValues_ = nullptr;
  std::vector<options::TData>* rowValues_ = nullptr;

  std::vector<std::unique_ptr<OptionSlot>> slots_;
  std::vector<forms::TabSheet*> sheets_;
  std::vector<SeparatorPair> separators_;
  forms::ListBox* specialList_ = nullptr;
  forms::ListBox* directoryList_ = nullptr;
  int32_t specialKind_ = 0;
  int rowFirst_ = -1;
  int optionsPerRow_ = 0;
  int rowCount_ = 0;
  std::vector<forms::Control*> rowControls_;  // row by row
  std::vector<KernelStaff> rowStaves_;
  std::optional<options::EnablingState> enabling_;
};

}  // namespace framework
