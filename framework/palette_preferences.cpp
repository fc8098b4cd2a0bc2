/*
 * Reads and builds the palette preference record, a byte array of little-endian 16-bit slots.
 * fromRecord turns four slots into three flags and an opacity, and defaultRecord writes a record
 * holding the defaults.
 */
#include "framework/form_context.h"

namespace framework {
namespace {

constexpr size_t kSizeSlot = 0;
constexpr size_t kInactivateSlot = 4;
constexpr size_t kCollapseSlot = 5;
constexpr size_t kTranslucencySlot = 6;
constexpr size_t kOpacitySlot = 7;

int16_t slot(const PalettePreferenceRecord& record, size_t index) {
  // Slot n is byte 2n (low) and byte 2n+1 (high), so bytes 0x2C, 0x01 read as 300.
  return int16_t(uint16_t(record[2 * index]) | uint16_t(record[2 * index + 1]) << 8);
}

void setSlot(PalettePreferenceRecord& record, size_t index, int16_t value) {
  record[2 * index] = uint8_t(uint16_t(value) & 0xFF);
  record[2 * index + 1] = uint8_t(uint16_t(value) >> 8);
}

}  // namespace

PalettePreferences PalettePreferences::fromRecord(const PalettePreferenceRecord& record) {
  PalettePreferences preferences;
  // Any nonzero slot counts as on.
  preferences.inactivate = slot(record, kInactivateSlot) != 0;
  preferences.collapse = slot(record, kCollapseSlot) != 0;
  preferences.translucent = slot(record, kTranslucencySlot) != 0;
  preferences.opacityPercent = slot(record, kOpacitySlot);
  return preferences;
}

PalettePreferenceRecord PalettePreferences::defaultRecord() {
  PalettePreferenceRecord record{};
  // Slot 0 holds the record's own byte count, and slot 4 (inactivate) stays 0 from the zeroed
  // record.
  setSlot(record, kSizeSlot, int16_t(record.size()));
  setSlot(record, kCollapseSlot, 1);
  setSlot(record, kTranslucencySlot, 0);
  setSlot(record, kOpacitySlot, 60);
  return record;
}

}  // namespace framework
