/*
 * Reads a command's option values without showing its dialog. readSilently finds the variant's
 * block, normalises the preset and builds a run block in which any overrides serve as the preset's
 * defaults. It then takes its starting content from initialContent and turns it into values.
 * Without overrides that content comes from the store and is written back afterwards. When a
 * target is given and a linked sub-dialog exists, it recurses once for the linked variant.
 */
#include "framework/options/option_reader.h"

#include <algorithm>
#include <utility>

#include "framework/options/overrides.h"
#include "framework/options/side_tables.h"

namespace options {

OptionReader::OptionReader(const OptionStateStore& store, LinkedSubDialogPresets& linkedPresets, int language,
                           NoteNameToMidi noteNameToMidi, BlockLookup blocks)
    : store_(store),
      linkedPresets_(linkedPresets),
      language_(language),
      noteNameToMidi_(std::move(noteNameToMidi)),
      blocks_(std::move(blocks)) {}

OptionDialogContent OptionReader::initialContent(int variant, int preset, const DescriptorBlock& runBlock,
                                                 bool overridesGiven) const {
  // Built first because the codec decodes on top of these defaults, and they are also the fallback
  // for every rejected state.
  OptionDialogContent defaults = defaultContent(runBlock, language_, preset);
  if (overridesGiven) return defaults;
  std::optional<OptionDialogContent> stored = store_.load(variant, preset, runBlock, language_, defaults);
  // A state that decodes but fails storedContentUsable is dropped just like a missing one.
  if (!stored || !storedContentUsable(runBlock, language_, preset, *stored)) return defaults;
  return std::move(*stored);
}

SilentReadResult OptionReader::readSilently(int variant, int requestedPreset, const OptionValues* overrides,
                                            SubOptionValues* subValues) {
  const DescriptorBlock& block = blocks_(variant);
  SilentReadResult result;
  // A first descriptor with no caption in this language marks a command without options, so
  // hasOptions stays false and nothing is stored.
  if (block[0].caption(language_) == nullptr) return result;
  result.hasOptions = true;

  // Must come before subDialogPreset below, so that a remembered preset starting at 0 is already 1
  // when the sub-dialog is read.
  linkedPresets_.noteOptionsHandled(variant);
  const int preset = effectivePreset(variant, requestedPreset);
  const bool overridesGiven = overrides != nullptr;
  const DescriptorBlock runBlock = blockForRun(block, preset, overrides);

  const OptionDialogContent content = initialContent(variant, preset, runBlock, overridesGiven);
  result.values = readOptionValues(runBlock, language_, preset, content, noteNameToMidi_);
  // activePage counts from zero, so page 0 gives sheet 1.
  result.activeSheet = content.activePage + 1;
  // Writing back the content just read replaces a missing or rejected state with the defaults.
  if (!overridesGiven) store_.save(variant, preset, runBlock, language_, content);

  const int linked = linkedSubDialog(variant);
  if (subValues != nullptr && linked != 0) {
    // The nested call passes neither overrides nor subValues, so the sub-dialog uses its own
    // stored state and the recursion stops here.
    const SilentReadResult sub = readSilently(linked, linkedPresets_.subDialogPreset(variant));
    // The caller's subValues stay untouched when the linked command has no options.
    if (sub.hasOptions) {
      *subValues = SubOptionValues{};
      std::copy(sub.values.begin(), sub.values.end(), subValues->begin());
    }
  }
  return result;
}

}  // namespace options
