#pragma once
// The product's name and version as every title shows them: message boxes of the
// entry points, the dispatcher and the kernel, dialog captions and the About box.
#include <string_view>

namespace host::catalogue {

inline constexpr std::string_view kProductName = "Noctavo";
// Appended, with its leading blank, to dialog and message titles.
inline constexpr std::string_view kProductVersionText = " 2.51";
// The title of every message that has no title of its own.
inline constexpr std::string_view kMessageTitle = "Noctavo 2.51";
static_assert(kMessageTitle.substr(0, kProductName.size()) == kProductName &&
              kMessageTitle.substr(kProductName.size()) == kProductVersionText);

}  // namespace host::catalogue
