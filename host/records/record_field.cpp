/*
 * Reads and writes record fields of any declared width through one 64-bit value, for callers that
 * know a field only by its FieldDesc.
 */
#include "host/records/record_field.h"

#include <limits>

namespace records {

namespace {
template <typename T>
int64_t load(const uint8_t* p) {
  T value;
  // memcpy reads unaligned bytes. The cast sign-extends signed types and zero-extends unsigned
  // ones, so the bytes FF FF read 65535 as U16 and -1 as I16.
  std::memcpy(&value, p, sizeof(T));
  return static_cast<int64_t>(value);
}
template <typename T>
bool store(uint8_t* p, int64_t value) {
  // The range is checked before narrowing. Writing 300 to a U8 or -1 to a U16 returns false and
  // leaves the record untouched.
  if (value < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
      value > static_cast<int64_t>(std::numeric_limits<T>::max()))
    return false;
  const T narrowed = static_cast<T>(value);
  std::memcpy(p, &narrowed, sizeof(T));
  return true;
}
}  // namespace

int64_t readField(const uint8_t* record, const FieldDesc& field) {
  const uint8_t* p = record + field.offset;
  switch (field.type) {
    case FieldType::I8: return load<int8_t>(p);
    case FieldType::U8: return load<uint8_t>(p);
    case FieldType::I16: return load<int16_t>(p);
    case FieldType::U16: return load<uint16_t>(p);
    case FieldType::I32: return load<int32_t>(p);
    case FieldType::U32: return load<uint32_t>(p);
  }
  // Reached only for a type value outside the enumerators.
  return 0;
}

bool writeField(uint8_t* record, const FieldDesc& field, int64_t value) {
  uint8_t* p = record + field.offset;
  switch (field.type) {
    case FieldType::I8: return store<int8_t>(p, value);
    case FieldType::U8: return store<uint8_t>(p, value);
    case FieldType::I16: return store<int16_t>(p, value);
    case FieldType::U16: return store<uint16_t>(p, value);
    case FieldType::I32: return store<int32_t>(p, value);
    case FieldType::U32: return store<uint32_t>(p, value);
  }
  return false;
}

}  // namespace records
