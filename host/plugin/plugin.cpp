/*
 * Implements the plug-in instance behind the exported entry points. version stores the host number
 * and year, which init and later calls read. init detects the menu language, loads keyboard
 * settings and hooks, publishes the shared mapping and starts the timer. Each invoke does one of
 * three things: confirms a pending dialog, advances a running part distribution, or runs one
 * command through the dispatcher. It then ends any undo block left open. The timer builds the
 * product menu, drives timer jobs and resumes a continuation by sending the plug-in's menu command
 * back to Finale's window.
 */
#include "host/plugin/plugin.h"

#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "framework/options/registry_values.h"
#include "host/catalogue/catalogue.h"
#include "host/catalogue/dispatch_messages.h"
#include "host/catalogue/menu_item_record.h"
#include "host/catalogue/product.h"
#include "host/plugin/host_queries.h"
#include "host/plugin/menu_language.h"
#include "host/plugin/plugin_messages.h"
#include "host/plugin/product_menu.h"
#include "host/plugin/user_manual.h"
#include "host/plugin/version_year.h"

namespace host::plugin {

namespace cat = host::catalogue;

namespace {

constexpr size_t kTitleSnapshotLength = 100;
constexpr int32_t kNtPlatformId = 2;
// "InfoLevel" values that sort after this one mean the plug-in has been used before.
constexpr std::string_view kInfoLevelUnused = "1";

int16_t firstMeasureOf(const RegionRecord& region) { return records::region::firstMeasure.get(region.data()); }

// Finale hands regions over as 20-byte records; a missing one reads as empty.
RegionRecord copyRegion(const void* record) {
  // The record is zero-filled first, so a null pointer yields first measure 0, which the code
  // treats as no selection.
  RegionRecord region{};
  if (record != nullptr) std::memcpy(region.data(), record, region.size());
  return region;
}

// Keeps the busy counter up while an invocation runs, however it ends.
class BusyScope {
 public:
  explicit BusyScope(int32_t& counter) : counter_(counter) { ++counter_; }
  ~BusyScope() { --counter_; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  int32_t& counter_;
};

}  // namespace

// host_ is built from env_ and dispatcher_ from catalogue_, so both must be declared before the
// members built from them.
Plugin::Plugin(const PluginEnvironment& environment, PluginParts parts)
    : env_(environment),
      parts_(std::move(parts)),
      host_(env_.hostModules),
      dispatcher_(catalogue_, env_.commands, env_.messages, poster_) {}

Plugin::~Plugin() {
  // A host that unloads without Terminate must not leave companions calling into freed state.
  clearServiceProvider(this);
}

void Plugin::MainWindowPoster::postCommand(int32_t commandId) {
  plugin_.env_.windows.postCommand(plugin_.state_.mainWindow, commandId);
}

// ---------------------------------------------------------------- entry points

uint32_t Plugin::version(uint32_t hostVersionNumber) {
  state_.hostVersionNumber = hostVersionNumber;
  // The year derived here drives the menu language detection, requireVersionYear and the keyboard
  // settings.
  state_.versionYear = versionYearOf(hostVersionNumber);
  catalogue_.setHostVersion({hostVersionNumber, state_.versionYear});
  return hostVersionNumber;
}

int16_t Plugin::init(platform::WindowHandle mainWindow, int32_t* result) {
  state_.mainWindow = mainWindow;
  readPalettePreferences();

  // The plug-in becomes the companions' service provider only when the mapping could be published.
  if (mapping_.publish(env_.sharedMemory, state_.hostVersionNumber)) setServiceProvider(this);

  // A leading space is added only when missing, so a repeated init does not add another.
  if (!state_.productVersionText.starts_with(' ')) state_.productVersionText = " " + state_.productVersionText;
  if (result != nullptr) *result = 1;

  const MenuLanguage language = detectMenuLanguage(env_.menus, mainWindow, state_.versionYear);
  state_.language = language.language;
  state_.germanMenus = language.germanMenus;
  state_.italianMenus = language.italianMenus;
  state_.frenchMenus = language.frenchMenus;
  catalogue_.setLanguage(state_.language);

  // This decides ntPlatform, which the keyboard handler receives when it is first built.
  state_.ntPlatform = env_.osPlatformId == kNtPlatformId;

  // Settings and program options are read before the hooks go in: the handler is built around the
  // settings, and state_ decides whether the system-wide hook is allowed.
  if (parts_.keyboard) parts_.keyboard->loadSettings();
  state_.programOptions = parts_.readProgramOptions ? parts_.readProgramOptions() : options::ProgramOptions();
  if (parts_.keyboard) parts_.keyboard->installHooks(state_.systemWideHookAllowed());

  // The timer is created once; a repeated init only re-enables it.
  if (!timer_) timer_ = std::make_unique<TNow>(env_.clock, [this] { onTimerTick(); });
  timer_->enable();
  return 1;
}

int16_t Plugin::enumerate(int32_t, int16_t position, void* record) {
  if (position < 0 || position >= state_.entryCount) return 0;
  if (record == nullptr) return 0;
  const int index = position;
  // Each position maps to the catalogue index of the same number; invoke reads this map back to
  // find the record.
  state_.positionMap[static_cast<size_t>(position)] = index;
  const std::string_view caption = catalogue_.caption(index);
  // The first empty slot (code 0 or no caption) shortens entryCount to its index, so enumerate and
  // invoke reject it and every later position; if entry 12 has no caption, entryCount becomes 12.
  if (position >= cat::kCatalogueSize || cat::kCatalogue[index].code == 0 || caption.empty()) {
    state_.entryCount = index;
    return 0;
  }
  cat::menu_item_record::fill(static_cast<uint8_t*>(record), caption, cat::kCatalogue[index].menuFlag);
  return 1;
}

int16_t Plugin::invoke(int32_t hostValue, int16_t position, const void* selection, const void* document) {
  if (position < 0 || position >= state_.entryCount) return 0;
  // The flag makes exactly one invocation return 0 without effect.
  if (state_.swallowNextInvoke) {
    state_.swallowNextInvoke = false;
    return 0;
  }
  state_.hostActive = true;
  // A pending options dialog, or a running part distribution, takes the click in place of a new
  // command.
  if (pending_ != nullptr) return confirmPendingDialog();
  if (parts_.partDistribution != nullptr && parts_.partDistribution->active()) return advancePartDistribution();

  int32_t result = 0;
  {
    // busyCount stays raised for the whole run, through exceptions and early returns; the keyboard
    // handler reads it to see that an invocation is in progress.
    BusyScope busy(state_.busyCount);
    const int32_t record = state_.positionMap[static_cast<size_t>(position)];
    if (record < 0 || record >= state_.entryCount) return 0;
    // A code set for the next invocation overrides the menu item's code once and is then cleared.
    const int32_t code = state_.nextInvokeCode > 0 ? state_.nextInvokeCode : cat::kCatalogue[record].code;
    state_.nextInvokeCode = 0;

    bool manual = false;
    try {
      initialiseApplication();
      if (code == kUserManualCode) {
        manual = true;
        openUserManual();
      } else {
        result = runCommand(hostValue, code, selection, document);
      }
    } catch (const std::exception& error) {
      reportException(error.what());
      result = 0;
    } catch (...) {
      reportException(messages::kUnknownError.view(state_.language));
      result = 0;
    }
    // Opening the manual returns 0 and skips the rehook and the closing of host edits.
    if (manual) return 0;
    if (state_.programOptions.rehookEveryInvocation() && parts_.keyboard)
      parts_.keyboard->installHooks(state_.systemWideHookAllowed());
  }
  // Runs after busyCount has dropped; any undo block the command left open is ended here.
  closeOpenHostEdits();
  // Only a result of exactly 1 reports success; any other value, such as 2, becomes 0.
  return static_cast<int16_t>(result == 1 ? 1 : 0);
}

int16_t Plugin::getMenuStatus(int32_t) { return 1; }

void Plugin::terminate(int32_t) {
  writePalettePreferences();
  mapping_.close();
  clearServiceProvider(this);
  timer_.reset();
  // The keyboard part and the message saver are optional and skipped when absent.
  if (parts_.keyboard) parts_.keyboard->removeHooks();
  if (parts_.saveMessageState) parts_.saveMessageState();
  state_.hostActive = false;
}

// ------------------------------------------------------------ invocation steps

int16_t Plugin::confirmPendingDialog() {
  PendingOptionsDialog* dialog = pending_;
  // pending_ is cleared before pressOk, so the next invocation runs a command again even if
  // pressOk throws.
  pending_ = nullptr;
  try {
    dialog->pressOk();
  } catch (const std::exception& error) {
    reportException(error.what());
  } catch (...) {
    reportException(messages::kUnknownError.view(state_.language));
  }
  closeOpenHostEdits();
  return 1;
}

int16_t Plugin::advancePartDistribution() {
  ContinuedRun& run = *parts_.partDistribution;
  try {
    // A block is opened only when none is counted, so each step adds at most one, and
    // closeOpenHostEdits below ends it.
    if (host_.editNesting() == 0) host_.StartFinaleEdit(kSmartExplosionEdit);
    // advance() returning true ends the run: the music is redrawn, the run is finished and
    // Finale's window is brought to the front.
    if (run.advance()) {
      host_.RedrawMusic();
      run.finish(state_.versionYear);
      env_.windows.bringToForeground(state_.mainWindow);
    }
  } catch (const std::exception& error) {
    reportException(error.what());
  } catch (...) {
    reportException(messages::kUnknownError.view(state_.language));
  }
  closeOpenHostEdits();
  // Answers 0 whether this step ended the run or not.
  return 0;
}

void Plugin::initialiseApplication() {
  // Forms are initialised once, on the first invocation rather than at init.
  if (state_.applicationInitialised) return;
  if (parts_.initialiseForms) parts_.initialiseForms();
  state_.applicationInitialised = true;
}

int32_t Plugin::runCommand(int32_t hostValue, int32_t code, const void* selection, const void* document) {
  state_.shift = env_.keyboard.isKeyDown(platform::vk::shift);
  const std::optional<std::string> infoLevel = env_.settings.readText(options::registry::kSettingsKey,
                                                                      options::registry::kInfoLevel);
  // The used mark is written when InfoLevel is missing or does not sort after "1" as a string: "2"
  // or "10" is left alone, while "1" or "0" is overwritten.
  if (!infoLevel || !(*infoLevel > kInfoLevelUnused)) options::registry::markPluginUsed(env_.settings);
  updateTitleSnapshot();
  // Regions are noted before dispatch, so commands can read them through currentRegion().
  noteRegions(selection, document);

  int32_t result = 0;
  // A command queued by a keyboard shortcut replaces the clicked item's command for this run.
  if (state_.queuedCommand > 0) {
    result = runQueuedCommand(hostValue);
  } else {
    result = dispatcher_.dispatch({hostValue, code, state_.shift, true, nullptr, true}) ? 1 : 0;
  }
  // Cleared whatever the outcome, so a queued shortcut runs once.
  state_.queuedCommand = 0;
  return result;
}

int32_t Plugin::runQueuedCommand(int32_t hostValue) {
  RegionRecord selection{};
  RegionRecord document{};
  // The queued path asks the host for the current regions instead of using the records Finale
  // passed in; with no selected measure it does nothing and returns 0.
  host_.GetCurERegions(selection.data(), document.data());
  state_.selectionRegion = selection;
  state_.documentRegion = document;
  state_.currentRegion = firstMeasureOf(selection) != 0 ? CurrentRegion::selection : CurrentRegion::none;
  if (firstMeasureOf(selection) == 0) return 0;
  // Dispatched with the shift field forced true and the hotkey values as the command's options.
  return dispatcher_.dispatch({hostValue, state_.queuedCommand, true, true, &state_.hotkeyValues, true}) ? 1 : 0;
}

void Plugin::noteRegions(const void* selection, const void* document) {
  if (selection != nullptr) {
    // A selection record makes the selection current; without one no region is current, although
    // the document region is still copied.
    state_.selectionRegion = copyRegion(selection);
    state_.currentRegion = CurrentRegion::selection;
  } else {
    state_.currentRegion = CurrentRegion::none;
  }
  state_.documentRegion = copyRegion(document);
}

void Plugin::reportException(std::string_view text) {
  // The queued command goes with the failed run; left queued it would replace every later click.
  state_.queuedCommand = 0;
  show(messages::kApology);
  show(text);
}

void Plugin::openUserManual() {
  const std::optional<std::string> manual = findUserManual(env_.files);
  if (!manual) {
    show(messages::kManualNotFound);
    return;
  }
  state_.manualPath = *manual;
  env_.shell.openDocument(*manual, state_.mainWindow);
}

// ------------------------------------------------------------ shared operations

bool Plugin::buildProductMenu() {
  ProductMenuBuilder builder(env_.menus, catalogue_, state_);
  return builder.build();
}

bool Plugin::requireVersionYear(int32_t year) {
  // Requiring 2004 on a 2003 host shows the message with 2004 and returns false.
  if (state_.versionYear >= year) return true;
  show(versionRequirementMessage(year, state_.language));
  return false;
}

void Plugin::closeOpenHostEdits() { host_.closeOpenEdits(); }

bool Plugin::updateTitleSnapshot() {
  // Only the first 100 characters are kept and compared.
  std::string title = env_.windows.windowTitle(state_.mainWindow).substr(0, kTitleSnapshotLength);
  const bool changed = title != state_.titleSnapshot;
  state_.titleSnapshot = std::move(title);
  return changed;
}

bool Plugin::openWithShell(std::string_view target) { return env_.shell.openDocument(target, state_.mainWindow); }

bool Plugin::massEditToolActive() { return host::plugin::massEditToolActive(env_.menus, state_.mainWindow); }

void Plugin::withdrawPendingOptionsDialog(PendingOptionsDialog* dialog) {
  // Only the dialog that is currently pending is withdrawn; any other pointer is ignored.
  if (pending_ == dialog) pending_ = nullptr;
}

void Plugin::queueCommand(int32_t code, const options::OptionValues& values,
                          const options::SubOptionValues& subValues) {
  // Takes effect at the next invocation, where runCommand runs it in place of the clicked command.
  state_.queuedCommand = code;
  state_.hotkeyValues = values;
  state_.hotkeySubValues = subValues;
}

const RegionRecord* Plugin::currentRegion() const {
  // The pointer refers into state_, so a later invocation may change the region it shows.
  switch (state_.currentRegion) {
    case CurrentRegion::selection: return &state_.selectionRegion;
    case CurrentRegion::document: return &state_.documentRegion;
    case CurrentRegion::none: return nullptr;
  }
  return nullptr;
}

// ---------------------------------------------------------------- service entry

int32_t Plugin::serve(int32_t request, int32_t size, void* record) {
  // Each request number answers one question for a companion program; an unknown request returns
  // 0.
  switch (request) {
    case kServiceEntryCount: return state_.entryCount;
    case kServiceSubmenuCount: return cat::submenuCount();
    case kServiceSubmenuTitle: return fillSubmenuTitleRecord(size, record, state_.language);
    case kServiceCommand: return fillCommandRecord(size, record, catalogue_, state_);
    case kServiceVersion: return kProductVersionCode;
    case kServiceStaffListManager: openStaffListManager(size); return 1;
    case kServiceCloseMapping: mapping_.close(); return 1;
    default: return 0;
  }
}

void Plugin::openStaffListManager(int32_t startParameter) {
  if (!parts_.staffListManager) {
    show(cat::messages::kNotAvailable);
    return;
  }
  // The layout is updated first when the program options ask for it; the music is redrawn only
  // when the manager returns nonzero.
  if (state_.programOptions.autoUpdateLayout()) host_.UpdateLayout(1, 0);
  if (parts_.staffListManager(startParameter) != 0) host_.RedrawMusic();
}

// ----------------------------------------------------------------- internals

void Plugin::readPalettePreferences() {
  const std::optional<std::vector<uint8_t>> stored =
      env_.settings.readBytes(options::registry::kPaletteKey, options::registry::kPalettePreferences);
  // Anything but the 16 bytes the companion program writes is not its preferences:
  // the defaults are in force and the stored value is left as it is.
  state_.palettePreferencesToWrite = stored && stored->size() == state_.palettePreferences.size();
  if (state_.palettePreferencesToWrite)
    std::memcpy(state_.palettePreferences.data(), stored->data(), stored->size());
  else
    state_.palettePreferences = framework::PalettePreferences::defaultRecord();
}

void Plugin::writePalettePreferences() {
  // Nothing is written unless valid preferences were read or set, so a foreign stored value is
  // left untouched at terminate.
  if (!state_.palettePreferencesToWrite) return;
  env_.settings.writeBytes(options::registry::kPaletteKey, options::registry::kPalettePreferences,
                           std::vector<uint8_t>(state_.palettePreferences.begin(), state_.palettePreferences.end()));
}

void Plugin::setPalettePreferences(const framework::PalettePreferenceRecord& record) {
  state_.palettePreferences = record;
  // Setting preferences marks them to be written at terminate.
  state_.palettePreferencesToWrite = true;
}

void Plugin::onTimerTick() {
  if (!state_.menuBuilt) {
    // Until the menu is built, each tick retries the build; the timer stops once the build
    // succeeds, unless a continuation still needs it.
    if (buildProductMenu() && timer_ && !state_.continuationPending) timer_->disable();
    return;
  }
  // Running timer jobs take precedence over a pending continuation.
  if (parts_.timerJobs && parts_.timerJobs->running()) {
    parts_.timerJobs->tick();
    return;
  }
  if (state_.continuationPending) {
    // The continuation waits until Finale's main window is in front again.
    if (env_.windows.foregroundWindow() != state_.mainWindow) return;
    if (timer_) timer_->disable();
    state_.continuationPending = false;
    // Finale then invokes the plug-in, which takes the next step of the run.
    env_.windows.sendCommand(state_.mainWindow, state_.menuCommandIds[0]);
    return;
  }
  // With nothing left to do the timer stops; init or startBatchTimer starts it again.
  if (timer_) timer_->disable();
}

void Plugin::show(const cat::Bilingual& message) { show(message.view(state_.language)); }

void Plugin::show(std::string_view text) {
  env_.messages.showMessage(text, cat::kMessageTitle);
}

}  // namespace host::plugin
