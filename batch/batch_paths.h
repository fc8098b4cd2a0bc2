#pragma once
// The path rules of the print and audio jobs.
#include <optional>
#include <string>
#include <string_view>

#include "platform/keyboard.h"

namespace batch {

// What the path box makes of a typed folder: trimmed; a drive letter followed
// directly by "\" gets its ":" ("c\Scores" -> "c:\Scores"); empty becomes "C:\".
// Only a letter counts as a drive, so "\\server\share" stays as it is.
std::string tidyFolder(std::string_view typed);
// folder + "\" + name, doubled backslashes collapsed except the two that start
// a network path.
std::string joinPath(std::string_view folder, std::string_view name);
// The name without folder and extension.
std::string bareName(std::string_view path);
// The first character of `text` the keyboard layout cannot type; nothing when
// every one can be typed.
std::optional<char> untypeable(platform::Keyboard& keyboard, std::string_view text);
// A copies number as the dialog reads it: a whole number from 1 on, else 1.
int parseCopies(std::string_view text);

}  // namespace batch
