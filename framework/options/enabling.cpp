/*
 * Decodes each option's packed enabling value into at most two condition parts and keeps a
 * dialog's enabled flags current as control values change. The decoder resolves relative parts
 * against the start of the option's tab sheet, found by the English caption whatever the dialog
 * language. EnablingState decodes every control's condition once when it is built. setValue then
 * records new content, and updateOption or updateAll recompute the enabled flag of each option
 * whose condition names the changed one.
 */
#include "framework/options/enabling.h"

#include <cstdlib>

namespace options {
namespace {

// The nearest option before `index` whose English caption opens a tab sheet; 0 when none.
int sheetStart(const DescriptorBlock& block, int index) {
  // The scan starts before `index`, so an option that opens a sheet is counted from the previous
  // sheet's start, not from itself.
  for (int i = index - 1; i >= 0; --i) {
    const char* caption = block[static_cast<size_t>(i)].captionEn;
    if (caption != nullptr && caption[0] == '/') return i;
  }
  return 0;
}

// A signed part made absolute: the option number |p| - 1, on when p is positive.
ConditionPart partFrom(int signedNumber) {
  // Signed numbers are 1-based so that 0 can mean "no part": 6 gives option 5 on, and -5 gives
  // option 4 off.
  return {std::abs(signedNumber) - 1, signedNumber > 0};
}

}  // namespace

std::vector<ConditionPart> decodeEnablingCondition(const DescriptorBlock& block, int index) {
  const int32_t value = block[static_cast<size_t>(index)].enabling;
  if (value == 0) return {};
  // Absolute form: 1006 becomes 6, which is option 5 on; -1006 becomes -6, which is option 5 off.
  if (std::abs(value) > 900) return {partFrom(value > 0 ? value - 1000 : value + 1000)};

  // Hundreds rounded to the nearest, an exact half toward zero.
  const int sign = value < 0 ? -1 : 1;
  // Trace 95: (95+49)/100 = 1 hundred and 95-100 = -5 units, so option 0 on and option 4 off.
  // Trace -95: -1 hundred and 5 units. Trace 151: 2 hundreds and -49 units.
  const int hundreds = sign * ((std::abs(value) + 49) / 100);
  const int units = value - 100 * hundreds;
  // The sheet base is added to the magnitude and the sign is kept. With base 10, part -5 becomes
  // -15, which is option 14 off.
  const int base = sheetStart(block, index);
  std::vector<ConditionPart> parts;
  for (int part : {hundreds, units}) {
    // A zero part is dropped, so a value of 100 yields a single part.
    if (part == 0) continue;
    parts.push_back(partFrom(part > 0 ? part + base : part - base));
  }
  return parts;
}

EnablingState::EnablingState(const DescriptorBlock& block, int language, const OptionDialogContent& content,
                             bool twoCheckedReferences)
    : controls_(controlCount(block, language)), twoCheckedReferences_(twoCheckedReferences) {
  for (int i = 0; i < controls_; ++i) {
    const auto at = static_cast<size_t>(i);
    kinds_[at] = controlKind(block[at]);
    values_[at] = content.fields[at].value;
    enabled_[at] = true;
    // Conditions are copied out of the block here, so the block need not outlive the state.
    conditions_[at] = decodeEnablingCondition(block, i);
  }
}

void EnablingState::setValue(int index, int32_t value) {
  if (hasControl(index)) values_[static_cast<size_t>(index)] = value;
}

bool EnablingState::enabled(int index) const { return hasControl(index) && enabled_[static_cast<size_t>(index)]; }

// Counts referring options, not parts. The break stops an option that refers to two checked boxes
// from counting twice.
int EnablingState::checkedReferenceCount() const {
  int count = 0;
  for (int i = 0; i < controls_; ++i) {
    for (const ConditionPart& part : conditions_[static_cast<size_t>(i)]) {
      if (part.mustBeOn && hasControl(part.option) && kinds_[static_cast<size_t>(part.option)] == ControlKind::CheckBox &&
          values_[static_cast<size_t>(part.option)] == 1) {
        ++count;
        break;
      }
    }
  }
  return count;
}

bool EnablingState::isOn(int index) const {
  // An option outside the dialog is never on.
  if (!enabled(index)) return false;
  const auto at = static_cast<size_t>(index);
  // A grayed check box (2) and a radio group on its first choice (0) are not on.
  const bool set = (kinds_[at] == ControlKind::CheckBox && values_[at] == 1) || (isRadioGroup(kinds_[at]) && values_[at] > 0);
  if (!set) return false;
  return !twoCheckedReferences_ || checkedReferenceCount() >= 2;
}

// An option with no condition parts always holds.
bool EnablingState::conditionHolds(int index) const {
  if (!hasControl(index)) return false;
  for (const ConditionPart& part : conditions_[static_cast<size_t>(index)])
    if (isOn(part.option) != part.mustBeOn) return false;
  return true;
}

void EnablingState::updateOption(int index) {
  if (!hasControl(index)) return;
  const ControlKind kind = kinds_[static_cast<size_t>(index)];
  // Changes to vertical radio groups, number or text fields never trigger re-evaluation.
  if (kind != ControlKind::CheckBox && kind != ControlKind::HorizontalRadioGroup) return;
  for (int i = 0; i < controls_; ++i) {
    for (const ConditionPart& part : conditions_[static_cast<size_t>(i)]) {
      if (part.option != index) continue;
      // conditionHolds reads other options' current enabled flags through isOn. An option disabled
      // earlier in this pass therefore counts as off for later ones, which makes the order of
      // updateAll matter.
      enabled_[static_cast<size_t>(i)] = conditionHolds(i);
      break;
    }
  }
}

void EnablingState::updateAll() {
  for (int i = 0; i < controls_; ++i) updateOption(i);
}

}  // namespace options
