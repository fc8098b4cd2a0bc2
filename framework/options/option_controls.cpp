/*
 * Turns option descriptors into control kinds and carries content between a dialog's controls and
 * the option values a command reads, without any window. controlKind takes the kind mostly from
 * the descriptor's minimum, which doubles as a kind code, and controlCount limits every per-option
 * loop to the options captioned in the language. defaultContent fills a fresh dialog from a
 * preset, and storedContentUsable decides whether restored content may stay instead.
 * readOptionValue and readOptionValues turn content into values, clamping numbers and converting
 * pitch names through a host callback that only pitch fields need.
 */
#include "framework/options/option_controls.h"

#include <limits>
#include <stdexcept>

namespace options {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

int32_t clampToRange(int64_t value, int32_t minimum, int32_t maximum) {
  if (value < minimum) return minimum;
  if (value > maximum) return maximum;
  return static_cast<int32_t>(value);
}

int32_t numberFieldValue(const OptionDescriptor& d, int preset, const TData& field) {
  // Unreadable text such as "" or "12a" reads as the preset's value, not as 0.
  return readInteger(field.text).value_or(d.presetValue(preset));
}

bool opensTabSheet(const char* caption) { return caption != nullptr && caption[0] == '/'; }

}  // namespace

ControlKind controlKind(const OptionDescriptor& d) {
  // The kind codes held in minimum are tested before the check-box rule, so they win over it.
  switch (d.minimum) {
    case kind::kVerticalRadioGroup: return ControlKind::VerticalRadioGroup;
    case kind::kHorizontalRadioGroup: return ControlKind::HorizontalRadioGroup;
    case kind::kFontList:
    case kind::kExpressionList:
    case kind::kGroupList:
    case kind::kStaffList:
    case kind::kResultList:
    case kind::kFileList: return ControlKind::List;
    case kind::kRowBlock: return ControlKind::RowBlockHead;
    case kind::kPitchName: return ControlKind::PitchField;
    case kind::kNarrowText: return ControlKind::TextField;
    case kind::kMonospaceEdit:
    case kind::kWideEdit: return d.textFlag ? ControlKind::TextField : ControlKind::NumberField;
    default: break;
  }
  // Any other 0..1 range is a check box even without the flag. For example, number(en, de, 0, 1,
  // 1) shows as a check box.
  if ((d.minimum == 0 && d.maximum == 1) || d.checkBoxFlag) return ControlKind::CheckBox;
  return d.textFlag ? ControlKind::TextField : ControlKind::NumberField;
}

bool isRadioGroup(ControlKind kind) {
  return kind == ControlKind::VerticalRadioGroup || kind == ControlKind::HorizontalRadioGroup;
}

int controlCount(const DescriptorBlock& block, int language) {
  int count = 0;
  while (count < kOptionsPerBlock && block[static_cast<size_t>(count)].caption(language) != nullptr) ++count;
  return count;
}

int tabSheetCount(const DescriptorBlock& block, int language) {
  // The count starts at 1 for the first sheet and scans from option 1, so a "/" on option 0 adds
  // no sheet. The scan covers all kOptionsPerBlock entries, not just those counted by
  // controlCount.
  int sheets = 1;
  for (int i = 1; i < kOptionsPerBlock; ++i)
    if (opensTabSheet(block[static_cast<size_t>(i)].caption(language))) ++sheets;
  return sheets;
}

OptionDialogContent defaultContent(const DescriptorBlock& block, int language, int preset) {
  OptionDialogContent content;
  const int count = controlCount(block, language);
  for (int i = 0; i < count; ++i) {
    const OptionDescriptor& d = block[static_cast<size_t>(i)];
    TData& field = content.fields[static_cast<size_t>(i)];
    switch (controlKind(d)) {
      // Any nonzero preset value becomes a tick (1), so a check box never starts grayed.
      case ControlKind::CheckBox: field.value = d.presetValue(preset) != 0 ? 1 : 0; break;
      case ControlKind::VerticalRadioGroup:
      case ControlKind::HorizontalRadioGroup: field.value = d.presetValue(preset); break;
      case ControlKind::PitchField:
      case ControlKind::TextField: field.text = d.defaultText ? d.defaultText : ""; break;
      // Number fields hold decimal text, so stored content and defaults both go through
      // readInteger later.
      case ControlKind::NumberField: field.text = std::to_string(d.presetValue(preset)); break;
      case ControlKind::List:
      case ControlKind::RowBlockHead: break;
    }
  }
  return content;
}

