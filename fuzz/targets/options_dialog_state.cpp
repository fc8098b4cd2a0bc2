// The options dialog's stored states ("DActOpt" + "NV2" + identifier): the first
// byte chooses the kernel command, the rest is the stored text. The dialog's codec
// takes or refuses it; content it took encodes to a text that decodes to the same
// content. The plug-in's silent read of stored options (Shift, hotkeys) and of
// the program options takes the same text without failing.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/options/option_controls.h"
#include "framework/options/option_state_store.h"
#include "framework/options/registry_values.h"
#include "framework/options_dialog/dialog_state_codec.h"
#include "fuzz/fuzz_check.h"
#include "host/catalogue/catalogue.h"
#include "host/catalogue/kernel_commands.h"
#include "simhost/session/finale_session.h"

namespace {

// One Finale with the plug-in started, kept for every input.
simhost::FinaleSession& finale() {
  static const std::unique_ptr<simhost::FinaleSession> session = [] {
    auto s = std::make_unique<simhost::FinaleSession>();
    s->start();
    return s;
  }();
  return *session;
}

std::vector<int32_t> commandCodes() {
  std::vector<int32_t> codes;
  for (const host::catalogue::KernelCommandRow& row : host::catalogue::kKernelCommands)
    if (row.identifier) codes.push_back(row.code);
  return codes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const std::vector<int32_t> codes = commandCodes();
  const int32_t code = codes[data[0] % codes.size()];
  const std::string_view state(reinterpret_cast<const char*>(data + 1), size - 1);
  simhost::FinaleSession& session = finale();

  framework::OptionsDialogEnvironment& environment = session.assembly().dialogEnvironment();
  const framework::DialogStateCodec codec(environment);
  const int variant = host::catalogue::variantOf(code);
  const options::DescriptorBlock& block = environment.blocks(variant);
  for (const int language : {0, 1}) {
    const options::OptionDialogContent defaults = options::defaultContent(block, language, 1);
    const std::optional<options::OptionDialogContent> content = codec.decode(variant, block, language, state, defaults);
    if (!content) continue;
    const std::string written = codec.encode(variant, block, language, *content);
    const std::optional<options::OptionDialogContent> again = codec.decode(variant, block, language, written, defaults);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(*again == *content);
  }

  platform::SettingsStore& settings = session.settingsInUse();
  const std::string name = options::optionStateValueNameForCode(code);
  settings.writeText(options::registry::kSettingsKey, name, state);
  session.assembly().storedOptions(code);
  settings.deleteValue(options::registry::kSettingsKey, name);
  return 0;
}
