/*
 * Detects the language of Finale's menus from the caption of its Edit menu, whose place on the
 * menu bar depends on the host's version year. The caption is shortened to at most 100 characters
 * and upper-cased. It is then searched for German fragments, then Italian, then French; the first
 * set that matches decides, and later sets are not consulted.
 */
#include "host/plugin/menu_language.h"

#include <optional>
#include <string>
#include <string_view>

#include "host/plugin/menu_texts.h"

namespace host::plugin {
namespace {

constexpr size_t kCaptionLength = 100;
constexpr int32_t kFirstYearWithoutWindowMenu = 2008;

// Fragments of the upper-case captions of Finale's Edit menu (and of the menus
// German Finale shows around it).
constexpr std::string_view kGermanFragments[] = {"BEARBEITEN", "ANSICHT", "XTRAS"};
constexpr std::string_view kItalianFragments[] = {"MODIFICA", "VISUALIZZAZIONE"};
constexpr std::string_view kFrenchFragments[] = {"DITION", "AFFICHAGE"};

template <size_t N>
bool containsAny(const std::string& text, const std::string_view (&fragments)[N]) {
  for (std::string_view fragment : fragments)
    if (text.find(fragment) != std::string::npos) return true;
  return false;
}

}  // namespace

// Years 2007 and earlier give position 2, and 2008 onwards give position 1.
int editMenuPosition(int32_t versionYear) { return versionYear < kFirstYearWithoutWindowMenu ? 2 : 1; }

MenuLanguage detectMenuLanguage(platform::MenuSystem& menus, platform::WindowHandle mainWindow, int32_t versionYear) {
  MenuLanguage result;
  const std::optional<std::string> caption =
      topLevelCaption(menus, mainWindow, editMenuPosition(versionYear), kCaptionLength);
  // With no menu bar, or no item at that position, the default stays: English, with every menu
  // flag off.
  if (!caption) return result;
  const std::string upper = upperCase(*caption);
  if (containsAny(upper, kGermanFragments)) {
    // Only German changes the text index; the Italian and French branches set their flags alone.
    result.language = 1;
    result.germanMenus = 1;
  } else if (containsAny(upper, kItalianFragments)) {
    result.italianMenus = true;
  } else if (containsAny(upper, kFrenchFragments)) {
    result.frenchMenus = true;
  }
  return result;
}

}  // namespace host::plugin
