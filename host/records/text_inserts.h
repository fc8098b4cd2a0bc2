#pragma once
// Text blocks hold their formatting as inserts: "^font(Arial)", "^size(12)", "^nfx(1)"
// and the like, "^^" for a caret. One reading of that text for the plug-in and the
// replacement host alike.
#include <string>
#include <string_view>

namespace records {

// The text a person reads: every insert removed, "^^" kept as one caret.
std::string withoutTextInserts(std::string_view text);

}  // namespace records
