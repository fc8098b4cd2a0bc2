// The options dialog's runs, values, enabling and event handlers.
#include "framework/options_dialog/tdactopt.h"

#include <algorithm>

#include "framework/options/overrides.h"
#include "framework/options/registry_values.h"
#include "framework/options/side_tables.h"
#include "framework/options_dialog/option_slot.h"

namespace framework {
namespace {

using options::ControlKind;

constexpr int kFontInfoVariant = 39;  // shows the host's fonts; nothing to confirm

forms::Font smallFont() { return {"Small Fonts", 11, false, false}; }

// Bounds a value to minimum..maximum: with 0..10, 12 becomes 10 and -3 becomes 0. If minimum
// exceeds maximum, the result is always minimum.
int32_t clampToRange(int32_t value, int32_t minimum, int32_t maximum) {
  return std::max(minimum, std::min(value, maximum));
}

}  // namespace

// Creates the designed components in the order the stored state is keyed by, then captions them in
// English or, for language 1, German. A negative language takes the environment's language. The
// first sheet goes into sheets_ so that sheets made later follow it.
TDActOpt::TDActOpt(OptionsDialogEnvironment& env, OptionsDialogKernel* kernel, int language)
    : NVForm(env.forms, std::string(options::registry::kOptionsDialogForm)),
      PageControl1(add<forms::PageControl>("PageControl1")),
      TabSheet1(add<forms::TabSheet>("TabSheet1", &PageControl1)),
      DummyLabel(add<forms::Label>("DummyLabel")),
      Button1(add<forms::Button>("Button1")),
      OKBtn(add<forms::Button>("OKBtn")),
      CancelBtn(add<forms::Button>("CancelBtn")),
      DefaultBtn(add<forms::Button>("DefaultBtn")),
      SubMask1(add<forms::Button>("SubMask1")),
      UndoBtn(add<forms::Button>("UndoBtn")),
      RedoBtn(add<forms::Button>("RedoBtn")),
      btExtra1(add<forms::Button>("btExtra1")),
      btExtra2(add<forms::Button>("btExtra2")),
      Label1(add<forms::Label>("Label1")),
      cbCollapse(add<forms::LMDCheckBox>("cbCollapse")),
      cbAutoClose(add<forms::LMDCheckBox>("cbAutoClose")),
      cbInactivate(add<forms::LMDCheckBox>("cbInactivate")),
      env_(env),
      kernel_(kernel),
      language_(language < 0 ? env.language() : language) {
  const bool german = language_ == 1;
  sheets_.push_back(&TabSheet1);
  DummyLabel.setVisible(false);
  Button1.setCaption("reset");
  Button1.setVisible(false);
  OKBtn.setCaption("&OK");
  // OK and Cancel end a modal run with mrOk and mrCancel; RunDialog stores values unless the
  // result is mrCancel.
  OKBtn.setModalResult(forms::mrOk);
  OKBtn.setDefault(true);
  CancelBtn.setCaption(german ? "Abbrechen" : "&Cancel");
  CancelBtn.setModalResult(forms::mrCancel);
  CancelBtn.setCancel(true);
  DefaultBtn.setCaption(german ? "Standard" : "Defaults");
  DefaultBtn.onClick = [this](forms::Control&) { DefaultBtnClick(); };
  SubMask1.onClick = [this](forms::Control&) { SubMask1Click(); };
  UndoBtn.setCaption(german ? "Widerr." : "Undo");
  RedoBtn.setCaption(german ? "Aufr." : "Redo");
  for (forms::Control* small : {static_cast<forms::Control*>(&UndoBtn), static_cast<forms::Control*>(&RedoBtn),
                                static_cast<forms::Control*>(&Label1), static_cast<forms::Control*>(&cbCollapse),
                                static_cast<forms::Control*>(&cbAutoClose), static_cast<forms::Control*>(&cbInactivate)})
    small->setFont(smallFont());

  // The palette boxes: the third state follows the palette preferences.
  Label1.setCaption(german ? "nach Start:" : "After Go:");
  Label1.setAlignment(forms::Label::Alignment::Right);
  cbCollapse.setCaption(german ? "inaktiv verbergen" : "Collapse when inactive");
  cbCollapse.setAllowGrayed(true);
  cbCollapse.setState(forms::CheckState::Grayed);
  cbAutoClose.setCaption(german ? "schlie\xDF" "en" : "Close");
  cbInactivate.setCaption(german ? "inaktiv" : "Inactivate");
  cbInactivate.setAllowGrayed(true);
  cbInactivate.setState(forms::CheckState::Grayed);
  // A modal dialog hides them; only a palette shows them.
  for (forms::Control* box : {static_cast<forms::Control*>(&Label1), static_cast<forms::Control*>(&cbCollapse),
                              static_cast<forms::Control*>(&cbAutoClose), static_cast<forms::Control*>(&cbInactivate)})
    box->setVisible(false);
}

TDActOpt::~TDActOpt() {
  // StoreValues may have handed this dialog to the kernel through setDialog, so the link is
  // cleared before the form is gone.
  if (kernel_) kernel_->setDialog(nullptr);
}

// --- running

bool TDActOpt::RunDialog(OptionsDialogEnvironment& env, const OptionsDialogRun& run) {
  const options::DescriptorBlock& block = env.blocks(run.variant);
  // Option 0's caption in the environment's language decides whether the command has options at
  // all.
  if (block[0].caption(env.language()) == nullptr) return true;  // no options

  // This is noted for every variant that has options, before it is decided whether the dialog is
  // shown.
  env.presets().noteOptionsHandled(run.variant);
  const bool shown = options::showsOptionsDialog(run.variant, run.preset, run.palette, run.mayShow, run.runWithoutDialog);
  const int preset = options::effectivePreset(run.variant, run.preset);

  // Overrides act as this run's defaults on a copy of the block; the shared block
  // is never changed, so nothing has to be put back on any way out.
  const options::DescriptorBlock runBlock = options::blockForRun(block, preset, run.overrides);
  // This dialog lives only for this run; its destructor unlinks it from the kernel again.
  TDActOpt dialog(env, run.kernel);
  if (run.variant == kFontInfoVariant) dialog.clearShowOk();
  if (run.kernel) run.kernel->rememberVariant(run.variant);
  // Overrides count as explicit values, so a run with them neither restores nor stores the saved
  // state.
  dialog.Build(run.variant, runBlock, preset, run.overrides != nullptr, run.values, run.subValues, run.rowValues);

  // Until palettes exist, a dialog that would be a palette runs modally.
  const int result = shown ? dialog.showModal() : forms::mrOk;
  // Cancel leaves every record as it was and stores nothing.
  if (result == forms::mrCancel) return false;
  // Without a values record, the options are read into a local scratch record, so StoreValues
  // still hands the selection to the kernel and stores the state.
  options::OptionValues scratch{};
  dialog.StoreValues(run.values ? *run.values : scratch, run.rowValues);
  return true;
}

// --- lookups

forms::Control* TDActOpt::optionControl(int index) const {
  // Each slot lookup returns null for an index outside the built options instead of failing.
  return index >= 0 && index < static_cast<int>(slots_.size()) ? slots_[static_cast<size_t>(index)]->control : nullptr;
}

forms::Label* TDActOpt::optionLabel(int index) const {
  return index >= 0 && index < static_cast<int>(slots_.size()) ? slots_[static_cast<size_t>(index)]->label : nullptr;
}

forms::Label* TDActOpt::unitLabel(int index) const {
  return index >= 0 && index < static_cast<int>(slots_.size()) ? slots_[static_cast<size_t>(index)]->unitLabel : nullptr;
}

forms::TabSheet* TDActOpt::optionSheet(int index) const {
  return index >= 0 && index < static_cast<int>(slots_.size()) ? slots_[static_cast<size_t>(index)]->sheet : nullptr;
}

forms::TabSheet* TDActOpt::activitySheet(int index) const {
  return index >= 0 && index < static_cast<int>(slots_.size()) ? slots_[static_cast<size_t>(index)]->activitySheet
                                                               : nullptr;
}

forms::Control* TDActOpt::rowControl(int row, int column) const {
  if (row < 0 || row >= rowCount_ || column < 0 || column >= optionsPerRow_) return nullptr;
  // Row controls are kept row by row: with 3 options per row, row 2 column 1 sits at 2*3+1 = 7. An
  // index past the vector's end also gives null.
  const auto at = static_cast<size_t>(row * optionsPerRow_ + column);
  return at < rowControls_.size() ? rowControls_[at] : nullptr;
}

// --- content: what the controls hold

options::TData TDActOpt::fieldOf(int index, const forms::Control* control) const {
  // Returns a field for a null control with its defaults. Otherwise check boxes keep their
  // CheckState as a number, radio groups their item index, and edits their text. Lists and
  // row-block heads leave the field empty.
  options::TData field;
  if (!control) return field;
  switch (slots_[static_cast<size_t>(index)]->kind) {
    case ControlKind::CheckBox:
      field.value = static_cast<int32_t>(static_cast<const forms::CheckBox*>(control)->state());
      break;
    case ControlKind::VerticalRadioGroup:
    case ControlKind::HorizontalRadioGroup:
      field.value = static_cast<const forms::RadioGroup*>(control)->itemIndex();
      break;
    case ControlKind::PitchField:
    case ControlKind::TextField:
    case ControlKind::NumberField:
      field.text = static_cast<const TMyEdit*>(control)->myText();
      break;
    case ControlKind::List:
    case ControlKind::RowBlockHead:
      break;
  }
  return field;
}

void TDActOpt::setField(int index, forms::Control* control, const options::TData& field) {
  if (!control) return;
  switch (slots_[static_cast<size_t>(index)]->kind) {
    case ControlKind::CheckBox:
      // Only 1 checks and only 2 grays; 0 and any other value show unchecked.
      static_cast<forms::CheckBox*>(control)->setState(
          field.value == 1 ? forms::CheckState::Checked
                           : field.value == 2 ? forms::CheckState::Grayed : forms::CheckState::Unchecked);
      break;
    case ControlKind::VerticalRadioGroup:
    case ControlKind::HorizontalRadioGroup:
      static_cast<forms::RadioGroup*>(control)->setItemIndex(field.value);
      break;
    case ControlKind::PitchField:
    case ControlKind::TextField:
    case ControlKind::NumberField:
      static_cast<TMyEdit*>(control)->setMyText(field.text);
      break;
    case ControlKind::List:
    case ControlKind::RowBlockHead:
      break;
  }
}

options::OptionDialogContent TDActOpt::content() const {
  options::OptionDialogContent result;
  for (int i = 0; i < optionCount_; ++i)
    result.fields[static_cast<size_t>(i)] = fieldOf(i, slots_[static_cast<size_t>(i)]->control);
  // The active page and the placement text travel with the fields, so a stored state also brings
  // back the page and layout.
  result.activePage = PageControl1.activePageIndex();
  result.placement = placementText();
  return result;
}

void TDActOpt::setContent(const options::OptionDialogContent& content) {
  for (int i = 0; i < optionCount_; ++i)
    setField(i, slots_[static_cast<size_t>(i)]->control, content.fields[static_cast<size_t>(i)]);
  // An active page that is out of range, or whose tab is hidden, is ignored, and the current page
  // stays.
  if (content.activePage >= 0 && content.activePage < PageControl1.pageCount() &&
      PageControl1.page(content.activePage).tabVisible())
    PageControl1.setActivePageIndex(content.activePage);
  // An empty placement keeps the current layout. Otherwise the text is applied with the same
  // arguments the codec's decode uses.
  if (!content.placement.empty()) applyState(content.placement, true, false, false);
}

// --- values

options::TData TDActOpt::valueOf(int index, const forms::Control* control) const {
  // Turns the raw field into an option value through the option's descriptor and the preset;
  // note-name text is converted with the environment's noteNameToMidi.
  return options::readOptionValue(block_[static_cast<size_t>(index)], preset_, fieldOf(index, control),
                                  env_.noteNameToMidi);
}

void TDActOpt::readValues(options::OptionValues& values, std::vector<options::TData>* rowValues) const {
  for (int i = 0; i < optionCount_; ++i)
    values[static_cast<size_t>(i)] = valueOf(i, slots_[static_cast<size_t>(i)]->control);
  // Without a row record or a row block, the row values are left untouched. Otherwise the record
  // is rebuilt row by row, so row r, column c lands at r*optionsPerRow + c.
  if (!rowValues || rowFirst_ < 0) return;
  rowValues->clear();
  for (int row = 0; row < rowCount_; ++row)
    for (int column = 0; column < optionsPerRow_; ++column)
      rowValues->push_back(valueOf(rowFirst_ + column, rowControl(row, column)));
}

void TDActOpt::StoreValues(options::OptionValues& values, std::vector<options::TData>* rowValues) {
  if (kernel_) {
    // The kernel is told the active sheet (+1) and given this dialog before any value is read.
    kernel_->setActiveSheet(PageControl1.activePageIndex() + 1);
    kernel_->setDialog(this);
  }
  readValues(values, rowValues);
  if (specialList_ && kernel_) {
    std::vector<uint8_t>& selection = kernel_->selectionList();
    // The kernel's selection is rebuilt from scratch, one byte per list line, so it always has as
    // many entries as the list has lines.
    selection.clear();
    for (int line = 0; line < specialList_->itemCount(); ++line) selection.push_back(specialList_->selected(line) ? 1 : 0);
  }
  // Explicit values (overrides, or the codec's dialogs) never reach the stored state.
  if (!explicitValues_) saveState(keySuffix_);
  if (subValues_ && options::linkedSubDialog(variant_) != 0) readSubDialogSilently();
}

// The linked sub-dialog read as if OK had been pressed: its own stored state, no kernel.
void TDActOpt::readSubDialogSilently() {
  const int linked = options::linkedSubDialog(variant_);
  const options::DescriptorBlock& block = env_.blocks(linked);
  // A linked sub-dialog without options is skipped, and the sub-value record is left as it was.
  if (block[0].caption(language_) == nullptr) return;
  TDActOpt sub(env_, nullptr, language_);
  // Built with explicitValues false, so the sub-dialog restores its own saved state, and its
  // StoreValues below stores it back.
  sub.Build(linked, block, env_.presets().subDialogPreset(variant_), false);
  options::OptionValues values{};
  sub.StoreValues(values, nullptr);
  *subValues_ = options::SubOptionValues{};
  std::copy(values.begin(), values.end(), subValues_->begin());
}

void TDActOpt::showValue(int index, forms::Control* control, options::TData& value) {
  if (!control) return;
  const options::OptionDescriptor& d = block_[static_cast<size_t>(index)];
  // A number is clamped in the record itself before it is shown: with range 0..10, a stored 12
  // becomes 10 in both the field and the record. A check box shows checked for any non-zero value.
  switch (slots_[static_cast<size_t>(index)]->kind) {
    case ControlKind::CheckBox:
      static_cast<forms::CheckBox*>(control)->setChecked(value.value != 0);
      break;
    case ControlKind::NumberField:
      value.value = clampToRange(value.value, d.minimum, d.maximum);
      static_cast<TMyEdit*>(control)->setMyText(std::to_string(value.value));
      break;
    case ControlKind::List:
    case ControlKind::RowBlockHead:
      break;
    default:
      setField(index, control, value);
      break;
  }
}

void TDActOpt::LoadValues(options::OptionValues& values, std::vector<options::TData>* rowValues) {
  for (int i = 0; i < optionCount_; ++i)
    showValue(i, slots_[static_cast<size_t>(i)]->control, values[static_cast<size_t>(i)]);
  if (rowValues && rowFirst_ >= 0) {
    for (int row = 0; row < rowCount_; ++row) {
      for (int column = 0; column < optionsPerRow_; ++column) {
        const auto at = static_cast<size_t>(row * optionsPerRow_ + column);
        // A short record stops each row at its end: with 2 options per row and 3 values, row 1
        // shows only its first column and row 2 shows nothing.
        if (at >= rowValues->size()) break;
        showValue(rowFirst_ + column, rowControl(row, column), (*rowValues)[at]);
      }
    }
    // The row heads get their staff names after the values have been shown.
    fillRowHeads();
  }
  if (!explicitValues_) saveState(keySuffix_);
}

// The first field of every row names the row's staff: its group, then the staff.
void TDActOpt::fillRowHeads() {
  if (rowFirst_ < 0) return;
  for (int row = 0; row < rowCount_ && row < static_cast<int>(rowStaves_.size()); ++row) {
    const KernelStaff& staff = rowStaves_[static_cast<size_t>(row)];
    // A staff without a group shows its staff name alone; with group "Strings" and staff "Violin",
    // the head reads "Strings Violin". Rows past the kept staves stay unnamed.
    const std::string name = staff.groupName.empty() ? staff.staffName : staff.groupName + " " + staff.staffName;
    if (forms::Control* head = rowControl(row, 0)) head->setText(name);
  }
}

void TDActOpt::fillKernelList() {
  // Fills the special list from the kernel: staff names in score order for a staff list, group
  // names for a group list. Any other kind, or no list or kernel, leaves the list as it is.
  if (!specialList_ || !kernel_) return;
  if (specialKind_ == options::kind::kStaffList) {
    std::vector<std::string> names;
    for (const KernelStaff& staff : kernel_->staves()) names.push_back(staff.staffName);
    specialList_->setItems(std::move(names));
  } else if (specialKind_ == options::kind::kGroupList) {
    specialList_->setItems(kernel_->staffGroupNames());
  }
}

// --- enabling

bool TDActOpt::activityOn(int index) const {
  const forms::Control* control = slots_[static_cast<size_t>(index)]->control;
  // An option is active only when its control is enabled and it is either a checked check box or
  // an edit whose text reads as a non-zero integer. Unreadable text counts as 0, and other
  // controls are never active.
  if (!control || !control->enabled()) return false;
  if (const auto* box = dynamic_cast<const forms::CheckBox*>(control)) return box->checked();
  if (const auto* edit = dynamic_cast<const TMyEdit*>(control)) return options::readInteger(edit->myText()).value_or(0) != 0;
  return false;
}

void TDActOpt::applyEnabling(int index) {
  const OptionSlot& slot = *slots_[static_cast<size_t>(index)];
  const bool enabled = enabling_->enabled(index);
  if (slot.control) slot.control->setEnabled(enabled);
  if (slot.label) slot.label->setEnabled(enabled);
  if (slot.unitLabel) slot.unitLabel->setEnabled(enabled);
  // For an option in a row block, the same column in every row from row 1 on follows its enabled
  // state.
  if (rowFirst_ >= 0 && index >= rowFirst_ && index < rowFirst_ + optionsPerRow_)
    for (int row = 1; row < rowCount_; ++row)
      if (forms::Control* control = rowControl(row, index - rowFirst_)) control->setEnabled(enabled);
}

void TDActOpt::UpdateOption(int index) {
  // Does nothing while building, before the enabling state exists, or for an index outside the
  // options.
  if (building_ || !enabling_ || index < 0 || index >= optionCount_) return;
  const OptionSlot& slot = *slots_[static_cast<size_t>(index)];
  // The activity sheet shows image 2 when any option marking that sheet is active, and image 1
  // otherwise, so one active option is enough to mark it.
  if (slot.activitySheet) {
    bool on = false;
    for (int i = 0; i < optionCount_ && !on; ++i)
      on = slots_[static_cast<size_t>(i)]->activitySheet == slot.activitySheet && activityOn(i);
    slot.activitySheet->setImageIndex(on ? 2 : 1);
  }
  // Only check boxes and horizontal radio groups feed enabling conditions; other kinds stop after
  // the sheet mark.
  if (slot.kind != ControlKind::CheckBox && slot.kind != ControlKind::HorizontalRadioGroup) return;
  // Every option's current value is given to the enabling state before it re-evaluates, so
  // conditions see the whole dialog and not just the changed option.
  for (int i = 0; i < optionCount_; ++i)
    enabling_->setValue(i, fieldOf(i, slots_[static_cast<size_t>(i)]->control).value);
  enabling_->updateOption(index);
  // Only options whose condition names the changed option are re-applied. The break keeps an
  // option that names it twice from being applied twice.
  for (int i = 0; i < optionCount_; ++i)
    for (const options::ConditionPart& part : options::decodeEnablingCondition(block_, i))
      if (part.option == index) {
        applyEnabling(i);
        break;
      }
}

void TDActOpt::UpdateAll() {
  for (int i = 0; i < optionCount_; ++i) UpdateOption(i);
}

void TDActOpt::bindEvents() {
  // Check boxes and horizontal radio groups react to clicks, number fields to each change, and
  // other kinds get no handler. Each handler runs UpdateAll, so every sheet mark and dependent
  // option is rechecked.
  for (int i = 0; i < optionCount_; ++i) {
    OptionSlot& slot = *slots_[static_cast<size_t>(i)];
    if (!slot.control) continue;
    switch (slot.kind) {
      case ControlKind::CheckBox:
      case ControlKind::HorizontalRadioGroup:
        slot.control->onClick = [this](forms::Control&) { UpdateAll(); };
        break;
      case ControlKind::NumberField:
        slot.control->onChange = [this](forms::Control&) { UpdateAll(); };
        break;
      default:
        break;
    }
  }
}

// --- handlers

void TDActOpt::DefaultBtnClick() {
  // The palette boxes' states are saved before restoreDefaults and put back after it, so Defaults
  // never changes them.
  const forms::CheckState collapse = cbCollapse.state();
  const forms::CheckState autoClose = cbAutoClose.state();
  const forms::CheckState inactivate = cbInactivate.state();
  restoreDefaults();
  cbCollapse.setState(collapse);
  cbAutoClose.setState(autoClose);
  cbInactivate.setState(inactivate);

  // The defaults are read into fresh records, given to the kernel to adjust, and then written back
  // into the controls.
  options::OptionValues values{};
  options::SubOptionValues subValues{};
  std::vector<options::TData> rowValues;
  readValues(values, &rowValues);
  if (kernel_) kernel_->adjustDefaults(variant_, preset_, values, subValues, rowValues, optionsPerRow_, rowCount_);
  LoadValues(values, &rowValues);
  // LoadValues runs no enabling update itself, so each check box is updated afterwards to
  // re-enable its dependents.
  for (int i = 0; i < optionCount_; ++i)
    if (slots_[static_cast<size_t>(i)]->kind == ControlKind::CheckBox) UpdateOption(i);
}

void TDActOpt::SubMask1Click() {
  const int linked = options::linkedSubDialog(variant_);
  // Without a linked sub-dialog, the button shows the About box, if the environment provides one.
  if (linked == 0) {
    if (env_.showAbout) env_.showAbout();
    return;
  }
  const options::DescriptorBlock& block = env_.blocks(linked);
  if (block[0].caption(language_) == nullptr) return;
  TDActOpt sub(env_, nullptr, language_);
  sub.Build(linked, block, env_.presets().subDialogPreset(variant_), false);
  // Collapse mode is 0 while the sub-dialog is modal. Afterwards cbCollapse sets it: 1 when
  // checked, 0 when unchecked, -1 when grayed.
  setCollapseMode(0);
  const int result = sub.showModal();
  setCollapseMode(cbCollapse.state() == forms::CheckState::Checked     ? 1
                  : cbCollapse.state() == forms::CheckState::Unchecked ? 0
                                                                       : -1);
  // Cancel leaves the sub-value record untouched.
  if (result == forms::mrCancel) return;
  options::OptionValues values{};
  sub.StoreValues(values, nullptr);  // also stores the sub-dialog's state
  if (subValues_) {
    *subValues_ = options::SubOptionValues{};
    std::copy(values.begin(), values.end(), subValues_->begin());
  }
}

void TDActOpt::DummyLabelClick(forms::Control& label) {
  // Finds the option whose label was clicked; only a usable check box toggles. The search ends at
  // the first match, whatever the option's kind.
  for (int i = 0; i < optionCount_; ++i) {
    const OptionSlot& slot = *slots_[static_cast<size_t>(i)];
    if (slot.label != &label) continue;
    if (auto* box = dynamic_cast<forms::CheckBox*>(slot.control); box && box->usable()) {
      box->setChecked(!box->checked());
      UpdateAll();
    }
    return;
  }
}

}  // namespace framework
