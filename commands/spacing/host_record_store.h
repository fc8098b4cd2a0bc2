#pragma once
// The spacing commands' record store over the plug-in's host access: loads and
// saves go through the record compatibility layer, deletes straight to the host.
#include "commands/spacing/record_store.h"
#include "host/compat/record_access.h"
#include "host/fx/finale_host.h"

namespace commands::spacing {

class HostRecordStore : public RecordStore {
 public:
  HostRecordStore(host::FinaleHost& fx, host::compat::RecordAccess& records) : fx_(fx), records_(records) {}

  bool load(uint32_t tag, int32_t key1, int32_t key2, std::span<uint8_t> bytes) override;
  bool save(uint32_t tag, int32_t key1, int32_t key2, std::span<const uint8_t> bytes) override;
  bool remove(uint32_t tag, int32_t key1, int32_t key2) override;

 private:
  host::FinaleHost& fx_;
  host::compat::RecordAccess& records_;
};

}  // namespace commands::spacing
