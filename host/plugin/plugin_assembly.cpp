#include "host/plugin/plugin_assembly.h"

#include <stdexcept>

#include "framework/kernel/kernel_registration.h"
#include "commands/expressions/expressions_registration.h"
#include "host/plugin/command_families.h"
#include "framework/options/option_reader.h"
#include "framework/options/option_state_store.h"

namespace host::plugin {

std::string PluginCatalogueSession::documentName() const {
  // A different document shows a different title in Finale's main window.
  plugin_.updateTitleSnapshot();
  return plugin_.state().titleSnapshot;
}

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
}

PluginAssembly::~PluginAssembly() = default;

void PluginAssembly::registerCommands(host::catalogue::CommandRegistry& registry) {
  framework::kernel::registerKernel(registry,
                                    [this]() -> framework::kernel::KernelEnvironment& { return environment(); });
  // The dispatcher runs forms only between Init and Terminate of an attached plug-in.
  registry.registerForm(commands::expressions::kSorterFormCode, [this](const host::catalogue::CommandRequest&) {
    if (!plugin_ || !textExpressions_) throw std::logic_error("a form runs before the plug-in was attached");
    return commands::expressions::runTextExprSorterForm(context_, *textExpressions_, plugin_->finaleHost());
  });
}

framework::kernel::KernelEnvironment& PluginAssembly::environment() {
  // The dispatcher runs commands only between Init and Terminate of an attached plug-in.
  if (!kernel_) throw std::logic_error("the kernel runs before the plug-in was attached");
  return kernel_->environment;
}

PluginParts PluginAssembly::parts() {
  PluginParts parts;
  parts.readProgramOptions = [this] { return initialise(); };
  parts.saveMessageState = [this] { messages_.save(); };
  return parts;
}

options::ProgramOptions PluginAssembly::initialise() {
  if (plugin_) {
    const PluginState& state = plugin_->state();
    context_.language = state.language;
    context_.versionText = state.productVersionText;
    dialogEnvironment_.versionYear = state.versionYear;
    dialogEnvironment_.hostVersionNumber = state.hostVersionNumber;
    dialogEnvironment_.hostWindowTitle = [plugin = plugin_] {
      plugin->updateTitleSnapshot();
      return plugin->state().titleSnapshot;
    };
  }
  messages_.load();
  const options::OptionStateStore store(settings_, codec_);
  options::OptionReader reader(store, dialogEnvironment_.presets(), context_.language,
                               dialogEnvironment_.noteNameToMidi, dialogEnvironment_.blocks);
  return options::readProgramOptions(reader);
}

void PluginAssembly::attach(Plugin& plugin) {
  plugin_ = &plugin;
  kernel_ = std::make_unique<KernelAssembly>(plugin, messages_, dialogs_, bodies_);
  catalogueSession_ = std::make_unique<PluginCatalogueSession>(plugin, messages_);
  textExpressions_ =
      std::make_unique<textexpr::TTextExpressions>(plugin.finaleHost(), kernel_->records, *catalogueSession_);
  definitions_ = std::make_unique<textexpr::CatalogueDefinitions>(*textExpressions_);
  catalogue_ = std::make_unique<ProgramCatalogue>(*textExpressions_);
  kernel_->environment.catalogue = catalogue_.get();
  kernel_->environment.noteNameToMidi = dialogEnvironment_.noteNameToMidi;
  registerCommandFamilies(bodies_, CommandFamilyServices{*definitions_, *textExpressions_});
}

}  // namespace host::plugin
