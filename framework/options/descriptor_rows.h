#pragma once
// Building blocks for the descriptor tables: one call per descriptor row, so that a
// block reads like the option table it comes from. Every row gives both presets the
// same default unless it says otherwise.
#include "framework/options/option_types.h"

namespace options::rows {

// A check box; `on` is its default state (0 or 1).
constexpr OptionDescriptor checkBox(const char* en, const char* de, int32_t on) {
  OptionDescriptor d;
  d.captionEn = en;
  d.captionDe = de;
  d.minimum = 0;
  d.maximum = 1;
  d.presetValues = {on, on};
  return d;
}

// A whole number in [min, max].
constexpr OptionDescriptor number(const char* en, const char* de, int32_t min, int32_t max, int32_t value) {
  OptionDescriptor d;
  d.captionEn = en;
  d.captionDe = de;
  d.minimum = min;
  d.maximum = max;
  d.presetValues = {value, value};
  return d;
}

// A horizontal distance in EVPU, shown in the user's measurement unit.
constexpr OptionDescriptor distance(const char* en, const char* de, int32_t min, int32_t max, int32_t value) {
  OptionDescriptor d = number(en, de, min, max, value);
  d.formatCode = format::kDistanceEvpu;
  return d;
}

// A radio group whose choices stand in the caption between "[" and "]", one below
// the other; `value` is the index of the default choice.
constexpr OptionDescriptor verticalChoice(const char* en, const char* de, int32_t choices, int32_t value) {
  return number(en, de, kind::kVerticalRadioGroup, choices, value);
}

// The same with the choices side by side.
constexpr OptionDescriptor horizontalChoice(const char* en, const char* de, int32_t choices, int32_t value) {
  return number(en, de, kind::kHorizontalRadioGroup, choices, value);
}

// A free text with its initial text.
constexpr OptionDescriptor text(const char* en, const char* de, const char* initial) {
  OptionDescriptor d;
  d.captionEn = en;
  d.captionDe = de;
  d.textFlag = 1;
  d.defaultText = initial;
  return d;
}

// A pitch name ("C#5"), turned into a MIDI key number before the command runs.
constexpr OptionDescriptor pitchName(const char* en, const char* de, const char* initial) {
  OptionDescriptor d = text(en, de, initial);
  d.minimum = kind::kPitchName;
  return d;
}

}  // namespace options::rows
