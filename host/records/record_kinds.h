#pragma once
// The catalogue of document record kinds the host knows: tag, name, sizes and
// fields. A record kind the catalogue lacks does not exist in a document.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "host/records/record_field.h"

namespace records {

struct RecordKind {
  uint32_t tag;
  std::string_view name;           // the host's name for the record
  uint16_t size;                   // the newest (stored) layout
  uint16_t olderSize;              // a shorter older layout sharing the same prefix, or 0
  std::span<const FieldDesc> fields;
  // A record of any length up to `size` (definitions, texts); `olderSize` is then 0.
  bool variableLength = false;
};

// Every record kind of the catalogue, in tag order.
std::span<const RecordKind> recordKinds();
// The kind of a tag. A tag "ot.." that has no row of its own is an other record:
// the shared kind of tag 0, 12 bytes, fields word0..word5.
const RecordKind* findRecordKind(uint32_t tag);

// The named fields of the kind's record at that key2: a beat chart's header
// (key2 = 0) has fields of its own, every other record the kind's fields.
std::span<const FieldDesc> fieldsAt(const RecordKind& kind, int32_t key2);

// A tag as text: its four characters when they are printable, else "0x4F025849".
std::string tagToText(uint32_t tag);
// The tag of such a text, or nothing when it is neither form.
std::optional<uint32_t> tagFromText(std::string_view text);

}  // namespace records
