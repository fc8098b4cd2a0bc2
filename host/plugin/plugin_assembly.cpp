/*
 * Wires the plug-in's user-interface side together: it owns the forms application, the message
 * store, the dialog environment and its codec, and builds the kernel, text expressions, catalogue
 * and batch jobs once attach links it to a Plugin. registerCommands hands the registry form
 * handlers that call back into these pieces; each throws std::logic_error if it runs before
 * attach. parts() passes the Plugin its callbacks, so enableKeyboard must come before parts() or
 * the plugin gets no keyboard features. At Init the plugin calls initialise through
 * parts.readProgramOptions, and BatchTimerJobs lets the batch jobs take their steps on the
 * plugin's timer.
 */
#include "host/plugin/plugin_assembly.h"

#include <stdexcept>

#include "framework/about_box.h"
#include "framework/kernel/kernel_registration.h"
#include "batch/batch_forms.h"
#include "commands/beams/sbb_form.h"
#include "commands/harmonics/harmonics_form.h"
#include "commands/pitches/parentheses.h"
#include "framework/kernel/tmisc_kernel.h"
#include "commands/expressions/expressions_registration.h"
#include "host/catalogue/command_code.h"
#include "host/plugin/command_families.h"
#include "framework/options/option_reader.h"
#include "framework/options/option_state_store.h"
#include "staffsys/manager/staff_list_manager.h"
#include "staffsys/staffsys_registration.h"

namespace host::plugin {

// The document name is Finale's main window title; it is read fresh first, so the returned
// snapshot reflects the current document.
std::string PluginCatalogueSession::documentName() const {
  // A different document shows a different title in Finale's main window.
  plugin_.updateTitleSnapshot();
  return plugin_.state().titleSnapshot;
}

namespace {

// Code the About form is registered under; the dialogs' About button reaches the same box.
constexpr int32_t kAboutCode = 7;
// Hints on, shown after a second over a control, for ten seconds.
constexpr forms::HintSettings kStartHints{true, 1000, 10000};

// The kernel reaches the keyboard hooks through the keyboard features the plug-in was given.
KeyboardHookAccess keyboardAccess(Plugin& plugin) {
  // Without keyboard features the access keeps its defaults. The lambdas hold the raw pointer, so
  // the features must outlive the access.
  KeyboardHookAccess access;
  KeyboardFeatures* features = plugin.keyboardFeatures();
  if (!features) return access;
  access.features = features;
  access.installed = [features] { return features->hooksInstalled(); };
  access.showNotInstalled = [features] { features->showHookMessage(); };
  return access;
}

}  // namespace

// Each member is built from the one initialised before it (context from app, messages from
// context, codec and dialogs from the dialog environment).
PluginAssembly::PluginAssembly(forms::Backend& ui, platform::SettingsStore& settings)
    : settings_(settings),
      app_(ui),
      context_(app_),
      messages_(context_),
      sink_(messages_),
      dialogEnvironment_(context_),
      codec_(dialogEnvironment_),
      dialogs_(dialogEnvironment_) {
  context_.settings = &settings_;
  // Created at once so parts() can hand it out before attach; it only forwards ticks once attach
  // gives it the batch jobs.
  timerJobs_ = std::make_unique<BatchTimerJobs>();
  dialogEnvironment_.showAbout = [this] { showAbout(); };
}

// The jobs take their steps on the plug-in's timer.
class PluginAssembly::BatchTimerJobs : public TimerJobs {
 public:
  void attach(batch::BatchJobs* jobs) { jobs_ = jobs; }
  // Reports not running until batch jobs are attached.
  bool running() const override { return jobs_ && jobs_->running(); }
  void tick() override {
    if (jobs_) jobs_->tick();
  }

