#pragma once
// The command kernel: one object runs one kernel command (codes 100 and above)
// on the selection, or lives as long as the palette that took it over.
//
//   run            decides how the options dialog is used (palette, modal, or
//                  not shown when Shift is held), then body dispatch
//   body dispatch  fetches the regions, opens the undo block named after the
//                  command, runs a first-stage body or the second stage, closes
//                  the block, reports the count (numbered message 10); repeats
//                  while a body asks for it
//   second stage   the common checks (keyboard hook, Mass Edit tool, region,
//                  complete measures, scroll view), the catalogue, the mass
//                  edit, the body or the generic region engine, the beat-chart
//                  refresh request; reruns while a body asks for it
//
// Bodies are functions over the kernel (command_bodies.h); they read the option
// values and use the services below.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/kernel/kernel_environment.h"
#include "framework/kernel/keystrokes.h"
#include "framework/options/option_types.h"
#include "host/catalogue/bilingual.h"

namespace framework::kernel {

// Results of run and body dispatch.
namespace result {
inline constexpr int16_t kHandedToPalette = -1;
inline constexpr int16_t kFailed = 0;  // also: cancelled
inline constexpr int16_t kDone = 1;
inline constexpr int16_t kEmptyRegion = 2;
}  // namespace result

class TMiscKernel : public std::enable_shared_from_this<TMiscKernel>, public OptionsDialogKernel {
 public:
  explicit TMiscKernel(KernelEnvironment& environment);
  virtual ~TMiscKernel();
  TMiscKernel(const TMiscKernel&) = delete;
  TMiscKernel& operator=(const TMiscKernel&) = delete;

  // ---- the run flow
  // -1: a palette now owns the kernel; 0: cancelled or failed; 1: done; 2: empty region.
  int16_t run(int variant, int family, const options::OptionValues* overrides, bool shift, bool mayShowDialog,
              int action, bool runFlag);
  // Runs the command once on the current region with the values held now (the
  // palette's Go calls it again). action: 0 from run, 1 Go, 2 and 3 the extra buttons.
  int16_t bodyDispatch(int action, bool runFlag);

  // ---- values (filled by the options dialog)
  options::OptionValues& values() { return values_; }
  const options::OptionValues& values() const { return values_; }
  int32_t option(int index) const { return values_.at(static_cast<size_t>(index)).value; }
  const std::string& optionText(int index) const { return values_.at(static_cast<size_t>(index)).text; }
  options::SubOptionValues& subValues() { return subValues_; }
  std::vector<options::TData>& rowValues() { return rowValues_; }
  int activeTab() const { return activeTab_; }
  void setActiveTab(int tabPlusOne) { activeTab_ = tabPlusOne; }

  int variant() const { return variant_; }
  int family() const { return family_; }
  int32_t code() const { return family_ * 100 + variant_; }

  // ---- state the frame and the bodies share
  int32_t measureCount() const { return measureCount_; }
  int32_t reportCount() const { return reportCount_; }
  void addToReportCount(int32_t items) { reportCount_ += items; }
  int32_t beatChartRefreshRequest() const { return refreshRequest_; }
  void setBeatChartRefreshRequest(int32_t request) { refreshRequest_ = request; }
  bool paletteFlag() const { return palette_; }
  bool massEditToolFlag() const { return massEditTool_; }
  void requestRepeat() { repeat_ = true; }
  void requestRerun() { rerun_ = true; }
  // The step a multi-step command is at; 0 is its first step.
  int step() const { return step_; }
  void setStep(int step) { step_ = step; }
  const std::string& hostWindowTitleAtStart() const { return hostTitle_; }
  platform::WindowHandle hostMainWindow() const { return mainWindow_; }
  // A copy of the region kept across the steps of a multi-step command.
  RegionRecord& savedRegion() { return savedRegion_; }

  // ---- services for bodies
  int32_t language() const { return env_.session.language(); }
  int32_t versionYear() const { return env_.session.versionYear(); }
  host::FinaleHost& fx() { return env_.fx; }
  host::compat::RecordAccess& records() { return env_.records; }
  Messages& messages() { return env_.messages; }
  KernelEnvironment& environment() { return env_; }

