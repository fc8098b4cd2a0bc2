/*
 * Fixed per-variant tables, each searched linearly. A variant that is not listed gets 0, false or
 * empty captions. The linked-sub-dialog table serves two lookups, the linked variant and its
 * starting preset.
 */
#include "framework/options/side_tables.h"

#include <algorithm>
#include <array>

namespace options {
namespace {

// Only these variants may keep preset 2; any other variant falls back to preset 1.
constexpr int kSecondPresetVariants[] = {1, 5, 6, 10};
constexpr int kSecondPresetWithoutDialogVariants[] = {0};

// One row per command with a sub-dialog: the command, the variant the sub-dialog edits, and its
// starting preset (0 means set on first use).
struct LinkedSubDialog {
  int variant;
  int linked;
  int initialPreset;
};
// TrillNotes -> Parentheses; ProcessParts, DistribParts, DistribStaves -> PartOptions;
// FitMeas -> MeasWidths; FillRests, Shift -> SlurUsage (preset chosen on first use).
constexpr LinkedSubDialog kLinkedSubDialogs[] = {
    {0, 10, 1}, {26, 28, 1}, {27, 28, 1}, {35, 28, 1}, {34, 38, 1}, {49, 86, 0}, {57, 86, 0},
};

struct ButtonRow {
  int variant;
  DialogButtonCaptions captions;
};
// Empty braces leave both texts null, so that button has no caption in either language.
constexpr ButtonRow kButtonCaptions[] = {
    // `Options`: an OK caption that is never used, because there is no extra-1 caption.
    {21, {{"OK", "OK"}, {}, {}}},
    {55, {{"&Paste", "&Ablegen"}, {"C&opy", "&Lesen"}, {}}},
    {63, {{"C&ompare", "&Vergleichen"}, {"R&ead", "&Lesen"}, {}}},
    {67, {{}, {"Remove these effects from selection", "Effekte in markierten Takten entfernen"}, {"&Play", "S&pielen"}}},
};

// Variants not listed here get 0, meaning no fixed width.
constexpr struct {
  int variant;
  int32_t width;
} kMinimumWidths[] = {{55, 440}, {63, 440}};

// Membership test over a fixed array.
template <size_t N>
bool listed(const int (&variants)[N], int variant) {
  return std::find(std::begin(variants), std::end(variants), variant) != std::end(variants);
}

// Returns the first matching row; each variant appears at most once.
const LinkedSubDialog* findLinked(int variant) {
  for (const LinkedSubDialog& row : kLinkedSubDialogs)
    if (row.variant == variant) return &row;
  return nullptr;
}

}  // namespace

bool secondPresetAllowed(int variant) { return listed(kSecondPresetVariants, variant); }

bool secondPresetWithoutDialog(int variant) { return listed(kSecondPresetWithoutDialogVariants, variant); }

int linkedSubDialog(int variant) {
  const LinkedSubDialog* row = findLinked(variant);
  return row ? row->linked : 0;
}

// For example, 49 gives 0 and 26 gives 1; an unlisted variant also gives 0.
int initialLinkedSubDialogPreset(int variant) {
  const LinkedSubDialog* row = findLinked(variant);
  return row ? row->initialPreset : 0;
}

DialogButtonCaptions dialogButtonCaptions(int variant) {
  for (const ButtonRow& row : kButtonCaptions)
    if (row.variant == variant) return row.captions;
  return {};
}

int32_t minimumDialogWidth(int variant) {
  for (const auto& row : kMinimumWidths)
    if (row.variant == variant) return row.width;
  return 0;
}

// Only variant 9 has this rule.
bool requiresTwoCheckedReferences(int variant) { return variant == 9; }

}  // namespace options
