/*
 * Text helpers for reading Finale's menu captions: upper-casing for fragment comparison, removing
 * accelerator marks, and fetching a top-level caption from a window's menu bar.
 */
#include "host/plugin/menu_texts.h"

namespace host::plugin {

std::string upperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    const auto byte = static_cast<unsigned char>(c);
    // Subtracting 0x20 moves each lower-case letter in either range to its capital; 'a' (0x61)
    // becomes 'A' (0x41).
    if ((byte >= 'a' && byte <= 'z') || (byte >= 0xE0 && byte <= 0xFE && byte != 0xF7))
      c = static_cast<char>(byte - 0x20);
  }
  return upper;
}

std::string withoutAcceleratorMarks(std::string_view caption) {
  std::string text;
  text.reserve(caption.size());
  for (size_t i = 0; i < caption.size(); ++i) {
    // A single '&' is dropped, and a doubled one keeps one '&' and skips its partner, so "Save &As
    // && Close" becomes "Save As & Close"; a lone trailing '&' is dropped too.
    if (caption[i] != '&') {
      text += caption[i];
    } else if (i + 1 < caption.size() && caption[i + 1] == '&') {
      text += '&';
      ++i;
    }
  }
  return text;
}

std::optional<std::string> topLevelCaption(platform::MenuSystem& menus, platform::WindowHandle window, int position,
                                           size_t maxLength) {
  const platform::MenuHandle bar = menus.menuBar(window);
  if (bar == 0) return std::nullopt;
  const std::optional<platform::MenuItem> item = menus.itemAt(bar, position);
  if (!item) return std::nullopt;
  // substr returns the whole caption when it is shorter than maxLength.
  return item->caption.substr(0, maxLength);
}

}  // namespace host::plugin
