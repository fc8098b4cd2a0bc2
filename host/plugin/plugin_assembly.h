#pragma once
// The plug-in's composition root: everything one loaded plug-in shares, put
// together in one place. The forms application over the form backend, the form
// context, the message routines with their remembered answers, the options
// dialog environment and its runner, the kernel's registration of every command
// family, the program-wide text expression catalogue and, once Finale has loaded
// the plug-in, the `KernelAssembly` the dispatcher runs every kernel command in.
// It sits at the top of the layers: it may use every subsystem, none uses it.
//
// The About box is registered as command 7 and is the options dialog's About.
//
// Order of use: make it; hand `messageSink()` and a registry filled by
// `registerCommands()` to the plug-in's environment and `parts()` to the plug-in;
// call `attach(plugin)` as soon as the plug-in exists. Init reads the program
// options and the message routines' state ("ShowMessagesV2", "LastAnswersV2");
// Terminate writes that state back.
#include <memory>
#include <string>
#include <string_view>

#include "batch/batch_job.h"
#include "framework/form_context.h"
#include "framework/kernel/command_bodies.h"
#include "framework/kernel/kernel_seams.h"
#include "framework/kernel/tdactopt_runner.h"
#include "framework/msgbox.h"
#include "framework/options/program_options.h"
#include "framework/options_dialog/dialog_environment.h"
#include "framework/options_dialog/dialog_state_codec.h"
#include "host/catalogue/command_registry.h"
#include "host/catalogue/message_sink.h"
#include "host/plugin/keyboard_features.h"
#include "host/plugin/plugin.h"
#include "host/plugin/plugin_kernel_session.h"
#include "host/plugin/plugin_parts.h"
#include "platform/forms/application.h"
#include "platform/forms/backend.h"
#include "platform/settings_store.h"
#include "textexpr/catalogue/catalogue_definitions.h"
#include "textexpr/catalogue/catalogue_session.h"
#include "textexpr/catalogue/text_expressions.h"

namespace host::plugin {

// The entry points' and the dispatcher's messages shown by the message routines.
class MessageRoutineSink : public host::MessageSink {
 public:
  explicit MessageRoutineSink(framework::Messages& messages) : messages_(messages) {}
  void showMessage(std::string_view text, std::string_view title) override {
    messages_.textMessage(std::string(text), std::string(title));
  }

 private:
  framework::Messages& messages_;
};

// The text expression catalogue's view of the loaded plug-in: its release year,
// the open document (known by Finale's window title) and the message routines.
class PluginCatalogueSession : public textexpr::CatalogueSession {
 public:
  PluginCatalogueSession(Plugin& plugin, framework::Messages& messages) : plugin_(plugin), messages_(messages) {}
  int32_t versionYear() const override { return plugin_.state().versionYear; }
  std::string documentName() const override;
  void showMessage(const std::string& english, const std::string& german) override {
    messages_.plainMessage(english, german);
  }
  bool askYesNo(const std::string& english, const std::string& german) override {
    return messages_.plainQuestion(english, german);
  }

 private:
  Plugin& plugin_;
  framework::Messages& messages_;
};

// The program-wide catalogue as the kernel brings it up to date before a body.
class ProgramCatalogue : public framework::kernel::TextExpressionCatalogue {
 public:
  explicit ProgramCatalogue(textexpr::TTextExpressions& catalogue) : catalogue_(catalogue) {}

  void load(bool withNewerData, bool newerFlavour) override { catalogue_.load(withNewerData, newerFlavour); }
  void ensureCurrent(bool withNewerData) override { catalogue_.ensureCurrent(withNewerData); }
  // The definitions (and the font names they refer to) are read by a current catalogue.
  void ensureNamesAndDefinitions() override { catalogue_.ensureCurrent(false); }

 private:
  textexpr::TTextExpressions& catalogue_;
};

class PluginAssembly {
 public:
  // `settings` is the store of remembered answers, option states and program options.
  PluginAssembly(forms::Backend& ui, platform::SettingsStore& settings);
  ~PluginAssembly();
  PluginAssembly(const PluginAssembly&) = delete;
  PluginAssembly& operator=(const PluginAssembly&) = delete;

  host::MessageSink& messageSink() { return sink_; }
  // Registers the kernel's runner for every kernel variant and the About box (7).
  void registerCommands(host::catalogue::CommandRegistry& registry);
  // Gives the plug-in its keyboard features over these platform pieces; call it
  // before parts(). Without it the plug-in has none (no hooks).
  PluginKeyboard& enableKeyboard(KeyboardPlatform platform);
  PluginKeyboard* keyboard() { return keyboard_.get(); }
  // A kernel command's options as its stored dialog state gives them (silent read).
  options::OptionValues storedOptions(int32_t code);
  // What the entry points call at Init and Terminate.
  PluginParts parts();
  // Builds the kernel's pieces over the plug-in Finale has loaded and registers
  // every command family with the kernel (command_families.cpp).
  void attach(Plugin& plugin);
  // Program options take effect: forms on a second monitor (option 4), the height
  // of selection lists (option 7). Init calls it with the options it read.
  void applyProgramOptions(const options::ProgramOptions& programOptions);
  // The About box, modally (command 7 and the options dialog's "A&bout..." button).
  void showAbout();
  // The staff list manager, modally (command 3 and the service request; `presetSystem`
  // >= 0 opens that system). Returns the modal result.
  int32_t runStaffListManager(int32_t presetSystem);

  framework::FormContext& forms() { return context_; }
  framework::Messages& messages() { return messages_; }
  framework::OptionsDialogEnvironment& dialogEnvironment() { return dialogEnvironment_; }
  framework::kernel::CommandBodies& bodies() { return bodies_; }
  // Null before attach().
  KernelAssembly* kernel() { return kernel_.get(); }
  // The print and audio jobs; null before attach().
  batch::BatchJobs* batchJobs() { return batchJobs_.get(); }
  // The print or audio dialog while it is open; null otherwise.
  forms::Form* batchDialog(int32_t code) const { return code == 8 ? printDialog_ : audioDialog_; }

 private:
  // At Init: the session's language, version and palette preferences reach the
  // forms and the dialog, the message routines read their state, the program
  // options are read silently and applied.
  options::ProgramOptions initialise();
  framework::kernel::KernelEnvironment& environment();

  platform::SettingsStore& settings_;
  forms::Application app_;
  framework::FormContext context_;
  framework::Messages messages_;
  MessageRoutineSink sink_;
  framework::OptionsDialogEnvironment dialogEnvironment_;
  framework::DialogStateCodec codec_;
  framework::kernel::TDActOptRunner dialogs_;
  framework::kernel::CommandBodies bodies_;
  Plugin* plugin_ = nullptr;
  std::unique_ptr<KernelAssembly> kernel_;
  std::unique_ptr<PluginCatalogueSession> catalogueSession_;
  std::unique_ptr<textexpr::TTextExpressions> textExpressions_;
  std::unique_ptr<textexpr::CatalogueDefinitions> definitions_;
  std::unique_ptr<ProgramCatalogue> catalogue_;
  std::unique_ptr<PluginKeyboard> keyboard_;
  class BatchTimerJobs;
  std::unique_ptr<batch::BatchJobs> batchJobs_;
  std::unique_ptr<BatchTimerJobs> timerJobs_;
  forms::Form* printDialog_ = nullptr;
  forms::Form* audioDialog_ = nullptr;
  int32_t openBatchDialog(int32_t code);
};

}  // namespace host::plugin
