#pragma once
// What the plug-in knows and keeps from load to unload: the host's version and
// language, its main window, the identifiers Finale gave the plug-in's menu
// items, the regions of the last invocation, and the counters and flags that
// keep re-entrant calls apart. One instance per plug-in, owned by the entry points.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/form_context.h"
#include "framework/options/option_types.h"
#include "framework/options/program_options.h"
#include "host/catalogue/catalogue_table.h"
#include "host/catalogue/command_code.h"
#include "host/catalogue/product.h"
#include "host/records/layouts.h"
#include "platform/handles.h"

namespace host::plugin {

using RegionRecord = std::array<uint8_t, records::region::kSize>;

// The region the command kernel works on.
enum class CurrentRegion { none, selection, document };

// The product's version, appended (with its leading blank) to dialog and message titles.
inline constexpr std::string_view kProductVersionText = host::catalogue::kProductVersionText;
// What companion programs get from service request 5.
inline constexpr int32_t kProductVersionCode = 0x25120;

// Menu positions Finale may pass: one more than the catalogue holds.
inline constexpr int kPositionMapSize = host::catalogue::kCatalogueSize + 1;

struct PluginState {
  // --- the host
  uint32_t hostVersionNumber = 0;
  int32_t versionYear = 0;
  int32_t language = 0;     // 0 English, 1 German
  int32_t germanMenus = 0;  // set together with the language
  bool italianMenus = false;
  bool frenchMenus = false;
  bool ntPlatform = false;
  platform::WindowHandle mainWindow = 0;
  bool hostActive = false;  // an invocation has run and the host has not unloaded the plug-in
  bool applicationInitialised = false;

  // --- menus
  // Finale's command identifier of each catalogue record's menu item (0 = not known yet).
  std::array<int32_t, host::catalogue::kCatalogueSize> menuCommandIds{};
  // The same identifiers by kernel variant.
  std::array<int32_t, host::catalogue::kVariantCount> commandIdsByVariant{};
  // Catalogue record of each enumerated menu position; -1 for positions never enumerated.
  std::array<int32_t, kPositionMapSize> positionMap = [] {
    std::array<int32_t, kPositionMapSize> map{};
    map.fill(-1);
    return map;
  }();
  int32_t entryCount = host::catalogue::kCatalogueSize;
  std::string pluginsSubmenuPath;  // where the first enumerated item was found in the plug-ins menu
  bool menuBuilt = false;

  // --- invocations
  int32_t busyCount = 0;  // invocations in progress; the keyboard hook stays idle meanwhile
  bool swallowNextInvoke = false;
  int32_t queuedCommand = 0;  // kernel code left by a keyboard shortcut; 0 = none
  int32_t nextInvokeCode = 0;  // code the next invocation runs instead of its item's; 0 = none
  options::OptionValues hotkeyValues{};
  options::SubOptionValues hotkeySubValues{};
  bool shift = false;
  // This invocation found no "InfoLevel" setting (before it wrote one): a first run.
  bool infoLevelMissing = false;
  // The part distribution waits for its continuation key; the timer then invokes the plug-in.
  bool continuationPending = false;
  RegionRecord selectionRegion{};
  RegionRecord documentRegion{};
  CurrentRegion currentRegion = CurrentRegion::none;
  std::string titleSnapshot;  // Finale's main window caption, at most 100 characters
  std::string manualPath;     // the user manual last opened

  // --- settings
  options::ProgramOptions programOptions;
  // The companion program's palette preferences; its defaults until they are read.
  framework::PalettePreferenceRecord palettePreferences = framework::PalettePreferences::defaultRecord();
  // Written back at Terminate only when they were read from the store or changed, so
  // defaults are never written into the companion program's key.
  bool palettePreferencesToWrite = false;
  std::string productVersionText{kProductVersionText};

  // The program options decide where the product menu goes and which keyboard hook is allowed.
  bool menuInMenuBar() const { return programOptions.menuInMenuBar(); }
  bool systemWideHookAllowed() const { return !programOptions.avoidSystemWideHook(); }
};

}  // namespace host::plugin
