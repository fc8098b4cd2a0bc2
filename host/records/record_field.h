#pragma once
// Declaring host record layouts once: typed fields at named offsets, plus a table
// of the same fields by name so that documents on disk can name them.
// Records are little-endian byte buffers on every platform the system runs on.
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <type_traits>

namespace records {

static_assert(std::endian::native == std::endian::little, "host records are little-endian");

// A record tag from its four characters, most significant byte first ('SOMS').
constexpr uint32_t makeTag(const char (&text)[5]) {
  return (uint32_t(uint8_t(text[0])) << 24) | (uint32_t(uint8_t(text[1])) << 16) |
         (uint32_t(uint8_t(text[2])) << 8) | uint32_t(uint8_t(text[3]));
}

template <typename T>
struct Field {
  static_assert(std::is_integral_v<T>);
  uint16_t offset;

  T get(const uint8_t* record) const {
    T value;
    std::memcpy(&value, record + offset, sizeof(T));
    return value;
  }
  void set(uint8_t* record, T value) const { std::memcpy(record + offset, &value, sizeof(T)); }
  static constexpr uint16_t size = sizeof(T);
};

enum class FieldType : uint8_t { I8, U8, I16, U16, I32, U32 };

constexpr uint16_t fieldTypeSize(FieldType type) {
  switch (type) {
    case FieldType::I8:
    case FieldType::U8: return 1;
    case FieldType::I16:
    case FieldType::U16: return 2;
    case FieldType::I32:
    case FieldType::U32: return 4;
  }
  return 0;
}

template <typename T>
constexpr FieldType fieldTypeOf() {
  if constexpr (std::is_same_v<T, int8_t>) return FieldType::I8;
  else if constexpr (std::is_same_v<T, uint8_t>) return FieldType::U8;
  else if constexpr (std::is_same_v<T, int16_t>) return FieldType::I16;
  else if constexpr (std::is_same_v<T, uint16_t>) return FieldType::U16;
  else if constexpr (std::is_same_v<T, int32_t>) return FieldType::I32;
  else {
    static_assert(std::is_same_v<T, uint32_t>);
    return FieldType::U32;
  }
}

// One named field of a layout table.
struct FieldDesc {
  std::string_view name;
  uint16_t offset;
  FieldType type;
};

template <typename T>
constexpr FieldDesc describe(std::string_view name, Field<T> field) {
  return FieldDesc{name, field.offset, fieldTypeOf<T>()};
}

// Reads a field of any declared type as a 64-bit value (for tables and files).
int64_t readField(const uint8_t* record, const FieldDesc& field);
// Writes a value into a field; false when it does not fit the field's type.
bool writeField(uint8_t* record, const FieldDesc& field, int64_t value);

}  // namespace records
