/*
 * Implements RecordStore against the host: loads and saves go through the record compatibility
 * layer, and removals call the host's delete directly.
 */
#include "commands/spacing/host_record_store.h"

#include <algorithm>

namespace commands::spacing {

bool HostRecordStore::load(uint32_t tag, int32_t key1, int32_t key2, std::span<uint8_t> bytes) {
  uint32_t size = static_cast<uint32_t>(bytes.size());
  // size goes in as the buffer's capacity; the value it holds after the call decides how much is
  // zero-filled.
  if (!records_.load(tag, key1, key2, bytes.data(), &size)) return false;
  // A shorter record leaves the rest of the caller's buffer cleared, not stale.
  if (size < bytes.size()) std::fill(bytes.begin() + size, bytes.end(), uint8_t{0});
  return true;
}

bool HostRecordStore::save(uint32_t tag, int32_t key1, int32_t key2, std::span<const uint8_t> bytes) {
  return records_.save(tag, key1, key2, bytes.data(), static_cast<uint32_t>(bytes.size()));
}

bool HostRecordStore::remove(uint32_t tag, int32_t key1, int32_t key2) {
  // A nonzero host result counts as success.
  return fx_.DeleteEData(tag, key1, key2, 0) != 0;
}

}  // namespace commands::spacing