std::optional<int32_t> readInteger(std::string_view text) {
  // Blanks at both ends are trimmed first, so " -12 " reads as -12 while "- 12" is rejected at the
  // blank.
  size_t pos = 0;
  while (pos < text.size() && isBlank(text[pos])) ++pos;
  size_t end = text.size();
  while (end > pos && isBlank(text[end - 1])) --end;
  bool negative = false;
  if (pos < end && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
  // A lone sign or an all-blank text has no digits and is unreadable.
  if (pos == end) return std::nullopt;
  int64_t magnitude = 0;
  for (; pos < end; ++pos) {
    const char c = text[pos];
    if (c < '0' || c > '9') return std::nullopt;
    magnitude = magnitude * 10 + (c - '0');
    // The loop stops once the magnitude passes 2^31. This keeps int64 from overflowing on long
    // digit runs while still admitting 2147483648 for the negative case.
    if (magnitude > int64_t{std::numeric_limits<int32_t>::max()} + 1) return std::nullopt;
  }
  const int64_t value = negative ? -magnitude : magnitude;
  // "-2147483648" passes and returns INT32_MIN, but "2147483648" is rejected here.
  if (value > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return static_cast<int32_t>(value);
}

bool contentFitsDialog(const DescriptorBlock& block, int language, const OptionDialogContent& content) {
  if (content.activePage < 0 || content.activePage >= tabSheetCount(block, language)) return false;
  const int count = controlCount(block, language);
  for (int i = 0; i < count; ++i) {
    const OptionDescriptor& d = block[static_cast<size_t>(i)];
    const int32_t value = content.fields[static_cast<size_t>(i)].value;
    const ControlKind kind = controlKind(d);
    // Check boxes may hold 2, the grayed state, besides 0 and 1.
    if (kind == ControlKind::CheckBox && (value < 0 || value > 2)) return false;
    // For radio groups, maximum holds the choice count, so with 3 choices only indexes 0..2 fit.
    if (isRadioGroup(kind) && (value < 0 || value >= d.maximum)) return false;
  }
  return true;
}

bool numbersWithinRange(const DescriptorBlock& block, int language, int preset, const OptionDialogContent& content) {
  const int count = controlCount(block, language);
  for (int i = 0; i < count; ++i) {
    const OptionDescriptor& d = block[static_cast<size_t>(i)];
    if (controlKind(d) != ControlKind::NumberField) continue;
    const int32_t value = numberFieldValue(d, preset, content.fields[static_cast<size_t>(i)]);
    // Text that cannot be read falls back to the preset value, so it passes whenever that preset
    // lies within range.
    if (value < d.minimum || value > d.maximum) return false;
  }
  return true;
}

bool storedContentUsable(const DescriptorBlock& block, int language, int preset, const OptionDialogContent& content) {
  return contentFitsDialog(block, language, content) && numbersWithinRange(block, language, preset, content);
}

int32_t pitchFieldValue(std::string_view text, const NoteNameToMidi& noteNameToMidi) {
  int32_t value = noteNameToMidi(text);
  if (value < 0) return -1;
  std::string spelling(text);
  // The search starts at index 1 so that the note letter cannot start a match. Each erase drops
  // one character of the pair and adjusts the value: "C###4" becomes "C##4" and then "C#4", giving
  // the host's number plus 2.
  for (size_t at; (at = spelling.find("##", 1)) != std::string::npos; ++value) spelling.erase(at, 1);
  for (size_t at; (at = spelling.find("bb", 1)) != std::string::npos; --value) spelling.erase(at, 1);
  return value;
}

int32_t pitchOptionValue(const OptionDescriptor& d, std::string_view text, const NoteNameToMidi& noteNameToMidi) {
  constexpr int32_t kMiddleC = 60;
  // A negative result means the host could not read the text, so the chain moves on to the initial
  // text and finally to 60.
  if (const int32_t value = pitchFieldValue(text, noteNameToMidi); value >= 0) return value;
  if (d.defaultText)
    if (const int32_t value = pitchFieldValue(d.defaultText, noteNameToMidi); value >= 0) return value;
  return kMiddleC;
}

TData readOptionValue(const OptionDescriptor& d, int preset, const TData& field, const NoteNameToMidi& noteNameToMidi) {
  TData slot;
  switch (controlKind(d)) {
    case ControlKind::VerticalRadioGroup:
    case ControlKind::HorizontalRadioGroup: slot.value = field.value; break;
    case ControlKind::CheckBox: slot.value = field.value == 1 ? 1 : 0; break;
    case ControlKind::TextField: slot.text = field.text; break;
    case ControlKind::PitchField:
      // The converter is demanded only when a pitch field is actually read, so blocks without
      // pitch options may pass none.
      if (!noteNameToMidi) throw std::logic_error("a pitch option needs the host's note-name conversion");
      slot.text = field.text;
      slot.value = pitchOptionValue(d, field.text, noteNameToMidi);
      break;
    case ControlKind::NumberField:
      // Out-of-range numbers are clamped here, whereas numbersWithinRange rejects the whole stored
      // content for them.
      slot.value = clampToRange(numberFieldValue(d, preset, field), d.minimum, d.maximum);
      break;
    case ControlKind::List:
    case ControlKind::RowBlockHead: break;
  }
  return slot;
}

OptionValues readOptionValues(const DescriptorBlock& block, int language, int preset,
                              const OptionDialogContent& content, const NoteNameToMidi& noteNameToMidi) {
  // Options from controlCount onward keep their value-initialized slots: empty text and value 0.
  OptionValues values{};
  const int count = controlCount(block, language);
  for (int i = 0; i < count; ++i) {
    const auto at = static_cast<size_t>(i);
    values[at] = readOptionValue(block[at], preset, content.fields[at], noteNameToMidi);
  }
  return values;
}

}  // namespace options
