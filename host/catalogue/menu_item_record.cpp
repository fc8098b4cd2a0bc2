/*
 * Fills one menu item record in place: the caption as given goes to the first text field, its form
 * from withoutAcceleratorAndPrefix goes to the next two, then come the flag word and three zeroed
 * words.
 */
#include "host/catalogue/menu_item_record.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "host/catalogue/captions.h"

namespace host::catalogue::menu_item_record {
namespace {

void writeText(uint8_t* field, std::string_view text) {
  // A 70-byte caption copies 63 bytes, and the rest of the 64-byte field is zeroed.
  const size_t length = std::min<size_t>(text.size(), kTextSize - 1);
  std::memcpy(field, text.data(), length);
  std::memset(field + length, 0, kTextSize - length);
}

}  // namespace

bool fill(uint8_t* record, std::string_view caption, uint8_t menuFlagByte) {
  if (record == nullptr) return false;
  const std::string name = withoutAcceleratorAndPrefix(caption);
  writeText(record + kCaption, caption);
  writeText(record + kName, name);
  writeText(record + kNameAgain, name);
  menuFlag.set(record, menuFlagByte);
  zero194.set(record, 0);
  zero198.set(record, 0);
  zero200.set(record, 0);
  return true;
}

}  // namespace host::catalogue::menu_item_record
