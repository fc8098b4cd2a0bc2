#pragma once
// The stored state of a command's options is the options dialog's form state string.
// This codec builds the dialog (never shown, nothing restored) to turn content into
// that text and back, so a read without a dialog (the program options at start-up,
// Shift-started commands, hotkeys) and the dialog itself read and write the same text.
#include "framework/options/option_state_store.h"
#include "framework/options_dialog/dialog_environment.h"

namespace framework {

class DialogStateCodec : public options::OptionStateCodec {
 public:
  explicit DialogStateCodec(OptionsDialogEnvironment& env) : env_(env) {}

  std::string encode(int variant, const options::DescriptorBlock& block, int language,
                     const options::OptionDialogContent& content) const override;
  // Nothing when the text has an entry the dialog does not accept (a component it
  // lacks, a choice it does not have, a check-box state it cannot show).
  std::optional<options::OptionDialogContent> decode(int variant, const options::DescriptorBlock& block, int language,
                                                     std::string_view state,
                                                     const options::OptionDialogContent& defaults) const override;

 private:
  OptionsDialogEnvironment& env_;
};

}  // namespace framework
