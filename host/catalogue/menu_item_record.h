#pragma once
// The 202-byte menu item record that Finale hands to FinaleExtensionEnumerate for
// each plug-in menu item.
#include <cstdint>
#include <string_view>

#include "host/records/record_field.h"

namespace host::catalogue::menu_item_record {

inline constexpr uint16_t kSize = 202;
inline constexpr uint16_t kTextSize = 64;
inline constexpr uint16_t kCaption = 0;      // caption as in the catalogue ("&" and "NV " kept)
inline constexpr uint16_t kName = 64;        // caption without its first "&" and its first "NV "
inline constexpr uint16_t kNameAgain = 128;  // the same text again
inline constexpr records::Field<int16_t> menuFlag{192};
inline constexpr records::Field<int16_t> zero194{194};
// Offset 196 belongs to the host and is never written.
inline constexpr records::Field<int16_t> zero198{198};
inline constexpr records::Field<int16_t> zero200{200};

// Fills the record for one menu item. Each text field receives at most 63 bytes
// and is zero-padded to its end, so the host always finds a terminated text.
// Returns false, writing nothing, when there is no record.
bool fill(uint8_t* record, std::string_view caption, uint8_t menuFlagByte);

}  // namespace host::catalogue::menu_item_record
