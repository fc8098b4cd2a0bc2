#pragma once
// The fixed name of every kernel command, by variant (code modulo 100). The name
// keys the command's stored option values.
#include <string_view>

namespace options {

// The identifier of a variant; empty for variant 89 (which has none) and for
// variants outside 0..89.
std::string_view commandIdentifier(int variant);

}  // namespace options
