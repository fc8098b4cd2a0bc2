/*
 * Converts between virtual preference records and the words of 12-byte other records. fillField
 * reads a field's value out of its source words, and storeField writes it back. Both use
 * convertFromSource, so a store can first check whether the words already give the value. The find
 * functions return the first table row whose tag matches and whose key range holds key1.
 */
#include "host/compat/record_mappings.h"

#include <cstring>

namespace host::compat {

namespace {

uint16_t readWord(const uint8_t* record, int index) {
  // Words are read as signed 16-bit and reinterpreted as unsigned, so 0xFFFF stays 0xFFFF.
  return static_cast<uint16_t>(records::other::word(index).get(record));
}

void writeWord(uint8_t* record, int index, uint16_t value) {
  records::other::word(index).set(record, static_cast<int16_t>(value));
}

// The field's bytes as its conversion makes them from the source words.
void convertFromSource(const FieldDescriptor& field, const uint8_t* source, uint8_t* out) {
  const uint16_t first = readWord(source, field.word);
  switch (field.conversion) {
    case Conversion::Copy: records::Field<uint16_t>{0}.set(out, first); return;
    // Any nonzero word, for example 5, reads as 0; only 0 reads as 1.
    case Conversion::Not: records::Field<uint16_t>{0}.set(out, first == 0 ? 1 : 0); return;
    case Conversion::LowByte: records::Field<uint16_t>{0}.set(out, first & 0x00FF); return;
    case Conversion::HighLow:
    case Conversion::LowHigh: {
      const uint16_t second = readWord(source, field.word + 1);
      const bool highFirst = field.conversion == Conversion::HighLow;
      const uint32_t high = highFirst ? first : second;
      const uint32_t low = highFirst ? second : first;
      // With HighLow, words 0x0001 then 0x0002 give 0x00010002; LowHigh on the same words gives
      // 0x00020001.
      records::Field<uint32_t>{0}.set(out, (high << 16) | low);
      return;
    }
  }
}

}  // namespace

const RunMapping* findRunMapping(uint32_t tag, int32_t key1) {
  for (const RunMapping& mapping : runMappings())
    if (mapping.tag == tag && mapping.keys.contains(key1)) return &mapping;
  return nullptr;
}

const FieldMapping* findFieldMapping(uint32_t tag, int32_t key1) {
  for (const FieldMapping& mapping : fieldMappings())
    if (mapping.tag == tag && mapping.keys.contains(key1)) return &mapping;
  return nullptr;
}

void fillField(const FieldDescriptor& field, const uint8_t* sourceRecord, uint8_t* virtualRecord) {
  convertFromSource(field, sourceRecord, virtualRecord + field.offset);
}

void storeField(const FieldDescriptor& field, const uint8_t* virtualRecord, uint8_t* sourceRecord) {
  const uint8_t* value = virtualRecord + field.offset;
  // Four bytes hold the largest field, and a 2-byte field compares only its first two.
  uint8_t current[4] = {};
  convertFromSource(field, sourceRecord, current);
  if (std::memcmp(current, value, field.size) == 0) return;

  switch (field.conversion) {
    case Conversion::Copy: writeWord(sourceRecord, field.word, records::Field<uint16_t>{0}.get(value)); return;
    case Conversion::Not:
      writeWord(sourceRecord, field.word, records::Field<uint16_t>{0}.get(value) == 0 ? 1 : 0);
      return;
    case Conversion::LowByte: {
      // The high byte is kept: word 0x1234 with value 0x0056 becomes 0x1256.
      const uint16_t kept = readWord(sourceRecord, field.word) & 0xFF00;
      writeWord(sourceRecord, field.word, kept | (records::Field<uint16_t>{0}.get(value) & 0x00FF));
      return;
    }
    case Conversion::HighLow:
    case Conversion::LowHigh: {
      const uint32_t whole = records::Field<uint32_t>{0}.get(value);
      const uint16_t high = uint16_t(whole >> 16);
      const uint16_t low = uint16_t(whole & 0xFFFF);
      const bool highFirst = field.conversion == Conversion::HighLow;
      // Both words are rewritten even when only one half changed.
      writeWord(sourceRecord, field.word, highFirst ? high : low);
      writeWord(sourceRecord, field.word + 1, highFirst ? low : high);
      return;
    }
  }
}

}  // namespace host::compat
