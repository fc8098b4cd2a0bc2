#pragma once
// Key reassignments (`TAssignment`), their stored hexadecimal form and the key
// names the settings dialog and the assignment editor show and parse.
//
// One record is 15 bytes in this order: key (16 bits), target (32 bits), enabled,
// flags (bit 0 ask for confirmation, bit 1 within Speedy Entry only), action
// (1 = menu command), shift, ctrl, alt, new shift, new ctrl, new alt. Stored, it is
// 30 upper-case hexadecimal digits, two per byte, multi-byte fields least
// significant byte first. A table is "1" or "0" (the keyboard features switch)
// followed by the records.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace keyboard {

struct TAssignment {
  static constexpr size_t kBytes = 15;
  static constexpr size_t kHexDigits = 2 * kBytes;
  static constexpr uint8_t kAskFlag = 1;
  static constexpr uint8_t kSpeedyOnlyFlag = 2;
  static constexpr uint8_t kMenuCommandAction = 1;

  uint16_t key = 0;     // virtual key to remap (144 = NumLock)
  uint32_t target = 0;  // replacement key (low byte) or menu command identifier
  uint8_t enabled = 0;
  uint8_t flags = 0;
  uint8_t action = 0;
  uint8_t shift = 0, ctrl = 0, alt = 0;
  uint8_t newShift = 0, newCtrl = 0, newAlt = 0;

  bool ask() const { return (flags & kAskFlag) != 0; }
  bool speedyOnly() const { return (flags & kSpeedyOnlyFlag) != 0; }
  bool menuCommand() const { return action == kMenuCommandAction; }
  uint8_t replacementKey() const { return static_cast<uint8_t>(target & 0xFF); }
  // A key mapped to itself only adds the confirmation.
  bool sameKey() const { return !menuCommand() && replacementKey() == key; }

  std::array<uint8_t, kBytes> toBytes() const;
  static TAssignment fromBytes(const std::array<uint8_t, kBytes>& bytes);
  friend bool operator==(const TAssignment&, const TAssignment&) = default;
};

// The key reassigned to itself with confirmation, disabled: the default records.
TAssignment confirmationRecord(uint16_t key);
// Delete, Backspace, Home and End, in that order.
std::vector<TAssignment> defaultAssignments();

// 30 upper-case hexadecimal digits.
std::string assignmentHex(const TAssignment& record);
// False when the text is not 30 hexadecimal digits (either case).
bool parseAssignmentHex(std::string_view digits, TAssignment& record);

struct AssignmentTable {
  bool switchOn = true;
  std::vector<TAssignment> records;
  size_t dropped = 0;  // records left out because a digit was not hexadecimal
};

// "1"/"0" then each record's digits.
std::string encodeAssignmentTable(bool switchOn, const std::vector<TAssignment>& records);
// An empty text gives the default records and the switch on. Otherwise every
// whole group of 30 digits after the first character is a record; a trailing part
// group is ignored and a group with a digit that is not hexadecimal is dropped.
AssignmentTable decodeAssignmentTable(std::string_view stored);

// ---- key names
struct KeyNameEntry {
  uint16_t code;
  const char* name;
};
// The 33 names of the hotkey boxes, in the order they are listed.
const std::array<KeyNameEntry, 33>& keyNameTable();
// Empty for 0; digits and letters as themselves; a table name; else "#" + code.
std::string keyName(uint16_t code);
// Empty → 0; "#" and up to three digits → that number; a table name (any case);
// a single other character → its character code; anything else → 0.
uint16_t keyCodeOfName(std::string_view name);
// "Shift-", "Ctrl-", "Alt-" for the modifiers held, in that order.
std::string modifierPrefix(bool shift, bool ctrl, bool alt);

}  // namespace keyboard
