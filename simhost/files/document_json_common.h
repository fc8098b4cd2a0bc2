#pragma once
// What the reader and the writer of document files share: the format's name and
// limits, and which bytes of a record its named fields cover (the others are
// written as runs of hex bytes so that nothing is lost).
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/records/layouts.h"
#include "host/records/record_kinds.h"
#include "simhost/document/document.h"

namespace simhost::document_json {

// Ordered objects keep the members in the order they were written: layout order
// for fields, which is how a person reads a record.
using Json = nlohmann::ordered_json;

inline constexpr std::string_view kFormatName = "noctavo-document";
inline constexpr int kFormatVersion = 1;
// Measure numbers travel in the 16-bit fields of the region record.
inline constexpr int64_t kMaxMeasures = 32767;
// The entry's note count is not written: it is the length of its list of notes.
inline constexpr std::string_view kNoteCountName = "noteCount";

inline bool fits(const records::FieldDesc& field, size_t recordSize) {
  return size_t(field.offset) + records::fieldTypeSize(field.type) <= recordSize;
}

// "'SOMS' 3/0/0"
inline std::string recordName(const RecordKey& key) {
  return "'" + records::tagToText(key.tag) + "' " + std::to_string(key.key1) + "/" + std::to_string(key.key2) + "/" +
         std::to_string(key.inci);
}

// Which bytes of a record its named fields (and, for entries, its notes) cover.
using Coverage = std::vector<bool>;

inline void coverFields(Coverage& covered, std::span<const records::FieldDesc> fields, size_t base) {
  for (const records::FieldDesc& field : fields) {
    const size_t begin = base + field.offset;
    const size_t end = begin + records::fieldTypeSize(field.type);
    for (size_t i = begin; i < end && i < covered.size(); ++i) covered[i] = true;
  }
}

// An entry's header fields and its first `noteCount` note records.
inline Coverage entryCoverage(size_t noteCount) {
  Coverage covered(records::exentry::kSize, false);
  coverFields(covered, records::exentry::kFields, 0);
  for (size_t n = 0; n < noteCount; ++n)
    coverFields(covered, records::exnote::kFields, records::exentry::noteOffset(int(n)));
  return covered;
}

}  // namespace simhost::document_json
