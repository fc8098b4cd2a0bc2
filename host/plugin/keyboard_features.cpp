/*
 * Connects the keyboard handler to a loaded plug-in. PluginKeyboard answers the handler's
 * questions from the plug-in's state and turns the handler's requests into plug-in calls. attach()
 * must come before installHooks(), which otherwise returns without a hook. loadSettings() should
 * come first too, because the handler is given settings_ when it is first created. The hook is
 * removed before every reinstall and in the destructor. A failed install records the error and
 * shows a bilingual message.
 */
#include "host/plugin/keyboard_features.h"

#include "host/records/layouts.h"

namespace host::plugin {
namespace {

const char* const kHookFailedEnglish =
    "Noctavo is unable to install its keyboard hook (error code %1). Several plug-ins will not work, including New "
    "Spacing, Smart Explosion/Distribution, and any keyboard shortcuts.\n\nPlease restart your computer, as this "
    "will most likely solve the problem.";
const char* const kHookFailedGerman =
    "Noctavo kann den Tastatur-Hook nicht installieren. Dies ist erforderlich f\xFCr die Neue Notenaufteilung, "
    "Intelligente Stimmenverteilung und Tastaturk\xFCrzel.\n\nDieses Problem kann in der Regel durch einen Neustart "
    "Ihres Computers behoben werden.";

const char* const kConfirmEnglish = "Please confirm the following key: %1. To disable this confirmation request, see the "
                                    "Options dialog of Noctavo.";
const char* const kConfirmGerman = "Bitte best\xE4tigen Sie die folgende Taste: %1. Um diese Sicherheitsabfrage "
                                   "abzuschalten, siehe die Einstellungen von Noctavo.";
const char* const kConfirmTitleEnglish = "Noctavo Confirmation Request";
const char* const kConfirmTitleGerman = "Noctavo Sicherheitsabfrage";

// Only the first "%1" is replaced, and a text without one comes back unchanged; with keyName "F5",
// the confirmation text reads "following key: F5.".
std::string withFirst(std::string text, const std::string& replacement) {
  const size_t at = text.find("%1");
  if (at != std::string::npos) text.replace(at, 2, replacement);
  return text;
}

}  // namespace

PluginKeyboard::PluginKeyboard(KeyboardPlatform platform, framework::Messages& messages,
                               std::function<options::OptionValues(int32_t code)> storedOptions)
    : platform_(platform), messages_(messages), storedOptions_(std::move(storedOptions)) {}

PluginKeyboard::~PluginKeyboard() { removeHooks(); }

void PluginKeyboard::loadSettings() {
  // Before attach the year falls back to 2000.
  const int32_t year = plugin_ ? plugin_->state().versionYear : 2000;
  settings_ = keyboard::loadKeyboardSettings(platform_.settings, year);
}

void PluginKeyboard::installHooks(bool) {
  // The system-wide Shift hook is for Windows 9x only; the NT family never needs it.
  removeHooks();
  if (!plugin_) return;
  // One handler for the plug-in's life: a reinstall may happen inside its own call
  // (a key that makes Finale invoke the plug-in, which re-hooks).
  keyboard::KeyboardHost& host = *this;
  if (!handler_)
    handler_ = std::make_unique<keyboard::TKeyHandler>(host, platform_.keys, platform_.windows, settings_,
                                                       plugin_->state().ntPlatform);
  const platform::HookInstall result =
      platform_.hooks.installKeyHook([this](const platform::KeyMessage& key) { return handler_->handle(key); });
  hook_ = result.id;
  // The error code is kept only for a failed install and reset to 0 on success, so the message
  // always shows the latest attempt's code.
  lastError_ = result.id == 0 ? result.errorCode : 0;
  if (hook_ == 0) showHookMessage();
}

void PluginKeyboard::removeHooks() {
  if (hook_ != 0) platform_.hooks.removeKeyHook(hook_);
  hook_ = 0;
}

void PluginKeyboard::showHookMessage() {
  const std::string code = std::to_string(lastError_);
  // The code is inserted into the English text, which carries the %1 placeholder.
  messages_.plainMessage(withFirst(kHookFailedEnglish, code), kHookFailedGerman);
}

bool PluginKeyboard::invocationInProgress() { return plugin_->state().busyCount > 0; }

void PluginKeyboard::insertMenuItems() {
  // Builds the menu on demand when the plug-in's timer has not built it yet.
  if (!plugin_->state().menuBuilt) plugin_->buildProductMenu();
}

// The same id the plug-in's timer sends to the main window to make Finale invoke the plug-in
// again.
int32_t PluginKeyboard::pluginCommandId() { return plugin_->state().menuCommandIds[0]; }

platform::WindowHandle PluginKeyboard::mainWindow() { return plugin_->state().mainWindow; }

bool PluginKeyboard::hasSelection() {
  RegionRecord selection{};
  RegionRecord document{};
  // A failed host call, or a missing host function (which answers 0), counts as no selection;
  // otherwise a first measure of 0 marks an empty selection.
  if (plugin_->finaleHost().GetCurERegions(selection.data(), document.data()) == 0) return false;
  return records::region::firstMeasure.get(selection.data()) != 0;
}

bool PluginKeyboard::speedyEntryActive() {
  platform::WindowClasses& tree = platform_.windowClasses;
  // Walks down the window tree: the MDI client, its top document window, then the dialog item
  // holding the view (its id depends on whether the year is before 2000), and finally a FinSpeedy
  // child. Any missing step answers false.
  const platform::WindowHandle client = tree.findChild(plugin_->state().mainWindow, "MDIClient");
  const platform::WindowHandle document = client ? tree.topChild(client) : 0;
  const int32_t item = plugin_->state().versionYear >= 2000 ? kSpeedyItem : kSpeedyItemBefore2000;
  const platform::WindowHandle view = document ? tree.dialogItem(document, item) : 0;
  return view != 0 && tree.findChild(view, "FinSpeedy") != 0;
}

bool PluginKeyboard::continuationPending() { return plugin_->state().continuationPending; }

void PluginKeyboard::startBatchTimer(uint32_t intervalMs) {
  // A null timer drops the request.
  if (TNow* timer = plugin_->timer()) timer->start(intervalMs);
}

void PluginKeyboard::prepareCommand(int32_t code, const std::vector<std::pair<int, int32_t>>& slots) {
  // The command's stored options form the base, and each (slot, value) pair from the shortcut
  // overwrites one slot. With three stored values, {(1, 5), (4, 2)} sets the second value to 5 and
  // ignores slot 4. The command is then queued with no sub-values.
  options::OptionValues values = storedOptions_ ? storedOptions_(code) : options::OptionValues{};
  for (const auto& [slot, value] : slots)
    if (slot >= 0 && slot < int(values.size())) values[size_t(slot)].value = value;
  plugin_->queueCommand(code, values, {});
}

bool PluginKeyboard::confirmKey(const std::string& keyName) {
  return messages_.okCancel(withFirst(kConfirmEnglish, keyName), withFirst(kConfirmGerman, keyName),
                            kConfirmTitleEnglish, kConfirmTitleGerman);
}

int32_t PluginKeyboard::openOptionsForm(framework::FormContext& forms, std::function<void()> showAllMessages,
                                        std::function<void()> moreProgramOptions) {
  // A second request while the dialog is open, or one made before attach, does nothing and still
  // returns 0.
  if (optionsForm_ != nullptr || !plugin_) return 0;
  keyboard::OptionsFormHost host{platform_.settings,
                                 plugin_->state().versionYear,
                                 settings_,
                                 {platform_.menus, plugin_->state().mainWindow, platform_.keys},
                                 std::move(showAllMessages),
                                 std::move(moreProgramOptions),
                                 [this] { optionsForm_ = nullptr; },
                                 {}};
  // The form context adopts and owns the dialog; optionsForm_ only observes it and is cleared by
  // the close callback passed in the host above.
  optionsForm_ = &forms.app.adopt(std::make_unique<keyboard::TOptionsForm>(forms, std::move(host)));
  optionsForm_->show();
  return 0;
}

const options::ProgramOptions& PluginKeyboard::programOptions() { return plugin_->state().programOptions; }

}  // namespace host::plugin
