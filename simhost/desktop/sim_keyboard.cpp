/*
 * Simulates the keyboard. Keys queue with a flag telling synthesised input from user input, and
 * deliverNextKey turns the oldest into a key message. It offers that message to the installed
 * hooks newest first, updates the down-state table and logs the key. Unless a hook swallowed it,
 * the message then goes to the reaction callback for the foreground window. typedKeys reads the
 * log back as key names, while keyName, parseKeyName and parseKeyList convert between strokes and
 * such names.
 */
#include "simhost/desktop/sim_keyboard.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <cstdio>
#include <cstring>
#include <memory>

namespace simhost {

using platform::KeyDirection;
namespace vk = platform::vk;

namespace {

// Keys whose messages carry the extended-key bit when the user types them.
bool isExtendedKey(uint8_t key) {
  // 0x21..0x28 runs from PageUp to Down and 0x2D is Insert, as kKeyNames names them.
  return (key >= 0x21 && key <= 0x28) || key == 0x2D || key == vk::del || key == vk::numLock || key == 0x6F;
}

bool isModifier(uint8_t key) {
  return key == vk::shift || key == vk::control || key == vk::alt || (key >= 0xA0 && key <= 0xA5);
}

struct NamedKey {
  uint8_t key;
  const char* name;
};
constexpr NamedKey kKeyNames[] = {
    {vk::backspace, "Backspace"}, {vk::tab, "Tab"},      {vk::enter, "Enter"},       {vk::escape, "Escape"},
    {vk::space, "Space"},         {0x21, "PageUp"},      {0x22, "PageDown"},         {vk::end, "End"},
    {vk::home, "Home"},           {vk::left, "Left"},    {vk::up, "Up"},             {vk::right, "Right"},
    {vk::down, "Down"},           {0x2D, "Insert"},      {vk::del, "Delete"},        {vk::numLock, "NumLock"},
    {vk::numpadMultiply, "Num*"}, {vk::numpadAdd, "Num+"}, {vk::numpadSubtract, "Num-"}, {0x6F, "Num/"},
    {vk::shift, "Shift"},         {vk::control, "Ctrl"}, {vk::alt, "Alt"},
};

// Printable ASCII on a US layout: unshifted and shifted character of each key.
struct LayoutKey {
  uint8_t key;
  char plain;
  char shifted;
};
constexpr LayoutKey kUsLayout[] = {
    {'0', '0', ')'}, {'1', '1', '!'}, {'2', '2', '@'}, {'3', '3', '#'}, {'4', '4', '$'},
    {'5', '5', '%'}, {'6', '6', '^'}, {'7', '7', '&'}, {'8', '8', '*'}, {'9', '9', '('},
    {0xBA, ';', ':'}, {0xBB, '=', '+'}, {0xBC, ',', '<'}, {0xBD, '-', '_'}, {0xBE, '.', '>'},
    {0xBF, '/', '?'}, {0xC0, '`', '~'}, {0xDB, '[', '{'}, {0xDC, '\\', '|'}, {0xDD, ']', '}'},
    {0xDE, '\'', '"'}, {vk::space, ' ', 0},
};

}  // namespace

// Modifiers come first, in the fixed order Ctrl, Alt, Shift. Ctrl and Shift on 'A' give
// "Ctrl+Shift+A", and a code with no name, such as 0xE5, gives "VK_0xE5".
std::string keyName(uint8_t virtualKey, bool shift, bool ctrl, bool alt) {
  std::string name;
  if (ctrl) name += "Ctrl+";
  if (alt) name += "Alt+";
  if (shift) name += "Shift+";
  if ((virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9')) {
    name += static_cast<char>(virtualKey);
  } else if (virtualKey >= vk::f1 && virtualKey < vk::f1 + 24) {
    name += "F" + std::to_string(virtualKey - vk::f1 + 1);
  } else {
    auto named = std::find_if(std::begin(kKeyNames), std::end(kKeyNames),
                              [&](const NamedKey& k) { return k.key == virtualKey; });
    if (named != std::end(kKeyNames)) {
      name += named->name;
    } else {
      char code[16];
      std::snprintf(code, sizeof code, "VK_0x%02X", virtualKey);
      name += code;
    }
  }
  return name;
}

bool SimKeyboard::isKeyDown(uint8_t virtualKey) { return down_[virtualKey]; }

void SimKeyboard::sendKey(uint8_t virtualKey, KeyDirection direction) { queue(virtualKey, direction, true); }

void SimKeyboard::userKey(uint8_t virtualKey, KeyDirection direction) { queue(virtualKey, direction, false); }

void SimKeyboard::queue(uint8_t virtualKey, KeyDirection direction, bool synthesised) {
  queue_.push_back({virtualKey, direction == KeyDirection::release, synthesised});
}

// Changes the down state without queueing or delivering anything, which alters the repeat bit and
// the modifier flags logged for later keys.
void SimKeyboard::holdKey(uint8_t virtualKey, bool down) { down_[virtualKey] = down; }

std::optional<platform::KeyStroke> SimKeyboard::keyForCharacter(char character) {
  const auto c = static_cast<unsigned char>(character);
  // Lowercase letters map to their uppercase code without Shift, and uppercase ones to the same
  // code with Shift. Characters found neither here nor in the US table give nullopt.
  if (c >= 'a' && c <= 'z') return platform::KeyStroke{static_cast<uint8_t>(c - 0x20)};
  if (c >= 'A' && c <= 'Z') return platform::KeyStroke{static_cast<uint8_t>(c), true};
  for (const LayoutKey& k : kUsLayout) {
    if (k.plain == character) return platform::KeyStroke{k.key};
    if (k.shifted != 0 && k.shifted == character) return platform::KeyStroke{k.key, true};
  }
  return std::nullopt;
}

platform::HookInstall SimKeyboard::installKeyHook(std::function<bool(const platform::KeyMessage&)> handler) {
  // A failure armed in failNextInstall_ is used up by a single install attempt.
  if (failNextInstall_ != 0) {
    const uint32_t error = failNextInstall_;
    failNextInstall_ = 0;
    return {0, error};
  }
  if (!handler) return {0, 87};  // the system's "invalid parameter"
  const platform::HookId id = nextHook_++;
  // The shared_ptr lets the copied chain in deliverNextKey keep a handler alive after
  // removeKeyHook erases its hook mid-walk.
  hooks_.push_back({id, std::make_shared<std::function<bool(const platform::KeyMessage&)>>(std::move(handler))});
  return {id, 0};
}

void SimKeyboard::removeKeyHook(platform::HookId id) {
  std::erase_if(hooks_, [&](const Hook& h) { return h.id == id; });
}

bool SimKeyboard::deliverNextKey() {
  if (queue_.empty()) return false;
  const Queued key = queue_.front();
  queue_.pop_front();

  // keyData follows the Windows key-message layout: repeat count 1, bit 24 for an extended key,
  // bit 30 when the key is already down, bit 31 for a release. A user's first press of Insert
  // (0x2D) gives 1 | 1 << 24.
  platform::KeyMessage message{key.virtualKey, 1};
  if (!key.synthesised && isExtendedKey(key.virtualKey)) message.keyData |= 1u << 24;
  if (down_[key.virtualKey]) message.keyData |= 1u << 30;
  if (key.release) message.keyData |= 1u << 31;

  KeyLogEntry entry;
  entry.virtualKey = key.virtualKey;
  entry.release = key.release;
  entry.synthesised = key.synthesised;
  // Modifier state is read before down_ is updated, so a Shift press is logged without shift and
  // its release is logged with it.
  entry.shift = down_[vk::shift];
  entry.ctrl = down_[vk::control];
  entry.alt = down_[vk::alt];

  // NumLock toggles on every press, even one a hook swallows.
  if (key.virtualKey == vk::numLock && !key.release) numLockOn_ = !numLockOn_;

  // Hooks run newest first; a hook may install or remove hooks, so walk a copy.
  const std::vector<Hook> chain(hooks_.rbegin(), hooks_.rend());
  for (const Hook& hook : chain) {
    // A hook removed by an earlier hook during this walk is skipped, and one installed during the
    // walk waits for the next key.
    const bool stillInstalled =
        std::any_of(hooks_.begin(), hooks_.end(), [&](const Hook& h) { return h.id == hook.id; });
    // The first hook returning true swallows the key, and the older hooks never see it.
    if (stillInstalled && (*hook.handler)(message)) {
      entry.swallowed = true;
      break;
    }
  }
  down_[key.virtualKey] = !key.release;
  if (!entry.swallowed) entry.target = windows_.foregroundWindow();
  log_.push_back(entry);
  if (!entry.swallowed && entry.target != 0 && reaction_) reaction_(entry.target, message);
  return true;
}

// Only presses that reached a window count, modifiers excluded, each named with the modifiers held
// when it was delivered.
std::vector<std::string> SimKeyboard::typedKeys() const {
  std::vector<std::string> out;
  for (const KeyLogEntry& e : log_)
    if (!e.release && !e.swallowed && e.target != 0 && !isModifier(e.virtualKey))
      out.push_back(keyName(e.virtualKey, e.shift, e.ctrl, e.alt));
  return out;
}

}  // namespace simhost

namespace simhost {
namespace {

std::string upperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::optional<uint8_t> parseKey(std::string_view name) {
  const std::string wanted = upperAscii(name);
  // A single letter or digit is its own code, so "F" alone is the F key, not a function key.
  if (wanted.size() == 1 && std::isalnum(static_cast<unsigned char>(wanted[0]))) return static_cast<uint8_t>(wanted[0]);
  // Only F1 to F24 are accepted; "F25" falls through and, matching no name, gives nullopt.
  if (wanted.size() >= 2 && wanted[0] == 'F' && std::all_of(wanted.begin() + 1, wanted.end(), ::isdigit)) {
    const int number = std::stoi(wanted.substr(1));
    if (number >= 1 && number <= 24) return static_cast<uint8_t>(vk::f1 + number - 1);
  }
  // The prefix must be followed by exactly two hex digits, matched case-insensitively, as keyName
  // writes them.
  if (wanted.rfind("VK_0X", 0) == 0 && wanted.size() == 7) {
    const std::string digits = wanted.substr(5);
    if (std::all_of(digits.begin(), digits.end(), ::isxdigit)) return static_cast<uint8_t>(std::stoi(digits, nullptr, 16));
  }
  for (const NamedKey& k : kKeyNames)
    if (upperAscii(k.name) == wanted) return k.key;
  return std::nullopt;
}

}  // namespace

std::optional<platform::KeyStroke> parseKeyName(std::string_view name) {
  platform::KeyStroke stroke;
  while (true) {
    // "Num+" ends in "+": a modifier is only what stands before a "+" that is not the last character.
    const size_t plus = name.find('+');
    if (plus == std::string_view::npos || plus + 1 == name.size()) break;
    const std::string modifier = upperAscii(name.substr(0, plus));
    // Modifiers may come in any order and may repeat. An unknown prefix stops the loop and leaves
    // the whole rest to parseKey, which then fails.
    if (modifier == "SHIFT") stroke.shift = true;
    else if (modifier == "CTRL") stroke.ctrl = true;
    else if (modifier == "ALT") stroke.alt = true;
    else break;
    name.remove_prefix(plus + 1);
  }
  const std::optional<uint8_t> key = parseKey(name);
  if (!key) return std::nullopt;
  stroke.key = *key;
  return stroke;
}

std::vector<platform::KeyStroke> parseKeyList(std::string_view list) {
  std::vector<platform::KeyStroke> strokes;
  size_t start = 0;
  // start <= size lets the text after the last comma count as an item, so an empty list or a
  // trailing comma yields an empty item and throws.
  while (start <= list.size()) {
    size_t comma = list.find(',', start);
    // A comma right after "Num+" or at the start of an item is still a separator;
    // an empty item is an error.
    if (comma == std::string_view::npos) comma = list.size();
    std::string_view item = list.substr(start, comma - start);
    while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
    while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
    const std::optional<platform::KeyStroke> stroke = parseKeyName(item);
    if (!stroke) throw std::invalid_argument("unknown key \"" + std::string(item) + "\"");
    strokes.push_back(*stroke);
    start = comma + 1;
  }
  return strokes;
}

}  // namespace simhost
