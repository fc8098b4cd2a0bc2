/*
 * Wires up a simulated Finale session. The constructor builds the plug-in's composition root over
 * the session's desktop, files, settings and scripted user, and chains the recorded messages to
 * it. load creates the plug-in instance and hands its entry points, either direct or through the
 * library exports, to the simulated Finale. The product menu helpers then find and click the
 * plug-in's menu as a user would.
 */
#include "simhost/session/finale_session.h"

#include "host/catalogue/catalogue.h"
#include "host/catalogue/command_code.h"
#include "host/plugin/exports.h"
#include "host/plugin/product_menu.h"
#include "host/plugin/timer.h"

namespace simhost {
namespace {

SimHost& withVersion(SimHost& host, uint32_t versionNumber) {
  // This is called inside the initializer of finale_, so the host carries the version number
  // before the simulated Finale is built on it; host_ is declared, and therefore constructed,
  // earlier.
  host.setVersionNumber(versionNumber);
  return host;
}

}  // namespace

FinaleSession::FinaleSession(FinaleSessionOptions options, Document document)
    : options_(options),
      host_(std::move(document)),
      finale_(desktop_, clock_, withVersion(host_, options.versionNumber), options.language) {
  files_.setHostProgramPath(std::string(kFinaleProgramPath));
  finale_.finaleUi().setFiles(&files_);
  // A scripted user's wait lets the timers of the dialogs fire.
  ui_.setWaiter([this](int ms) { finale_.wait(uint64_t(ms)); });
  assembly_ = std::make_unique<host::plugin::PluginAssembly>(ui_, settingsInUse());
  assembly_->registerCommands(commands_);
  assembly_->enableKeyboard({desktop_.keyboard(), desktop_.keyboard(), desktop_.windows(), desktop_.windows(),
                             settingsInUse(), desktop_.menus()});
  parts_ = assembly_->parts();
  // Messages recorded here are passed on to the plug-in's own message sink.
  messages_.setNext(&assembly_->messageSink());
}

FinaleSession::~FinaleSession() {
  quit();
  // The exported plug-in is cleared only when it is this session's, so another session's
  // installation is left alone.
  if (plugin_ && host::plugin::exportedPlugin() == plugin_.get()) host::plugin::installExportedPlugin(nullptr);
}

bool FinaleSession::load() {
  // One plug-in instance per session: once plugin_ is set, a second load() is refused.
  if (plugin_) return false;
  const host::plugin::PluginEnvironment environment{
      hostModules_, desktop_.windows(), desktop_.menus(), desktop_.keyboard(), files_, shell_,
      sharedMemory_, settingsInUse(),         clock_,           messages_,          commands_};
  plugin_ = std::make_unique<host::plugin::Plugin>(environment, parts_);
  assembly_->attach(*plugin_);
  PluginEntryPoints entryPoints;
  if (options_.throughExports) {
    host::plugin::installExportedPlugin(plugin_.get());
    entryPoints = exportedEntryPoints();
  } else {
    entryPoints = entryPointsOf(*plugin_);
  }
  return finale_.loadPlugin(std::move(entryPoints));
}

bool FinaleSession::start() {
  if (!load()) return false;
  // One timer interval of virtual time lets the first tick fire.
  finale_.wait(host::plugin::TNow::kIntervalMs);
  return true;
}

void FinaleSession::quit() { finale_.unloadPlugin(); }

bool FinaleSession::commandBuilt(int32_t code) {
  namespace cat = host::catalogue;
  // The code is first mapped for this Finale version. The user manual needs no handler, form codes
  // need a form handler, and kernel codes need both a kernel runner and an available body for
  // their variant; any other code is not built.
  const int32_t run = cat::codeToRun(code, options_.versionNumber);
  if (run == host::plugin::kUserManualCode) return true;
  if (cat::isFormCode(run)) return commands_.formHandler(run) != nullptr;
  if (!cat::isKernelCode(run)) return false;
  const int32_t variant = cat::variantOf(run);
  return commands_.kernelRunner(variant) != nullptr && assembly_->bodies().available(variant);
}

std::optional<platform::MenuHandle> FinaleSession::productMenu() {
  SimMenus& menus = desktop_.menus();
  const auto isProductMenu = [](const std::optional<platform::MenuItem>& item) {
    return item && item->kind == platform::MenuItem::Kind::popup &&
           item->caption == host::plugin::kProductMenuCaption;
  };
  const platform::MenuHandle bar = menus.menuBar(desktop_.mainWindow());
  // The search goes one level deep only: a top-level popup with the product caption, or the first
  // item of any top-level popup.
  for (int position = 0; position < menus.itemCount(bar); ++position) {
    const std::optional<platform::MenuItem> item = menus.itemAt(bar, position);
    if (isProductMenu(item)) return item->submenu;
    // The Plug-ins menu (however Finale spells it) may hold it as its first entry.
    if (item && item->kind == platform::MenuItem::Kind::popup) {
      const std::optional<platform::MenuItem> first = menus.itemAt(item->submenu, 0);
      if (isProductMenu(first)) return first->submenu;
    }
  }
  return std::nullopt;
}

bool FinaleSession::clickProductItem(int catalogueIndex) {
  if (!plugin_ || catalogueIndex < 0 || catalogueIndex >= int(plugin_->state().menuCommandIds.size())) return false;
  const int32_t id = plugin_->state().menuCommandIds[size_t(catalogueIndex)];
  const std::optional<platform::MenuHandle> product = productMenu();
  // The command must exist in the product menu, so an item the plug-in has not built, or an id of
  // 0, is refused.
  if (id == 0 || !product || !desktop_.menus().findCommand(*product, id)) return false;
  return desktop_.clickMenuItem(id);
}

}  // namespace simhost
