#pragma once
// Synthesised key presses for bodies that drive Finale's own menus and dialogs.
// They go to the foreground window through the host's input queue and arrive
// after the body hands control back.
#include <cstdint>
#include <string_view>

#include "platform/keyboard.h"

namespace framework::kernel {

class Keystrokes {
 public:
  explicit Keystrokes(platform::Keyboard& keyboard) : keyboard_(keyboard) {}

  // Types one character, holding Shift, Ctrl or Alt as the keyboard layout needs.
  // "A" is always typed without Shift: the letter keys of Finale's tools are named
  // in capitals but are plain keys. False when the layout cannot type it.
  bool typeCharacter(char character);
  // Presses and releases a virtual key.
  void pressKey(uint8_t virtualKey);
  // Alt plus a character: a host menu accelerator. False when the layout has no key for it.
  bool altCharacter(char character);
  // Ctrl plus a character. False when the layout has no key for it.
  bool ctrlCharacter(char character);
  // Types a text character by character; false at the first character the layout cannot type.
  bool typeText(std::string_view text);

 private:
  bool withModifier(uint8_t modifier, char character);
  void down(uint8_t key) { keyboard_.sendKey(key, platform::KeyDirection::press); }
  void up(uint8_t key) { keyboard_.sendKey(key, platform::KeyDirection::release); }

  platform::Keyboard& keyboard_;
};

}  // namespace framework::kernel