 private:
  batch::BatchJobs* jobs_ = nullptr;
};

PluginAssembly::~PluginAssembly() {
  // Dialogs still open say goodbye to the jobs while they exist.
  if (printDialog_) printDialog_->release();
  if (audioDialog_) audioDialog_->release();
  // Called after releasing the batch dialogs, while batchJobs_ and the other members those forms
  // refer to still exist.
  app_.processReleases();
}

// Keeps at most one print and one audio dialog: a second call for the same code only shows the
// open form again. Any code other than the print code takes the audio slot. It always returns 0,
// since the form is modeless.
int32_t PluginAssembly::openBatchDialog(int32_t code) {
  if (!plugin_ || !batchJobs_) throw std::logic_error("a form runs before the plug-in was attached");
  forms::Form*& open = code == batch::kPrintFormCode ? printDialog_ : audioDialog_;
  if (open) {
    open->show();
    return 0;
  }
  std::unique_ptr<framework::NVForm> form;
  if (code == batch::kPrintFormCode) {
    form = std::make_unique<batch::TPrintMultipleFiles>(context_, *batchJobs_, plugin_->files(), messages_,
                                                        plugin_->state().versionYear);
  } else {
    // Saving audio needs Finale 2006 or later; requireVersionYear tells the user otherwise, and no
    // form is created.
    if (!plugin_->requireVersionYear(2006)) return 0;
    form = std::make_unique<batch::TFSaveMultipleFiles>(context_, *batchJobs_, plugin_->files());
  }
  forms::Form& shown = app_.adopt(std::move(form));
  open = &shown;
  const auto previous = shown.onClose;
  // open refers to printDialog_ or audioDialog_ of this assembly, so the assembly must outlive the
  // form. Only a Free close clears the slot; a form that is merely hidden keeps it and is shown
  // again next time.
  shown.onClose = [&open, previous](forms::CloseAction& action) {
    if (previous) previous(action);
    if (action == forms::CloseAction::Free) open = nullptr;
  };
  shown.show();
  return 0;
}

void PluginAssembly::registerCommands(host::catalogue::CommandRegistry& registry) {
  // The environment is looked up at each kernel run, not now, so registering before attach is
  // fine.
  framework::kernel::registerKernel(registry,
                                    [this]() -> framework::kernel::KernelEnvironment& { return environment(); });
  // The dispatcher runs forms only between Init and Terminate of an attached plug-in.
  registry.registerForm(commands::expressions::kSorterFormCode, [this](const host::catalogue::CommandRequest&) {
    if (!plugin_ || !textExpressions_) throw std::logic_error("a form runs before the plug-in was attached");
    return commands::expressions::runTextExprSorterForm(context_, *textExpressions_, plugin_->finaleHost());
  });
  registry.registerForm(staffsys::kStaffListManagerCode, [this](const host::catalogue::CommandRequest&) {
    if (!plugin_ || !kernel_) throw std::logic_error("a form runs before the plug-in was attached");
    // With the auto-update-layout program option on, Finale's layout is updated before the manager
    // opens.
    if (plugin_->state().programOptions.autoUpdateLayout()) plugin_->finaleHost().UpdateLayout(1, 0);
    // Returns 1 only when the manager closes with OK.
    return runStaffListManager(-1) == forms::mrOk ? 1 : 0;
  });
  registry.registerForm(kOptionsFormCode, [this](const host::catalogue::CommandRequest& request) {
    if (!plugin_ || !keyboard_) throw std::logic_error("a form runs before the plug-in was attached");
    return keyboard_->openOptionsForm(
        context_, [this] { messages_.showAll(); },
        [this, hostValue = request.hostValue] {
          // The program options in a fresh run with their dialog, then read again silently.
          plugin_->dispatcher().dispatch({hostValue, 100 + options::kProgramOptionsVariant, false, true, nullptr, true});
          const options::OptionStateStore store(settings_, codec_);
          options::OptionReader reader(store, dialogEnvironment_.presets(), context_.language,
                                       dialogEnvironment_.noteNameToMidi, dialogEnvironment_.blocks);
          // This replaces the plug-in's program options with the values just stored.
          plugin_->state().programOptions = options::readProgramOptions(reader);
        });
  });
  registry.registerForm(commands::beams::kBeamBreakerFormCode, [this](const host::catalogue::CommandRequest&) {
    if (!plugin_) throw std::logic_error("a form runs before the plug-in was attached");
    return commands::beams::runBeamBreakerForm(context_, messages_, plugin_->finaleHost(),
                                               plugin_->state().versionYear);
  });
  registry.registerForm(commands::harmonics::kHarmonicsFormCode, [this](const host::catalogue::CommandRequest&) {
    if (!plugin_ || !kernel_) throw std::logic_error("a form runs before the plug-in was attached");
    return commands::harmonics::showHarmonicsForm(
        context_,
        [this](commands::harmonics::HarmonicsSettings settings) {
          if (!plugin_) return;
          // The added notes' parentheses follow the stored options of command 110.
          const options::OptionStateStore store(settings_, codec_);
          options::OptionReader reader(store, dialogEnvironment_.presets(), context_.language,
                                       dialogEnvironment_.noteNameToMidi, dialogEnvironment_.blocks);
          const options::SilentReadResult parentheses =
              reader.readSilently(commands::pitches::kParenthesesVariant, 1);
          // The gap from command 110 is used only when it has stored options; otherwise the form's
          // own gap stays.
          if (parentheses.hasOptions)
            settings.parenthesisGap = int16_t(parentheses.values[commands::pitches::kParenthesisGapOption].value);
          commands::harmonics::runHarmonicsOnSelection({plugin_->finaleHost(), messages_}, settings);
        },
        [this] {
          // The options dialog of command 110 alone: its values are stored on OK, nothing runs.
          if (!kernel_) return;
          framework::kernel::TFMisc kernel(environment());
          // The variant is recorded on the kernel before its dialog runs.
          kernel.rememberVariant(commands::pitches::kParenthesesVariant);
          environment().dialogs.runDialog({commands::pitches::kParenthesesVariant, 1, true, false, false, nullptr},
                                          kernel);
        });
  });
  for (const int32_t code : {batch::kPrintFormCode, batch::kAudioFormCode})
    registry.registerForm(code, [this, code](const host::catalogue::CommandRequest&) { return openBatchDialog(code); });
  registry.registerForm(kAboutCode, [this](const host::catalogue::CommandRequest&) {
    showAbout();
    return 0;
  });
}

// Returns 0 without showing anything before attach.
int32_t PluginAssembly::runStaffListManager(int32_t presetSystem) {
  if (!plugin_ || !kernel_) return 0;
  const PluginState& state = plugin_->state();
  staffsys::ManagerServices services{
      staffsys::StaffHost{plugin_->finaleHost(), kernel_->records, state.language, state.versionYear, true},
      &messages_, {}};
  // Builds a first-family request for the variant; for example, variant v becomes code
  // kernelCode(kFirstFamily, v). The request carries the manager's overrides, and the kernel's run
  // result comes back as an int.
  services.runKernel = [this](int variant, const options::OptionValues* overrides) {
    host::catalogue::CommandRequest request;
    request.family = host::catalogue::kFirstFamily;
    request.variant = variant;
    request.code = host::catalogue::kernelCode(request.family, variant);
    request.overrides = overrides;
    return int(framework::kernel::runKernelCommand(environment(), request).runResult);
  };
  return staffsys::runStaffListManager(context_, std::move(services), presetSystem);
}

void PluginAssembly::showAbout() {
  framework::TAboutBox::showAbout(context_, [this](const std::string& address) {
    // The About box's links open through the plugin's shell; before attach, opening reports
    // failure.
    return plugin_ != nullptr && plugin_->openWithShell(address);
  });
}

framework::kernel::KernelEnvironment& PluginAssembly::environment() {
  // The dispatcher runs commands only between Init and Terminate of an attached plug-in.
  if (!kernel_) throw std::logic_error("the kernel runs before the plug-in was attached");
  return kernel_->environment;
}

PluginKeyboard& PluginAssembly::enableKeyboard(KeyboardPlatform platform) {
  // Replaces any earlier keyboard. If a plugin is already attached it is linked at once; otherwise
  // attach does it later.
  keyboard_ = std::make_unique<PluginKeyboard>(platform, messages_, [this](int32_t code) { return storedOptions(code); });
  if (plugin_) keyboard_->attach(*plugin_);
  return *keyboard_;
}

options::OptionValues PluginAssembly::storedOptions(int32_t code) {
  const options::OptionStateStore store(settings_, codec_);
  options::OptionReader reader(store, dialogEnvironment_.presets(), context_.language,
                               dialogEnvironment_.noteNameToMidi, dialogEnvironment_.blocks);
  // The code is split into its family and variant, and the stored values are read without a
  // dialog.
  return reader.readSilently(host::catalogue::variantOf(code), host::catalogue::familyOf(code)).values;
}

PluginParts PluginAssembly::parts() {
  // All these are raw pointers and this-captures, so the assembly must outlive the plugin.
  // parts.keyboard is null unless enableKeyboard ran first.
  PluginParts parts;
  parts.keyboard = keyboard_.get();
  parts.readProgramOptions = [this] { return initialise(); };
  parts.initialiseForms = [this] { app_.setHints(kStartHints); };
  parts.saveMessageState = [this] { messages_.save(); };
  parts.staffListManager = [this](int32_t startParameter) { return runStaffListManager(startParameter); };
  parts.timerJobs = timerJobs_.get();
  return parts;
}

options::ProgramOptions PluginAssembly::initialise() {
  // The plugin state is copied in before the reader is built, because the reader takes
  // context_.language. Unattached, the options are read with the default context.
  if (plugin_) {
    const PluginState& state = plugin_->state();
    context_.palette = framework::PalettePreferences::fromRecord(state.palettePreferences);
    context_.language = state.language;
    context_.versionText = state.productVersionText;
    dialogEnvironment_.versionYear = state.versionYear;
    dialogEnvironment_.hostVersionNumber = state.hostVersionNumber;
    // The title is read again on each call, so dialogs see the current window title.
    dialogEnvironment_.hostWindowTitle = [plugin = plugin_] {
      plugin->updateTitleSnapshot();
      return plugin->state().titleSnapshot;
    };
  }
  // Saved message state is loaded before the options are read; the plugin's saveMessageState
  // callback writes it back.
  messages_.load();
  const options::OptionStateStore store(settings_, codec_);
  options::OptionReader reader(store, dialogEnvironment_.presets(), context_.language,
                               dialogEnvironment_.noteNameToMidi, dialogEnvironment_.blocks);
  const options::ProgramOptions programOptions = options::readProgramOptions(reader);
  applyProgramOptions(programOptions);
  return programOptions;
}

// Only these two program options are pushed into the forms and dialogs; the caller keeps the rest.
void PluginAssembly::applyProgramOptions(const options::ProgramOptions& programOptions) {
  context_.allowSecondMonitor = programOptions.allowSecondMonitor();
  dialogEnvironment_.selectionListHeight = programOptions.selectionListHeight();
}

void PluginAssembly::attach(Plugin& plugin) {
  plugin_ = &plugin;
  app_.setClock(&plugin.clock());
  // Pitch options ("C#5") become MIDI keys through the host's conversion.
  dialogEnvironment_.noteNameToMidi = [&fx = plugin.finaleHost()](std::string_view name) -> int32_t {
    const std::string text(name);
    int32_t key = 0;
    // Returns -1 when the host cannot convert the name.
    return fx.StringToMidiNote(text.c_str(), &key) ? key : -1;
  };
  if (keyboard_) keyboard_->attach(plugin);
  // The order matters: the kernel needs noteNameToMidi already set, text expressions need the
  // kernel's records, and the definitions and catalogue need the text expressions.
  kernel_ = std::make_unique<KernelAssembly>(plugin, messages_, dialogs_, bodies_, keyboardAccess(plugin));
  catalogueSession_ = std::make_unique<PluginCatalogueSession>(plugin, messages_);
  textExpressions_ =
      std::make_unique<textexpr::TTextExpressions>(plugin.finaleHost(), kernel_->records, *catalogueSession_);
  definitions_ = std::make_unique<textexpr::CatalogueDefinitions>(*textExpressions_);
  catalogue_ = std::make_unique<ProgramCatalogue>(*textExpressions_);
  kernel_->environment.catalogue = catalogue_.get();
  kernel_->environment.noteNameToMidi = dialogEnvironment_.noteNameToMidi;
  registerCommandFamilies(bodies_, CommandFamilyServices{*definitions_, *textExpressions_, context_});
  kernel_->environment.staffModels = staffsys::makeStaffModel;

  // The jobs read the plugin state through lambdas, so they see the values current when they run.
  // The timer calls do nothing before Init or after Terminate, when there is no timer.
  batchJobs_ = std::make_unique<batch::BatchJobs>(batch::BatchEnvironment{
      plugin.finaleHost(), plugin.windows(), plugin.keyboard(), plugin.files(), messages_,
      [&plugin] { return plugin.state().mainWindow; }, [&plugin] { return plugin.state().versionYear; },
      [&plugin] { return plugin.state().language; }, [&plugin] { return plugin.state().italianMenus; },
      [&plugin] { return plugin.state().frenchMenus; },
      [&plugin](uint32_t ms) {
        if (TNow* timer = plugin.timer()) timer->start(ms);
      },
      [&plugin] {
        if (TNow* timer = plugin.timer()) timer->disable();
      },
      [this] { return keyboard_ ? keyboard_->settings().featuresOn : false; },
      [this](bool on) {
        if (keyboard_) keyboard_->settings().featuresOn = on;
      }});
  // From here the plugin's timer ticks reach the batch jobs.
  timerJobs_->attach(batchJobs_.get());
}

}  // namespace host::plugin
