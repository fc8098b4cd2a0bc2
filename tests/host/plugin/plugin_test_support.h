#pragma once
// A Finale session with a small score and the plug-in loaded through its entry
// points, command handlers that log what reaches them, and helpers to read the
// product menu.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/options/option_controls.h"
#include "framework/options/option_state_store.h"
#include "framework/options/program_options.h"
#include "framework/options_dialog/dialog_state_codec.h"
#include "host/records/layouts.h"
#include "simhost/document/document_builder.h"
#include "simhost/session/finale_session.h"
#include "tests/simhost/test_host.h"

namespace plugin_testing {

struct ReachedCommand {
  int32_t code = 0;
  bool shift = false;
  const options::OptionValues* overrides = nullptr;
  int32_t busyCount = 0;  // the plug-in's invocation counter while the command ran
};

// Two staves, four measures of 4/4.
inline simhost::Document smallScore() {
  simhost::DocumentBuilder builder;
  builder.staff(1, "Flute").staff(2, "Cello").measures(4);
  builder.voice(1, 1).note(simhost::kQuarter * 4, 2);
  return builder.build();
}

class PluginSessionTest : public ::testing::Test {
 protected:
  // Creates the session; call load() or start() afterwards.
  simhost::FinaleSession& session(simhost::FinaleSessionOptions options = {}) {
    session_ = std::make_unique<simhost::FinaleSession>(options, smallScore());
    return *session_;
  }
  simhost::FinaleSession& s() { return *session_; }

  // Stores the program options ("DActOptNV2Options") as the options dialog would,
  // with these values instead of the defaults; Init reads them from there.
  void storeProgramOptions(std::initializer_list<std::pair<int, int32_t>> values) {
    framework::OptionsDialogEnvironment& environment = s().assembly().dialogEnvironment();
    const framework::DialogStateCodec codec(environment);
    const options::OptionStateStore store(s().settingsInUse(), codec);
    const options::DescriptorBlock& block = environment.blocks(options::kProgramOptionsVariant);
    options::OptionDialogContent content = options::defaultContent(block, 0, 1);
    for (const auto& [index, value] : values) {
      if (options::controlKind(block[size_t(index)]) == options::ControlKind::CheckBox)
        content.fields[size_t(index)].value = value;
      else
        content.fields[size_t(index)].text = std::to_string(value);
    }
    ASSERT_TRUE(store.save(options::kProgramOptionsVariant, 1, block, 0, content));
  }
  host::plugin::Plugin& plugin() { return session_->plugin(); }

  // Every form and kernel variant logs its request and answers `result`, with
  // the busy counter of `observed` (the session's plug-in when null).
  void logCommands(int32_t result = 1, host::plugin::Plugin* observed = nullptr) {
    observed_ = observed;
    for (int32_t code = 1; code < 100; ++code)
      s().commands().registerForm(code, [this, result](const host::catalogue::CommandRequest& request) {
        reached.push_back({request.code, request.shift, request.overrides, observedBusyCount()});
        return result;
      });
    for (int32_t variant = 0; variant < host::catalogue::kVariantCount; ++variant)
      s().commands().registerKernel(variant, [this, result](const host::catalogue::CommandRequest& request) {
        reached.push_back({request.code, request.shift, request.overrides, observedBusyCount()});
        return host::catalogue::KernelOutcome{result, false};
      });
  }

  std::vector<std::string> messageTexts() const {
    std::vector<std::string> texts;
    for (const simhost::ShownMessage& message : session_->messages().shown()) texts.push_back(message.text);
    return texts;
  }

  // The items of a menu: captions, "---" for separators, submenus as "title>".
  std::vector<std::string> menuLines(platform::MenuHandle menu) {
    platform::MenuSystem& menus = session_->desktop().menus();
    std::vector<std::string> lines;
    for (int i = 0; i < menus.itemCount(menu); ++i) {
      const platform::MenuItem item = *menus.itemAt(menu, i);
      if (item.kind == platform::MenuItem::Kind::separator) lines.push_back("---");
      else if (item.kind == platform::MenuItem::Kind::popup) lines.push_back(item.caption + ">");
      else lines.push_back(item.caption);
    }
    return lines;
  }

  std::vector<ReachedCommand> reached;

 private:
  int32_t observedBusyCount() { return (observed_ ? *observed_ : plugin()).state().busyCount; }

  std::unique_ptr<simhost::FinaleSession> session_;
  host::plugin::Plugin* observed_ = nullptr;
};

}  // namespace plugin_testing