  // The region chosen for this run; null when there is none.
  const RegionRecord* currentRegion() const;
  // Chooses the region as the second stage does; see tmisc_kernel.cpp. Null: no region.
  const RegionRecord* chooseRegion(bool mayUseWholeDocument, int questionId);
  // The host's mass-edit progress for the measure; false when the user cancelled.
  // Without a mass edit it always goes on.
  bool progress(int32_t measure);
  // The result list of the options dialog (counted also without a dialog).
  void clearResults();
  void addResult(std::string_view line);
  int32_t resultCounter() const { return resultCounter_; }
  // The Go button of a multi-step command: step 1..3, or 0 for "Go".
  void setStatus(int stepNumber, bool enabled);
  // The options dialog's caption shows a text (progress of a long run, or kDone).
  void setStatusText(std::string_view text);
  // The caption goes back to the command's title.
  void restoreTitle();
  // The command's title as its dialog shows it: caption without "NV ", its first
  // "&" and its first "...", then the product version text.
  std::string commandTitle() const;
  // Synthesised keys for Finale; null when the plug-in has no keyboard access.
  Keystrokes* keystrokes();
  // Makes the staff systems, instruments and groups (freeing those made before);
  // null when the plug-in has no staff model.
  StaffModel* createStaffModel();
  StaffModel* staffModel() { return staffModel_.get(); }
  void freeStaffModel() { staffModel_.reset(); }
  // The open options dialog of a palette run; null for modal and silent runs.
  void setOptionsDialog(KernelDialog* dialog) { dialog_ = dialog; }
  KernelDialog* optionsDialog() const { return dialog_; }

  // ---- what the options dialog asks of its kernel
  void rememberVariant(int variant) override { variant_ = variant; }
  void setDialog(TDActOpt* dialog) override { builtDialog_ = dialog; }
  TDActOpt* builtOptionsDialog() const { return builtDialog_; }
  void setActiveSheet(int sheetPlusOne) override { activeTab_ = sheetPlusOne; }
  std::vector<uint8_t>& selectionList() override { return selectionList_; }
  // From the staff model, made on first use; empty without one.
  std::vector<KernelStaff> staves() override;
  std::vector<std::string> staffGroupNames() override;
  // No command of this build changes the defaults the Defaults button restores.
  void adjustDefaults(int, int, options::OptionValues&, options::SubOptionValues&, std::vector<options::TData>&, int,
                      int) override {}

  // The name of the host undo block of a variant: its first-preset caption in the
  // language without the first "..." and the first "&" ("NV Align/Move" for 129).
  static std::string undoBlockName(int variant, int32_t language);

 private:
  int16_t secondStage(int action);
  int16_t secondStageOnce(int action);
  bool checkPreconditions();
  bool regionMeetsRequirements(const RegionRecord& region);
  void bringCatalogueUpToDate();
  void convertPitchNames();
  bool runBody(int action);
  void settleRefreshRequest(bool succeeded);
  void showAccidentalsPreparation();
  void show(const host::catalogue::Bilingual& text, int number = 0);

  KernelEnvironment& env_;

  options::OptionValues values_{};
  std::vector<options::TData> rowValues_;
  options::SubOptionValues subValues_{};
  int variant_ = 0;
  int family_ = 1;
  std::string hostTitle_;
  std::vector<uint8_t> selectionList_;
  int32_t massEditHandle_ = 0;
  RegionRecord savedRegion_{};
  int32_t measureCount_ = 0;
  int32_t reportCount_ = 0;
  int32_t refreshRequest_ = 0;
  std::unique_ptr<StaffModel> staffModel_;
  int32_t resultCounter_ = 0;
  int activeTab_ = 1;
  bool palette_ = false;
  bool repeat_ = false;
  bool rerun_ = false;
  platform::WindowHandle mainWindow_ = 0;
  KernelDialog* dialog_ = nullptr;
  TDActOpt* builtDialog_ = nullptr;  // the options dialog while it exists
  bool massEditTool_ = false;
  int step_ = 0;

  // The regions fetched from the host at the start of body dispatch.
  RegionRecord fetchedSelection_{};
  RegionRecord fetchedDocument_{};
  std::unique_ptr<Keystrokes> keystrokes_;
};

// The kernel class the dispatcher creates; it adds nothing.
class TFMisc : public TMiscKernel {
 public:
  using TMiscKernel::TMiscKernel;
};

}  // namespace framework::kernel
