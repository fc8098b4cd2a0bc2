#pragma once
// How the newer preference records ('pf..') are made of the older 12-byte other
// records ('ot..', keys -2 and a number) on hosts that only keep the older ones.
// Two kinds of mapping:
//  - a run mapping: the virtual record is `count` consecutive other records;
//  - a field mapping: every field of the virtual record is taken from one or two
//    words of some other record, with a small conversion.
// The rows themselves live in run_mappings_data.cpp and field_mappings_data.cpp.
#include <cstdint>
#include <limits>
#include <span>

#include "host/records/layouts.h"
#include "host/records/record_field.h"

namespace host::compat {

// The values of the virtual record's first key that a mapping serves; for any
// other key the host is asked for the virtual record itself.
struct KeyRange {
  int32_t first;
  int32_t last;
  constexpr bool contains(int32_t key) const { return key >= first && key <= last; }
};
inline constexpr KeyRange kAnyKey{std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
constexpr KeyRange onlyKey(int32_t key) { return {key, key}; }

// Start number of a run of one record that follows the virtual record's key:
// the other record numbered key - 1.
inline constexpr int32_t kNumberIsKeyMinusOne = -1;

struct RunMapping {
  uint32_t tag;     // the virtual record
  uint32_t source;  // the other records
  uint16_t count;
  int32_t start;    // number of the first other record, or kNumberIsKeyMinusOne
  KeyRange keys;

  constexpr RunMapping(const char (&virtualTag)[5], const char (&sourceTag)[5], uint16_t recordCount,
                       int32_t startNumber, KeyRange keyRange = kAnyKey)
      : tag(records::makeTag(virtualTag)), source(records::makeTag(sourceTag)), count(recordCount),
        start(startNumber), keys(keyRange) {}

  int32_t firstNumber(int32_t key1) const { return start == kNumberIsKeyMinusOne ? key1 - 1 : start; }
  uint32_t size() const { return uint32_t(count) * records::other::kSize; }
};

// How a field's value is kept in its source word(s).
enum class Conversion : uint8_t {
  Copy = 0,     // 2 bytes: the word itself
  HighLow = 1,  // 4 bytes: word i is the high half, word i + 1 the low half
  LowHigh = 2,  // 4 bytes: word i is the low half, word i + 1 the high half
  Not = 3,      // 2 bytes: 0 <-> 1, an on/off switch stored the other way round
  LowByte = 4,  // 2 bytes: the word's low byte; its high byte belongs to something else
};

struct FieldDescriptor {
  uint32_t source;  // the other record's tag
  int16_t key1;     // 0 stands for -2, the first key of the older preference records
  int16_t key2;     // the other record's number
  uint16_t offset;  // in the virtual record
  uint8_t word;     // first source word, 0..5
  uint8_t size;     // 2 or 4 bytes
  Conversion conversion;

  constexpr FieldDescriptor(const char (&sourceTag)[5], int16_t sourceKey1, int16_t number, uint16_t fieldOffset,
                            uint8_t sourceWord, uint8_t fieldSize, Conversion how)
      : source(records::makeTag(sourceTag)), key1(sourceKey1), key2(number), offset(fieldOffset),
        word(sourceWord), size(fieldSize), conversion(how) {}

  int32_t sourceKey1() const { return key1 == 0 ? records::other::kKey1 : key1; }
};

struct FieldMapping {
  uint32_t tag;  // the virtual record
  KeyRange keys;
  uint16_t size;  // the virtual record's size: the sum of its fields' sizes
  std::span<const FieldDescriptor> fields;
};

// Every row, in table order.
std::span<const RunMapping> runMappings();
std::span<const FieldMapping> fieldMappings();

// The mapping that serves this virtual record, or null.
const RunMapping* findRunMapping(uint32_t tag, int32_t key1);
const FieldMapping* findFieldMapping(uint32_t tag, int32_t key1);

// Fills the descriptor's field of the virtual record from its source record.
void fillField(const FieldDescriptor& field, const uint8_t* sourceRecord, uint8_t* virtualRecord);
// Writes the field's value back into its source word(s). When the words already
// give that value they are left as they are, so that a value the conversion
// cannot express (a switch word of 5, the high byte beside a low-byte field)
// survives a save that did not change the field.
void storeField(const FieldDescriptor& field, const uint8_t* virtualRecord, uint8_t* sourceRecord);

}  // namespace host::compat
