#pragma once
// Reading a command's options without showing its dialog: what the options dialog
// gives when it is built, restored from the stored state and confirmed at once. Used
// for the program options at start-up, Shift-started commands, code 200 and hotkey
// runs.
#include <functional>

#include "framework/options/descriptor_blocks.h"
#include "framework/options/option_controls.h"
#include "framework/options/option_state_store.h"
#include "framework/options/option_types.h"
#include "framework/options/presets.h"

namespace options {

struct SilentReadResult {
  bool hasOptions = false;  // false: the command has no options (nothing read, nothing stored)
  OptionValues values{};
  int32_t activeSheet = 1;  // active tab sheet + 1; some commands take it as a sub-mode
};

using BlockLookup = std::function<const DescriptorBlock&(int variant)>;

class OptionReader {
 public:
  // `noteNameToMidi` is the host's pitch-name conversion, needed only by blocks with a
  // pitch field; `blocks` finds a variant's block (the built-in tables by default).
  OptionReader(const OptionStateStore& store, LinkedSubDialogPresets& linkedPresets, int language,
               NoteNameToMidi noteNameToMidi = {}, BlockLookup blocks = descriptorBlock);

  // Reads the options of `variant` with the requested preset. Without overrides the
  // stored state is restored first (the preset's defaults when there is none, when it
  // does not fit, or when any number in it is out of range) and the state is stored
  // again afterwards. With overrides their ints are the defaults and nothing is
  // restored or stored. With `subValues`, the linked sub-dialog's options (if any) are
  // read into it the same way, from its own stored state.
  SilentReadResult readSilently(int variant, int preset, const OptionValues* overrides = nullptr,
                                SubOptionValues* subValues = nullptr);

  // The content the dialog starts from for a run: the stored state when it is usable
  // and no overrides were given, else the run block's defaults.
  OptionDialogContent initialContent(int variant, int preset, const DescriptorBlock& runBlock, bool overridesGiven) const;

 private:
  const OptionStateStore& store_;
  LinkedSubDialogPresets& linkedPresets_;
  int language_;
  NoteNameToMidi noteNameToMidi_;
  BlockLookup blocks_;
};

}  // namespace options
