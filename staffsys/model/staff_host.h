#pragma once
// What the staff model needs from the host: the FX_ functions, the record access
// layer, the language and the host's release year, and the text blocks that hold
// the names of staves and groups.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/compat/record_access.h"
#include "host/fx/finale_host.h"

namespace staffsys {

struct StaffHost {
  host::FinaleHost& fx;
  host::compat::RecordAccess& records;
  int32_t language = 0;      // 0 English, 1 German
  int32_t versionYear = 2009;
  // The plug-in has been invoked since the host started: the extended names may be built.
  bool invokedBefore = true;
};

// Text blocks ('SOTX' header, 'txbl' text) as names use them.
class NameTexts {
 public:
  explicit NameTexts(StaffHost& host) : host_(host) {}
  // The text of a block with its text-insert commands ("^font(..)") left out;
  // nothing when the block is 0 or missing.
  std::optional<std::string> read(int32_t block);
  // The raw text of a block, commands and all.
  std::optional<std::string> readRaw(int32_t block);
  // A new block holding that raw text; 0 when the host refused it.
  int32_t create(std::string_view raw);
  // Replaces the raw text of an existing block.
  bool write(int32_t block, std::string_view raw);
  // Deletes a block and its text.
  bool remove(int32_t block);
  // A new block with the same raw text as `block`; 0 when it has none or the host refused.
  int32_t copy(int32_t block);
  // True when a staff record or a staff group (of any system) names the block.
  bool named(int32_t block);

 private:
  StaffHost& host_;
};


}  // namespace staffsys
