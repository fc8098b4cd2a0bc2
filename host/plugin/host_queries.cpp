/*
 * Answers two questions for the plug-in. The first is whether the Mass Edit tool's own menu is on
 * Finale's menu bar, found by scanning every top-level caption for a known fragment. The second is
 * the version requirement text, built from two localized halves placed around the year.
 */
#include "host/plugin/host_queries.h"

#include <optional>
#include <string_view>

#include "host/plugin/plugin_messages.h"

namespace host::plugin {
namespace {

// Fragments of the Mass Edit menu's caption: English, Spanish and Portuguese,
// German, French, Italian, Dutch.
constexpr std::string_view kMassEditFragments[] = {"Mass", "Mover", "wegen", "ltre", "ssa", "Bulk"};

}  // namespace

bool massEditToolActive(platform::MenuSystem& menus, platform::WindowHandle mainWindow) {
  const platform::MenuHandle bar = menus.menuBar(mainWindow);
  if (bar == 0) return false;
  // A window without a menu bar answers false at once; an item that cannot be read is skipped and
  // does not end the scan.
  for (int position = 0; position < menus.itemCount(bar); ++position) {
    const std::optional<platform::MenuItem> item = menus.itemAt(bar, position);
    if (!item) continue;
    for (std::string_view fragment : kMassEditFragments)
      if (item->caption.find(fragment) != std::string::npos) return true;
  }
  return false;
}

std::string versionRequirementMessage(int32_t year, int32_t language) {
  return std::string(messages::kNeedsFinaleBefore.view(language)) + std::to_string(year) +
         std::string(messages::kNeedsFinaleAfter.view(language));
}

}  // namespace host::plugin
