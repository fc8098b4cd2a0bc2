#pragma once
// The host's record store as the spacing commands use it: records addressed by a
// tag and two keys (the third key, inci, is always 0 here). The kernel connects
// it to the host access; tests use an in-memory store.
#include <cstdint>
#include <span>

namespace commands::spacing {

class RecordStore {
 public:
  virtual ~RecordStore() = default;
  // Fills bytes with the record; false when the host has no such record.
  virtual bool load(uint32_t tag, int32_t key1, int32_t key2, std::span<uint8_t> bytes) = 0;
  // Writes the record, creating it when it does not exist; false when the host refused.
  virtual bool save(uint32_t tag, int32_t key1, int32_t key2, std::span<const uint8_t> bytes) = 0;
  // Deletes the record; false when the host refused or had none.
  virtual bool remove(uint32_t tag, int32_t key1, int32_t key2) = 0;
};

}  // namespace commands::spacing
