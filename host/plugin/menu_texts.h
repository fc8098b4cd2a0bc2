#pragma once
// Reading the captions of Finale's menus: the plug-in recognises menus by
// fragments of their captions, compared in upper case.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/menu_system.h"

namespace host::plugin {

// Upper case of a Windows-1252 text: ASCII letters and the accented letters
// 0xE0..0xFE (except the division sign 0xF7) become their capitals.
std::string upperCase(std::string_view text);

// The caption without "&" marks ("&&" stands for a literal "&").
std::string withoutAcceleratorMarks(std::string_view caption);

// The caption of the top-level item at `position` of the window's menu bar, at
// most `maxLength` characters; nothing when the window has no menu bar or the
// position no item.
std::optional<std::string> topLevelCaption(platform::MenuSystem& menus, platform::WindowHandle window, int position,
                                           size_t maxLength);

}  // namespace host::plugin
