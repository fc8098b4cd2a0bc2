#pragma once
// Per-variant tables that go with the descriptor blocks: which presets a command
// may use, its linked sub-dialog, and the options dialog's extra buttons.
#include <cstdint>

namespace options {

// A family-2 code may use preset 2 (variants 1, 5, 6, 10); otherwise preset 1 serves.
bool secondPresetAllowed(int variant);

// A family-2 code runs with its stored values and never shows the dialog (variant 0, code 200).
bool secondPresetWithoutDialog(int variant);

// The variant whose block the dialog's sub-dialog button edits; 0 when there is none.
int linkedSubDialog(int variant);

// The preset the linked sub-dialog starts with: 1, or 0 for those that get it on
// first use (see LinkedSubDialogPresets). Only meaningful when linkedSubDialog() != 0.
int initialLinkedSubDialogPreset(int variant);

// A pair of texts in English and German (Windows-1252); either may be null.
struct CaptionPair {
  const char* en = nullptr;
  const char* de = nullptr;
  const char* in(int language) const { return language == 1 ? de : en; }
};

// Replacement OK caption and extra-button captions of the options dialog.
struct DialogButtonCaptions {
  CaptionPair ok;
  CaptionPair extra1;
  CaptionPair extra2;
};
DialogButtonCaptions dialogButtonCaptions(int variant);

// The smallest width (pixels) of the variant's options dialog; 0 when not fixed.
int32_t minimumDialogWidth(int variant);

// An option of this variant counts as on only while at least two options refer to a
// checked option (the text expression sorter's criteria, variant 9).
bool requiresTwoCheckedReferences(int variant);

}  // namespace options
