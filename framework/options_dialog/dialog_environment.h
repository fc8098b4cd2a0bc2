#pragma once
// What the options dialog takes from the running plug-in besides its descriptor
// block: the forms (application, settings, language, version text), the host's
// release year and version number, Finale's measurement unit, the program option
// for list heights, the host's pitch-name conversion, the blocks themselves and the
// presets remembered for linked sub-dialogs. The plug-in state fills one for its
// lifetime; tests and the command-line program build their own.
#include <cstdint>
#include <functional>
#include <string>

#include "framework/form_context.h"
#include "framework/options/descriptor_blocks.h"
#include "framework/options/option_controls.h"
#include "framework/options/option_reader.h"
#include "framework/options/presets.h"

namespace framework {

// A hand-made position of an option's control, in pixels at 96 dots per inch; zero
// fields mean automatic placement. Width and height apply to horizontal radio
// groups only (from 31 and 21 pixels on).
struct OptionPlacement {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

struct OptionsDialogEnvironment {
  explicit OptionsDialogEnvironment(FormContext& formContext) : forms(formContext) {}

  FormContext& forms;
  int32_t versionYear = 2012;          // the host's release year: options shown only on some versions
  uint32_t hostVersionNumber = 0;      // the number Finale passed; chooses captions that differ by version
  int32_t measurementUnit = 1;         // Finale's measurement unit preference (1..6, else 1)
  int32_t selectionListHeight = 205;   // program option "Default height for selection lists (pixels):"
  options::NoteNameToMidi noteNameToMidi;  // the host's pitch-name conversion (pitch options only)
  options::BlockLookup blocks = options::descriptorBlock;
  // The presets of linked sub-dialogs for the plug-in's lifetime; null: a private set.
  options::LinkedSubDialogPresets* linkedPresets = nullptr;
  // The title of Finale's main window (lists are refreshed when it changes).
  std::function<std::string()> hostWindowTitle;
  // Opens the About box (the sub-dialog button of a command without a linked sub-dialog).
  std::function<void()> showAbout;
  // Hand-made positions of a language's variant's options; unset: every option is placed automatically.
  std::function<OptionPlacement(int language, int variant, int option)> placement;

  int language() const { return forms.language; }
  options::LinkedSubDialogPresets& presets() { return linkedPresets ? *linkedPresets : ownPresets_; }

 private:
  options::LinkedSubDialogPresets ownPresets_;
};

}  // namespace framework
