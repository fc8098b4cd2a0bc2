#pragma once
// Caption texts as Finale and the product menu show them. Catalogue captions
// carry an accelerator marked with "&" and start with the product prefix "NV ".
#include <string>
#include <string_view>

namespace host::catalogue {

inline constexpr std::string_view kProductPrefix = "NV ";

// The caption with its first "&" removed and then its first "NV " removed:
// "NV &Beam Breaker..." becomes "Beam Breaker...".
std::string withoutAcceleratorAndPrefix(std::string_view caption);

// The caption without a leading "NV " (the product menu and dialog titles show it
// so); a caption without the prefix is returned unchanged.
std::string_view withoutProductPrefix(std::string_view caption);

}  // namespace host::catalogue
