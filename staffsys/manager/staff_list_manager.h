#pragma once
// The staff list manager (menu command 3): a modal dialog over the staff list of
// one optimized staff system. Every score staff is a line of a check list (checked:
// the system shows it; "*": it has notes in the system), with the score's groups as
// bracket columns and, left of the list, one position field per visible line. The
// edited list is written when the user leaves the system, presses Redraw, Copy or
// Scale, or closes with OK, each write one undo block.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "framework/msgbox.h"
#include "framework/nvform.h"
#include "host/catalogue/option_values.h"
#include "platform/forms/controls.h"
#include "platform/forms/frame_controls.h"
#include "staffsys/manager/slm_kernel.h"

namespace staffsys {

inline constexpr int32_t kStaffListManagerCode = 3;
inline constexpr int kMaxPositionFields = 200;

struct ManagerServices {
  StaffHost host;
  framework::Messages* messages = nullptr;  // null: messages are not shown
  // Runs kernel command `variant` (14 ScaleStaves, 16 CopyOpt) with its options
  // dialog, the overrides (may be null) shown as its values; unset: not available.
  std::function<int(int variant, const options::OptionValues* overrides)> runKernel;
};

class TStaffListManager : public framework::NVForm {
 public:
  // `presetSystem` >= 0 opens that system.
  TStaffListManager(framework::FormContext& context, ManagerServices services, int32_t presetSystem = -1);
  ~TStaffListManager() override;

  TSLMKernel& kernel() { return kernel_; }
  int fieldCount() const { return int(fields_.size()); }
  forms::Edit& field(int i) { return *fields_.at(size_t(i)); }

  forms::CheckListBox& StaffListBox;
  forms::Label& OnPage;
  forms::Edit& PgNum;
  forms::UpDown& UpDown2;
  forms::Label& SysDesc;
  forms::Edit& SysNum;
  forms::UpDown& UpDown1;
  forms::Label& MeasTxt;
  forms::Edit& Measure;
  forms::UpDown& UpDown3;
  forms::Label& MeasTo;
  forms::Panel& PosiPanel;
  forms::Label& positions;
  forms::CheckBox& relative;
  forms::Edit& dist1;
  forms::Button& Reset;
  forms::Button& ReOptimize;
  forms::Button& Revert;
  forms::Button& SpaceBtn;
  forms::Button& CopyFrom;
  forms::Button& CopyTo;
  forms::Button& RedispBtn;
  forms::Button& FindErrorBtn;
  forms::Button& StaffListOk;
  forms::Button& StaffListCancel;
  forms::Timer& Timer1;

  // The handlers, public so that tests and scripts reach them as the events do.
  void FormShow();
  void FormCanResize(int& newWidth, int& newHeight, bool& resize);
  void SysNumChange();
  void PgNumChange();
  void MeasureChange();
  void StaffListBoxClickCheck();
  void relativeMouseDown();
  void relativeClick();
  void ResetClick();
  void ReOptimizeClick();
  void RevertClick();
  void RedispBtnClick();
  void SpaceBtnClick();
  void CopyFromClick();
  void CopyToClick();
  void FindErrorBtnClick();
  void StaffListOkClick();
  void StaffListCancelClick();
  void TimerTick();

  // Reads the fields back into the rows; then previews or writes when asked.
  enum class Then { nothing, preview, write };
  void readFields(Then then);
  // Fills the fields for the list's top line (only when it moved or a refill is due).
  void showPositions(bool checkConsistency);

 private:
  void rebuild(bool reload);
  void addFields();
  void removeFields();
  void updateEnabling();
  void applyGerman();
  void show(const char* english, const std::string& german, const std::string& tail = {});
  bool fieldsFit() const;

  ManagerServices services_;
  TSLMKernel kernel_;
  std::vector<forms::Edit*> fields_;
  int filledTop_ = -1;
  bool shown_ = false;
  bool constructing_ = false;
  bool readingRelative_ = false;  // the relative mode the fields were filled in
  int runtimeFieldNumber_ = 1;
};

// Opens the manager modally (at `presetSystem` when >= 0) and returns its modal result.
int runStaffListManager(framework::FormContext& context, ManagerServices services, int32_t presetSystem);

}  // namespace staffsys
