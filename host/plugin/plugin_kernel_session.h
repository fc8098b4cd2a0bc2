#pragma once
// The kernel's view of the plug-in state: the entry points' Plugin answers for
// the host, the language, the regions of the invocation and the Mass Edit tool;
// the keyboard hooks are the keyboard features' business and come in from there.
#include <functional>

#include "framework/kernel/kernel_environment.h"
#include "framework/kernel/kernel_seams.h"
#include "framework/msgbox.h"
#include "host/compat/record_access.h"
#include "host/plugin/plugin.h"

namespace host::plugin {

// What the keyboard features tell the kernel about their hooks.
struct KeyboardHookAccess {
  KeyboardFeatures* features = nullptr;    // reinstalls the hooks; null: none
  std::function<bool()> installed;         // unset: no hooks
  std::function<void()> showNotInstalled;  // their message about it
};

class PluginKernelSession : public framework::kernel::KernelSession {
 public:
  PluginKernelSession(Plugin& plugin, framework::Messages& messages, KeyboardHookAccess hooks = {})
      : plugin_(plugin), messages_(messages), hooks_(std::move(hooks)) {}

  int32_t language() const override { return plugin_.state().language; }
  int32_t versionYear() const override { return plugin_.state().versionYear; }
  uint32_t hostVersionNumber() const override { return plugin_.state().hostVersionNumber; }
  platform::WindowHandle mainWindow() const override { return plugin_.state().mainWindow; }
  std::string hostWindowTitle() const override { return plugin_.state().titleSnapshot; }
  std::string productVersionText() const override { return plugin_.state().productVersionText; }

  framework::kernel::RegionRecord& selectionRegion() override { return plugin_.state().selectionRegion; }
  framework::kernel::RegionRecord& documentRegion() override { return plugin_.state().documentRegion; }
  framework::kernel::RegionChoice currentRegion() const override;
  void setCurrentRegion(framework::kernel::RegionChoice choice) override;

  bool massEditToolActive() override { return plugin_.massEditToolActive(); }
  bool keyboardHookInstalled() override { return hooks_.installed && hooks_.installed(); }
  // Without the keyboard features the commands that need the hook are not available.
  void showKeyboardHookMessage() override;
  void reinstallKeyboardHooks() override;
  bool rehookEveryInvocation() const override { return plugin_.state().programOptions.rehookEveryInvocation(); }
  bool stepCommandPending() const override { return plugin_.pendingOptionsDialog() != nullptr; }

 private:
  Plugin& plugin_;
  framework::Messages& messages_;
  KeyboardHookAccess hooks_;
};

// What the kernel works with inside a loaded plug-in: its record access over the
// plug-in's host access, its view of the plug-in state, and the environment every
// kernel of the session shares. Made once Finale has loaded the plug-in.
struct KernelAssembly {
  KernelAssembly(Plugin& plugin, framework::Messages& messages, framework::kernel::OptionsDialogRunner& dialogs,
                 const framework::kernel::CommandBodies& bodies, KeyboardHookAccess hooks = {})
      : records(plugin.finaleHost()),
        session(plugin, messages, std::move(hooks)),
        environment(plugin.finaleHost(), records, session, messages, dialogs, bodies) {}

  host::compat::RecordAccess records;
  PluginKernelSession session;
  framework::kernel::KernelEnvironment environment;
};

}  // namespace host::plugin
