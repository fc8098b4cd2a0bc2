#pragma once
// Finding a product menu command by what a user types: its code, a kernel
// command's identifier ("Expand"), or its caption as the catalogue has it, with
// or without the "NV " prefix and the "&" mark.
#include <cstdint>
#include <string>
#include <string_view>

#include "host/catalogue/catalogue_state.h"

namespace noctavo::cli {

struct CommandLookup {
  int recordIndex = -1;  // catalogue record; -1 when not found
  std::string error;     // why not (UTF-8)
  // A kernel command without a menu item of its own (109): the code an invocation
  // of any item runs instead (recordIndex is then -1).
  int32_t dispatchCode = 0;
};

// `text` is UTF-8. Captions are looked up in the session's language first, then
// in the other one. A caption that two records share is refused as ambiguous.
CommandLookup findMenuCommand(std::string_view text, host::catalogue::CatalogueState& catalogue);

}  // namespace noctavo::cli
