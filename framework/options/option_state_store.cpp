/*
 * Names and stores each command's option state as one text value under the settings key. The name
 * joins the form prefix, the suffix prefix, the command's identifier and, from 2 on, the effective
 * preset number. Every preset that normalises to 1 therefore shares one name. load and save only
 * move text between the settings store and the codec, which decides the format.
 */
#include "framework/options/option_state_store.h"

#include "host/catalogue/catalogue.h"
#include "framework/options/presets.h"
#include "framework/options/registry_values.h"
#include "platform/settings_store.h"

namespace options {

std::string optionStateKeySuffix(int variant, int preset) {
  std::string suffix(registry::kOptionsDialogSuffixPrefix);
  suffix += host::catalogue::identifierOf(variant);
  const int effective = effectivePreset(variant, preset);
  // Preset 1 adds nothing; preset 2 on a variant that allows it appends "2", while on any other
  // variant it normalises to 1 and appends nothing.
  if (effective >= kSecondPreset) suffix += std::to_string(effective);
  return suffix;
}

std::string optionStateValueName(int variant, int preset) {
  return std::string(registry::kOptionsDialogForm) + optionStateKeySuffix(variant, preset);
}

std::string optionStateValueNameForCode(int32_t code) {
  // For example, code 205 gives variant 5 and preset 2.
  return optionStateValueName(variantOfCode(code), familyOfCode(code));
}

OptionStateStore::OptionStateStore(platform::SettingsStore& settings, const OptionStateCodec& codec)
    : settings_(settings), codec_(codec) {}

std::optional<OptionDialogContent> OptionStateStore::load(int variant, int preset, const DescriptorBlock& block,
                                                          int language, const OptionDialogContent& defaults) const {
  const std::optional<std::string> state =
      settings_.readText(registry::kSettingsKey, optionStateValueName(variant, preset));
  // An empty text counts as no state, so the codec is never asked to decode it.
  if (!state || state->empty()) return std::nullopt;
  return codec_.decode(variant, block, language, *state, defaults);
}

bool OptionStateStore::save(int variant, int preset, const DescriptorBlock& block, int language,
                            const OptionDialogContent& content) const {
  // The result is writeText's; the encoded text is written even when it equals the defaults.
  return settings_.writeText(registry::kSettingsKey, optionStateValueName(variant, preset),
                             codec_.encode(variant, block, language, content));
}

}  // namespace options
