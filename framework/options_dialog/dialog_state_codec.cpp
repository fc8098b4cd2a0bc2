/*
 * Converts a command's option content to and from its stored state text by building an unshown
 * options dialog, with no kernel, for the variant's block at the first preset. encode fills the
 * dialog with the content and returns its state text. decode starts from the defaults, lets the
 * dialog apply the text, and reads the controls back.
 */
#include "framework/options_dialog/dialog_state_codec.h"

#include "framework/options_dialog/tdactopt.h"

namespace framework {

std::string DialogStateCodec::encode(int variant, const options::DescriptorBlock& block, int language,
                                     const options::OptionDialogContent& content) const {
  TDActOpt dialog(env_, nullptr, language);
  // Passing explicitValues true keeps Build from restoring or storing any saved state, so the text
  // depends only on the content given here.
  dialog.Build(variant, block, options::kFirstPreset, true);
  dialog.setContent(content);
  return dialog.stateText();
}

std::optional<options::OptionDialogContent> DialogStateCodec::decode(int variant, const options::DescriptorBlock& block,
                                                                     int language, std::string_view state,
                                                                     const options::OptionDialogContent& defaults) const {
  TDActOpt dialog(env_, nullptr, language);
  dialog.Build(variant, block, options::kFirstPreset, true);
  dialog.setContent(defaults);
  // The dialog restores its stored state with its position (and so its active page).
  if (!dialog.applyState(state, true, false, false)) return std::nullopt;
  return dialog.content();
}

}  // namespace framework
