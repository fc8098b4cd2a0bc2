#pragma once
// The keyboard features of a loaded plug-in: the keyboard settings, the main
// keyboard handler installed as a hook on Finale's thread, and what the handler
// asks of the plug-in (its state, the product menu, the queued shortcut command,
// the batch timer, the confirmation box).
#include <functional>
#include <memory>
#include <optional>

#include "framework/msgbox.h"
#include "host/catalogue/option_values.h"
#include "host/plugin/plugin.h"
#include "host/plugin/plugin_parts.h"
#include "keyboard/key_handler.h"
#include "keyboard/keyboard_settings.h"
#include "keyboard/options_form.h"
#include "platform/keyboard_hook.h"
#include "platform/window_classes.h"

namespace host::plugin {

// Item of a document window that holds the Speedy Entry frame.
inline constexpr int32_t kSpeedyItem = 0xE900;
inline constexpr int32_t kSpeedyItemBefore2000 = 50;

struct KeyboardPlatform {
  platform::KeyboardHooks& hooks;
  platform::Keyboard& keys;
  platform::WindowSystem& windows;
  platform::WindowClasses& windowClasses;
  platform::SettingsStore& settings;
  platform::MenuSystem& menus;
};

// Command code of the settings dialog.
inline constexpr int32_t kOptionsFormCode = 6;

class PluginKeyboard : public KeyboardFeatures, private keyboard::KeyboardHost {
 public:
  // `storedOptions(code)` reads a kernel command's stored options silently.
  PluginKeyboard(KeyboardPlatform platform, framework::Messages& messages,
                 std::function<options::OptionValues(int32_t code)> storedOptions);
  ~PluginKeyboard() override;

  // The plug-in whose state the handler reads; before it, no hook is installed.
  void attach(Plugin& plugin) { plugin_ = &plugin; }

  void loadSettings() override;
  void installHooks(bool systemWideHookAllowed) override;
  void removeHooks() override;
  bool hooksInstalled() const override { return hook_ != 0; }
  void showHookMessage() override;

  keyboard::KeyboardSettings& settings() { return settings_; }
  // Command 6: opens the settings dialog modelessly unless it is open; returns 0.
  // `showAllMessages` and `moreProgramOptions` are its two Miscellaneous buttons.
  int32_t openOptionsForm(framework::FormContext& forms, std::function<void()> showAllMessages,
                          std::function<void()> moreProgramOptions);
  // The settings dialog while it is open; null otherwise.
  keyboard::TOptionsForm* optionsForm() const { return optionsForm_; }
  const keyboard::TKeyHandler* handler() const { return handler_.get(); }
  uint32_t lastInstallError() const { return lastError_; }

 private:
  bool invocationInProgress() override;
  void insertMenuItems() override;
  int32_t pluginCommandId() override;
  platform::WindowHandle mainWindow() override;
  bool hasSelection() override;
  bool speedyEntryActive() override;
  bool continuationPending() override;
  void startBatchTimer(uint32_t intervalMs) override;
  void prepareCommand(int32_t code, const std::vector<std::pair<int, int32_t>>& slots) override;
  bool confirmKey(const std::string& keyName) override;
  const options::ProgramOptions& programOptions() override;

  KeyboardPlatform platform_;
  framework::Messages& messages_;
  std::function<options::OptionValues(int32_t code)> storedOptions_;
  Plugin* plugin_ = nullptr;
  keyboard::KeyboardSettings settings_;
  std::unique_ptr<keyboard::TKeyHandler> handler_;
  platform::HookId hook_ = 0;
  uint32_t lastError_ = 0;
  keyboard::TOptionsForm* optionsForm_ = nullptr;
};

}  // namespace host::plugin
