#pragma once
// How a descriptor becomes a control, what that control holds, and how its content
// is read back into an option value: the rules the options dialog follows, kept
// free of any window so that a run without a dialog reads exactly the same values.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "framework/options/option_types.h"

namespace options {

enum class ControlKind {
  CheckBox,              // minimum 0 and maximum 1, or the check-box flag
  VerticalRadioGroup,    // choices in the caption; value = selected index
  HorizontalRadioGroup,
  List,                  // font, expression, group, staff, result and file lists
  RowBlockHead,          // first option of a block repeated once per staff
  PitchField,            // a pitch name such as "C4"
  TextField,             // text options
  NumberField,           // edits holding a whole number
};

ControlKind controlKind(const OptionDescriptor& descriptor);
bool isRadioGroup(ControlKind kind);

// Options 0 up to the first one without a caption in the language get a control;
// later ones take no part.
int controlCount(const DescriptorBlock& block, int language);

// The number of tab sheets: the first sheet plus one per later option whose caption
// opens a sheet with a leading "/".
int tabSheetCount(const DescriptorBlock& block, int language);

// What the dialog's controls hold, as the stored dialog state keeps it. Per option:
//   check box     value 1 ticked, 0 not ticked, 2 grayed
//   radio group   value = selected index
//   text / pitch  text = the field's text
//   number field  text = the field's text, a decimal number of EVPU for distances
//   list, row block head, no control: nothing (empty text, value 0)
struct OptionDialogContent {
  std::array<TData, kOptionsPerBlock> fields{};
  int32_t activePage = 0;  // index of the active tab sheet
  std::string placement;   // the window placement as the state codec keeps it; carried unchanged

  friend bool operator==(const OptionDialogContent&, const OptionDialogContent&) = default;
};

// The content of a freshly built dialog: the preset's defaults.
OptionDialogContent defaultContent(const DescriptorBlock& block, int language, int preset);

// A field's text read as a whole number: optional blanks around an optionally signed
// run of decimal digits that fits 32 bits. Nothing when unreadable.
std::optional<int32_t> readInteger(std::string_view text);

// True when every control's content is one it can hold (a check-box state, a radio
// index among its choices) and the active page exists.
bool contentFitsDialog(const DescriptorBlock& block, int language, const OptionDialogContent& content);

// True when every number field reads (its preset value when unreadable) within
// [minimum, maximum]. A stored state that fails this is replaced by the defaults.
bool numbersWithinRange(const DescriptorBlock& block, int language, int preset, const OptionDialogContent& content);

// Whether content restored from a stored state may stay in the dialog: it fits the
// dialog and every number lies within its range. Otherwise all defaults come back.
bool storedContentUsable(const DescriptorBlock& block, int language, int preset, const OptionDialogContent& content);

// The host's conversion of a pitch name to a MIDI note number; negative when the
// host cannot read the name.
using NoteNameToMidi = std::function<int32_t(std::string_view)>;

// The value of a pitch field: the host's number for the whole text, raised by one
// per doubled "##" and lowered by one per doubled "bb" after the first character;
// negative when the host cannot read the text.
int32_t pitchFieldValue(std::string_view text, const NoteNameToMidi& noteNameToMidi);

// The value of a pitch option: the field's value, else (a text the host cannot
// read) the value of the option's initial text, else middle C (60). Never 0 for an
// unreadable text.
int32_t pitchOptionValue(const OptionDescriptor& descriptor, std::string_view text,
                         const NoteNameToMidi& noteNameToMidi);

// Reads one control's content into its option value, as OK does: radio index, check
// box 0/1, text, clamped number (the preset value when unreadable); lists and the row
// block head give 0. A pitch field needs noteNameToMidi.
TData readOptionValue(const OptionDescriptor& descriptor, int preset, const TData& field,
                      const NoteNameToMidi& noteNameToMidi = {});

// readOptionValue for every control of the block.
OptionValues readOptionValues(const DescriptorBlock& block, int language, int preset,
                              const OptionDialogContent& content, const NoteNameToMidi& noteNameToMidi = {});

}  // namespace options
