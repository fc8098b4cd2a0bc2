#pragma once
// Every document record the plug-in loads or saves goes through RecordAccess.
// Callers may always ask for the newest record kinds and pass the layout size
// they use; RecordAccess
//  - brings the version argument in line with that size (version_rules.h);
//  - builds the newer preference records ('pf..') from the older other records
//    ('ot..') and writes them back there (record_mappings.h);
//  - stands in for 'SOSD' with an 'otSD' record on hosts without it;
//  - accepts the two records some hosts fill while reporting failure.
// A failed load or save returns false and leaves the caller's buffer as it was.
// Records are addressed by tag, key1 and key2; the third host key is always 0 here.
#include <cstdint>
#include <vector>

#include "host/compat/record_mappings.h"
#include "host/fx/finale_host.h"

namespace host::compat {

class RecordAccess {
 public:
  explicit RecordAccess(FinaleHost& host);

  // Loads a record into `buffer`. `size` holds the buffer's capacity on entry and
  // the record's size on return; a null buffer asks for the size only.
  bool load(uint32_t tag, int32_t key1, int32_t key2, void* buffer, uint32_t* size,
            uint32_t version = fx::kInterfaceVersion);
  // Saves `size` bytes of `buffer` as the record.
  bool save(uint32_t tag, int32_t key1, int32_t key2, const void* buffer, uint32_t size,
            uint32_t version = fx::kInterfaceVersion);

 private:
  // The version argument for a buffer of this size; shows the host alert of a wrong one.
  uint32_t normalise(uint32_t tag, uint32_t size, uint32_t version);

  bool loadZeroTolerant(uint32_t tag, uint16_t recordSize, int32_t key1, int32_t key2, void* buffer,
                        uint32_t* size, uint32_t version);
  bool loadSOSD(int32_t key1, int32_t key2, void* buffer, uint32_t* size, uint32_t version);
  bool loadFieldMapped(const FieldMapping& mapping, void* buffer, uint32_t* size, uint32_t version);
  bool loadRunMapped(const RunMapping& mapping, int32_t key1, void* buffer, uint32_t* size, uint32_t version);
  bool saveFieldMapped(const FieldMapping& mapping, const void* buffer, uint32_t size, uint32_t version);
  bool saveRunMapped(const RunMapping& mapping, int32_t key1, const void* buffer, uint32_t size,
                     uint32_t version);

  // One other record (12 bytes), straight from and to the host.
  bool loadOther(uint32_t tag, int32_t key1, int32_t key2, uint8_t* record, uint32_t version);
  bool saveOther(uint32_t tag, int32_t key1, int32_t key2, const uint8_t* record, uint32_t version);

  // The source records a field mapping reads, each once, loaded from the host.
  struct SourceRecord {
    uint32_t tag;
    int32_t key1;
    int32_t key2;
    uint8_t bytes[records::other::kSize];
  };
  bool loadSources(const FieldMapping& mapping, std::vector<SourceRecord>& sources, uint32_t version);

  FinaleHost& host_;
};

}  // namespace host::compat
