/*
 * Converts assignment records to and from their byte and hexadecimal forms and builds the default
 * records. It packs records into a stored table text and parses that text back. It also translates
 * between key codes and the names the dialogs show, using one shared name table. Parsing skips
 * malformed groups and never reads past the text.
 */
#include "keyboard/key_assignments.h"

#include <cctype>

namespace keyboard {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Returns -1 for a character that is not a hex digit. Both cases are accepted, though
// assignmentHex writes only upper case.
int hexValue(char digit) {
  if (digit >= '0' && digit <= '9') return digit - '0';
  if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
  if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
  return -1;
}

std::string upper(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return result;
}

}  // namespace

// Multi-byte fields go low byte first, so key 0x1234 gives bytes 34 12 and hex text starting
// "3412". fromBytes reverses this exactly.
std::array<uint8_t, TAssignment::kBytes> TAssignment::toBytes() const {
  return {static_cast<uint8_t>(key & 0xFF),
          static_cast<uint8_t>(key >> 8),
          static_cast<uint8_t>(target & 0xFF),
          static_cast<uint8_t>((target >> 8) & 0xFF),
          static_cast<uint8_t>((target >> 16) & 0xFF),
          static_cast<uint8_t>((target >> 24) & 0xFF),
          enabled,
          flags,
          action,
          shift,
          ctrl,
          alt,
          newShift,
          newCtrl,
          newAlt};
}

TAssignment TAssignment::fromBytes(const std::array<uint8_t, kBytes>& b) {
  TAssignment record;
  record.key = static_cast<uint16_t>(b[0] | (b[1] << 8));
  record.target = uint32_t(b[2]) | (uint32_t(b[3]) << 8) | (uint32_t(b[4]) << 16) | (uint32_t(b[5]) << 24);
  record.enabled = b[6];
  record.flags = b[7];
  record.action = b[8];
  record.shift = b[9];
  record.ctrl = b[10];
  record.alt = b[11];
  record.newShift = b[12];
  record.newCtrl = b[13];
  record.newAlt = b[14];
  return record;
}

TAssignment confirmationRecord(uint16_t key) {
  TAssignment record;
  record.key = key;
  // Setting target equal to key is what makes sameKey true for these records.
  record.target = key;
  record.flags = TAssignment::kAskFlag;
  return record;
}

std::vector<TAssignment> defaultAssignments() {
  return {confirmationRecord(46), confirmationRecord(8), confirmationRecord(36), confirmationRecord(35)};
}

std::string assignmentHex(const TAssignment& record) {
  std::string text;
  text.reserve(TAssignment::kHexDigits);
  for (uint8_t byte : record.toBytes()) {
    // High nibble first, so 0x2E gives "2E".
    text += kHexDigits[byte >> 4];
    text += kHexDigits[byte & 0x0F];
  }
  return text;
}

bool parseAssignmentHex(std::string_view digits, TAssignment& record) {
  // The length check keeps the reads at 2*i+1 in bounds.
  if (digits.size() != TAssignment::kHexDigits) return false;
  std::array<uint8_t, TAssignment::kBytes> bytes{};
  for (size_t i = 0; i < bytes.size(); ++i) {
    const int high = hexValue(digits[2 * i]);
    const int low = hexValue(digits[2 * i + 1]);
    if (high < 0 || low < 0) return false;
    bytes[i] = static_cast<uint8_t>(high * 16 + low);
  }
  record = TAssignment::fromBytes(bytes);
  return true;
}

std::string encodeAssignmentTable(bool switchOn, const std::vector<TAssignment>& records) {
  std::string text = switchOn ? "1" : "0";
  for (const TAssignment& record : records) text += assignmentHex(record);
  return text;
}

AssignmentTable decodeAssignmentTable(std::string_view stored) {
  AssignmentTable table;
  if (stored.empty()) {
    table.records = defaultAssignments();
    return table;
  }
  // Any first character other than '1' turns the switch off.
  table.switchOn = stored[0] == '1';
  // Only whole records: a stored text cut short never makes us read past its end.
  const size_t count = (stored.size() - 1) / TAssignment::kHexDigits;
  for (size_t k = 0; k < count; ++k) {
    TAssignment record;
    if (parseAssignmentHex(stored.substr(1 + k * TAssignment::kHexDigits, TAssignment::kHexDigits), record))
      table.records.push_back(record);
    else
      ++table.dropped;
  }
  return table;
}

const std::array<KeyNameEntry, 33>& keyNameTable() {
  static const std::array<KeyNameEntry, 33> table{{
      {0, "(none)"}, {9, "TAB"},      {220, "CARET"},   {110, "NUM ."},  {33, "PREV"},    {34, "NEXT"},
      {35, "END"},   {36, "HOME"},    {37, "LEFT"},     {38, "UP"},      {39, "RIGHT"},   {40, "DOWN"},
      {42, "PRINT"}, {45, "INS"},     {46, "DEL"},      {106, "GRAY *"}, {107, "GRAY +"}, {109, "GRAY -"},
      {111, "GRAY /"}, {145, "SCROLL"}, {8, "BACKSP"},  {112, "F1"},     {113, "F2"},     {114, "F3"},
      {115, "F4"},   {116, "F5"},     {117, "F6"},      {118, "F7"},     {119, "F8"},     {120, "F9"},
      {121, "F10"},  {122, "F11"},    {123, "F12"},
  }};
  return table;
}

std::string keyName(uint16_t code) {
  if (code == 0) return {};
  // Letters and digits are their own codes, so 65 gives "A". A code outside these ranges and the
  // table, such as 300, gives "#300".
  if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z')) return std::string(1, static_cast<char>(code));
  for (const KeyNameEntry& entry : keyNameTable())
    if (entry.code == code) return entry.name;
  return "#" + std::to_string(code);
}

uint16_t keyCodeOfName(std::string_view name) {
  if (name.empty()) return 0;
  if (name[0] == '#') {
    uint16_t number = 0;
    // At most three digits are read, stopping at the first non-digit, so "#1234" gives 123 and "#"
    // alone gives 0.
    for (size_t i = 1; i < name.size() && i <= 3 && std::isdigit(static_cast<unsigned char>(name[i])); ++i)
      number = static_cast<uint16_t>(number * 10 + (name[i] - '0'));
    return number;
  }
  const std::string wanted = upper(name);
  for (const KeyNameEntry& entry : keyNameTable())
    if (wanted == entry.name) return entry.code;
  // This runs after upper-casing, so "a" gives 65, the code of 'A'.
  if (wanted.size() == 1) return static_cast<uint8_t>(wanted[0]);
  return 0;
}

std::string modifierPrefix(bool shift, bool ctrl, bool alt) {
  std::string prefix;
  if (shift) prefix += "Shift-";
  if (ctrl) prefix += "Ctrl-";
  if (alt) prefix += "Alt-";
  return prefix;
}

}  // namespace keyboard
