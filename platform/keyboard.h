#pragma once
// Key state and synthesised key presses. Synthesised keys go to the foreground
// window through the host's input queue: they arrive after the caller hands
// control back, and the plug-in's own keyboard hooks see them too.
#include <cstdint>
#include <optional>

namespace platform {

// Virtual key codes the plug-in names.
namespace vk {
inline constexpr uint8_t backspace = 0x08, tab = 0x09, enter = 0x0D, shift = 0x10, control = 0x11,
                         alt = 0x12, escape = 0x1B, space = 0x20, end = 0x23, home = 0x24, left = 0x25,
                         up = 0x26, right = 0x27, down = 0x28, del = 0x2E, f1 = 0x70, f10 = 0x79, f12 = 0x7B,
                         numpadMultiply = 0x6A, numpadAdd = 0x6B, numpadSubtract = 0x6D, numLock = 0x90;
// Letters and digits use their upper-case ASCII code ('A', '7').
}  // namespace vk

enum class KeyDirection { press, release };

// A key with the modifiers that must be held to produce one character.
struct KeyStroke {
  uint8_t key = 0;
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool operator==(const KeyStroke&) const = default;
};

class Keyboard {
 public:
  virtual ~Keyboard();
  // Whether the key is held down now (the high bit of the key state).
  virtual bool isKeyDown(uint8_t virtualKey) = 0;
  // Queues a press or release of the key for the foreground window.
  virtual void sendKey(uint8_t virtualKey, KeyDirection direction) = 0;
  // The key and modifiers the current keyboard layout needs to type `character`
  // (Windows-1252); nothing when the layout cannot type it.
  virtual std::optional<KeyStroke> keyForCharacter(char character) = 0;
};

}  // namespace platform
