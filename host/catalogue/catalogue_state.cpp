/*
 * Holds the catalogue's per-session state in fixed arrays indexed by record or by command code.
 * Captions resolve on first request and stay cached until setHostVersion clears the cache. Submenu
 * numbers are stored once the product menu is laid out. Busy counters are raised by tryStart and
 * lowered by finish.
 */
#include "host/catalogue/catalogue_state.h"

#include "host/catalogue/catalogue.h"

namespace host::catalogue {
namespace {

// Accepts 0..80, so the end record is in range but index 81 and negative indexes are not.
bool inCatalogue(int index) { return index >= 0 && index < kCatalogueSize; }
// Any code passing this test is below kCodeLimit (the highest is 289, under 300), so busy_[code]
// stays inside the array.
bool isCommandCode(int32_t code) { return isFormCode(code) || isKernelCode(code); }

}  // namespace

void CatalogueState::setHostVersion(HostVersion version) {
  version_ = version;
  // Clears every cached pointer to null, so each caption is looked up again under the new version.
  resolved_ = {};
}

std::string_view CatalogueState::caption(int index) {
  if (!inCatalogue(index)) return {};
  // A reference into the cache, so the assignment below stores the resolved text for later calls.
  const char*& slot = resolved_[index][languageIndex(language_)];
  // A null slot means not yet resolved; an empty result is stored as "" so it is not looked up
  // again.
  if (slot == nullptr) {
    const CatalogueRecord& record = kCatalogue[index];
    std::string_view text = record.caption.view(language_);
    // Form records carry their own caption, and kernel records fall back to the caption table.
    if (text.empty()) text = kernelCaption(record.code, language_, version_.number);
    // Every resolved text is a constant table entry with its terminating zero.
    slot = text.empty() ? "" : text.data();
  }
  return slot;
}

int CatalogueState::findUnassignedRecordByCaption(std::string_view text, std::span<const int32_t> menuCommandIds) {
  if (text.empty()) return -1;
  // Stops at the shorter of the catalogue and the ID span. Because text is non-empty, the end
  // record's empty caption can never match.
  for (int i = 0; i < kCatalogueSize && i < static_cast<int>(menuCommandIds.size()); ++i) {
    if (menuCommandIds[i] == 0 && caption(i) == text) return i;
  }
  return -1;
}

int32_t CatalogueState::submenuNumber(int index) const { return inCatalogue(index) ? submenuNumbers_[index] : 0; }

void CatalogueState::setSubmenuNumber(int index, int32_t number) {
  if (inCatalogue(index)) submenuNumbers_[index] = number;
}

int32_t CatalogueState::busyCount(int32_t code) const { return isCommandCode(code) ? busy_[code] : 0; }

bool CatalogueState::tryStart(int32_t code) {
  // The counter only rises from 0, so in practice busyCount is 0 or 1.
  if (!isCommandCode(code) || busy_[code] != 0) return false;
  ++busy_[code];
  return true;
}

void CatalogueState::finish(int32_t code) {
  if (isCommandCode(code) && busy_[code] > 0) --busy_[code];
}

}  // namespace host::catalogue
