#pragma once
// Enabling conditions: an option may require up to two other options to be on or
// off before it can be used.
//
// A condition value whose magnitude exceeds 900 names one option absolutely (1006:
// option 5 on; -1006: option 5 off). Otherwise it holds a hundreds part and a units
// part, each counted from the nearest earlier option whose English caption opens a
// tab sheet, so that sheets can be moved around without renumbering (95 in the
// first sheet: option 0 on and option 4 off).
#include <array>
#include <vector>

#include "framework/options/option_controls.h"
#include "framework/options/option_types.h"

namespace options {

struct ConditionPart {
  int option;     // the option referred to (0-based)
  bool mustBeOn;  // on, or not on
  friend bool operator==(const ConditionPart&, const ConditionPart&) = default;
};

// The parts of option `index`'s condition (none, one or two).
std::vector<ConditionPart> decodeEnablingCondition(const DescriptorBlock& block, int index);

// The enabled state of a dialog's options, kept up to date as the dialog does: an
// option counts as on when it is a checked check box or a radio group past its first
// choice, and is enabled. Only check boxes and horizontal radio groups pass changes on.
class EnablingState {
 public:
  // Starts from the controls' content with every option enabled, as a freshly built
  // dialog does; call updateAll() to apply the conditions. `twoCheckedReferences`: an
  // option that is on also needs at least two options whose condition refers
  // (positively) to a checked check box.
  EnablingState(const DescriptorBlock& block, int language, const OptionDialogContent& content,
                bool twoCheckedReferences);

  // Sets option `index`'s content (check-box state or radio index) without updating.
  void setValue(int index, int32_t value);
  // Re-evaluates every option whose condition refers to option `index`.
  void updateOption(int index);
  // updateOption for every option in index order.
  void updateAll();

  bool enabled(int index) const;
  bool isOn(int index) const;
  bool conditionHolds(int index) const;

 private:
  bool hasControl(int index) const { return index >= 0 && index < controls_; }
  int checkedReferenceCount() const;

  int controls_;
  bool twoCheckedReferences_;
  std::array<ControlKind, kOptionsPerBlock> kinds_{};
  std::array<int32_t, kOptionsPerBlock> values_{};
  std::array<bool, kOptionsPerBlock> enabled_{};
  std::array<std::vector<ConditionPart>, kOptionsPerBlock> conditions_{};
};

}  // namespace options
