/*
 * Translates between the plug-in state's CurrentRegion and the kernel's RegionChoice in both
 * directions. Keyboard hook requests go to the keyboard features when they were supplied;
 * otherwise the catalogue's bilingual not-available message is shown.
 */
#include "host/plugin/plugin_kernel_session.h"

#include "host/catalogue/dispatch_messages.h"

namespace host::plugin {

using framework::kernel::RegionChoice;

RegionChoice PluginKernelSession::currentRegion() const {
  switch (plugin_.state().currentRegion) {
    case CurrentRegion::selection: return RegionChoice::selection;
    case CurrentRegion::document: return RegionChoice::document;
    case CurrentRegion::none: break;
  }
  return RegionChoice::none;
}

void PluginKernelSession::setCurrentRegion(RegionChoice choice) {
  switch (choice) {
    case RegionChoice::selection: plugin_.setCurrentRegion(CurrentRegion::selection); return;
    case RegionChoice::document: plugin_.setCurrentRegion(CurrentRegion::document); return;
    case RegionChoice::none: plugin_.setCurrentRegion(CurrentRegion::none); return;
  }
}

void PluginKernelSession::showKeyboardHookMessage() {
  if (hooks_.showNotInstalled) {
    hooks_.showNotInstalled();
    return;
  }
  // Reached only when no showNotInstalled callback was given. The text is the catalogue's
  // kNotAvailable message, passed in both languages.
  const host::catalogue::Bilingual& text = host::catalogue::messages::kNotAvailable;
  messages_.plainMessage(text.english, text.german);
}

void PluginKernelSession::reinstallKeyboardHooks() {
  // Does nothing when no keyboard features were given. The system-wide flag is read from the
  // current program options on each reinstall.
  if (hooks_.features) hooks_.features->installHooks(plugin_.state().systemWideHookAllowed());
}

}  // namespace host::plugin
