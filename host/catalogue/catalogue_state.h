#pragma once
// What the catalogue learns and tracks during one plug-in session: captions
// resolved for the session's language and host, the submenu number of each
// record once the product menu is laid out, and which commands are running.
// The constant tables themselves are never written.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "host/catalogue/bilingual.h"
#include "host/catalogue/catalogue_table.h"
#include "host/catalogue/command_code.h"

namespace host::catalogue {

// The host's version as the entry points learned it: the number Finale passed
// and the release year derived from it.
struct HostVersion {
  uint32_t number = 0;
  int32_t year = 0;
};

class CatalogueState {
 public:
  CatalogueState() = default;
  CatalogueState(int32_t language, HostVersion version) : language_(language), version_(version) {}

  int32_t language() const { return language_; }
  void setLanguage(int32_t language) { language_ = language; }
  const HostVersion& hostVersion() const { return version_; }
  // A new host version can change what code 205 shows, so resolved captions are forgotten.
  void setHostVersion(HostVersion version);

  // The caption of record `index` in the session language: the record's own
  // caption, else the caption-table entry of its kernel code. Empty for the end
  // record and for indexes outside the catalogue. Resolved once, then remembered.
  std::string_view caption(int index);

  // The first record, in catalogue order, whose caption in the session language
  // is `text` and whose menu command ID in `menuCommandIds` (one per record) is
  // still 0; -1 when there is none. Two records share an English caption
  // ("NV &Proportionality..."): they are matched in catalogue order.
  int findUnassignedRecordByCaption(std::string_view text, std::span<const int32_t> menuCommandIds);

  // 1-based number of the submenu the record sits in; 0 at the top level or
  // before the product menu was laid out.
  int32_t submenuNumber(int index) const;
  void setSubmenuNumber(int index, int32_t number);

  // Busy counters, one per command code: a command cannot start while it runs.
  int32_t busyCount(int32_t code) const;
  // Marks the command as running; false when it already runs or the code is not a command.
  bool tryStart(int32_t code);
  void finish(int32_t code);

 private:
  int32_t language_ = kEnglish;
  HostVersion version_;
  std::array<std::array<const char*, kLanguageCount>, kCatalogueSize> resolved_{};
  std::array<int32_t, kCatalogueSize> submenuNumbers_{};
  std::array<int32_t, kCodeLimit> busy_{};
};

}  // namespace host::catalogue
