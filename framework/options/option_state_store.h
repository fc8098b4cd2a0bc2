#pragma once
// The stored state of a command's options: one text value per command and preset
// under "Software\OSTRALIN", holding what the options dialog's controls held.
#include <optional>
#include <string>
#include <string_view>

#include "framework/options/option_controls.h"
#include "framework/options/option_types.h"

namespace platform {
class SettingsStore;
}

namespace options {

// "NV2" + the command's identifier + the preset number when it is 2 or more. The
// preset is normalised first, so code 200 shares the state of code 100.
std::string optionStateKeySuffix(int variant, int preset);
// "DActOpt" + the suffix, e.g. "DActOptNV2AlignDynamics", "DActOptNV2ReduceDist2".
std::string optionStateValueName(int variant, int preset);
// The same for a kernel code (family = preset).
std::string optionStateValueNameForCode(int32_t code);

// Turns the options dialog's content into its stored state text and back. The
// dialog's state text is the form base's (placement followed by control values);
// the options dialog's codec (framework/options_dialog) builds the dialog to write
// and read it, so a read without a dialog sees exactly what the dialog stored.
class OptionStateCodec {
 public:
  virtual ~OptionStateCodec() = default;
  // The state text of variant's dialog built from `block` in `language` holding `content`.
  virtual std::string encode(int variant, const DescriptorBlock& block, int language,
                             const OptionDialogContent& content) const = 0;
  // The content a stored state text gives, starting from `defaults` (what the built
  // dialog holds). Nothing when the text does not fit the dialog.
  virtual std::optional<OptionDialogContent> decode(int variant, const DescriptorBlock& block, int language,
                                                    std::string_view state,
                                                    const OptionDialogContent& defaults) const = 0;
};

// Loads and saves option states through the settings store.
class OptionStateStore {
 public:
  OptionStateStore(platform::SettingsStore& settings, const OptionStateCodec& codec);

  // The stored content, or nothing when none is stored, the settings cannot be read,
  // or the stored text does not fit the dialog.
  std::optional<OptionDialogContent> load(int variant, int preset, const DescriptorBlock& block, int language,
                                          const OptionDialogContent& defaults) const;
  // Stores the content; false when the settings cannot be written.
  bool save(int variant, int preset, const DescriptorBlock& block, int language,
            const OptionDialogContent& content) const;

 private:
  platform::SettingsStore& settings_;
  const OptionStateCodec& codec_;
};

}  // namespace options
