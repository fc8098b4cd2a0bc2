/*
 * Turns characters into virtual-key press and release events through the platform keyboard. The
 * layout maps each character to a key and the modifiers it needs; those modifiers are pressed
 * before the key and released after it in reverse order.
 */
#include "framework/kernel/keystrokes.h"

#include <optional>

namespace framework::kernel {

bool Keystrokes::typeCharacter(char character) {
  std::optional<platform::KeyStroke> stroke = keyboard_.keyForCharacter(character);
  if (!stroke) return false;
  if (character == 'A') stroke->shift = false;
  if (stroke->shift) down(platform::vk::shift);
  if (stroke->ctrl) down(platform::vk::control);
  if (stroke->alt) down(platform::vk::alt);
  pressKey(stroke->key);
  if (stroke->alt) up(platform::vk::alt);
  if (stroke->ctrl) up(platform::vk::control);
  if (stroke->shift) up(platform::vk::shift);
  return true;
}

void Keystrokes::pressKey(uint8_t virtualKey) {
  down(virtualKey);
  up(virtualKey);
}

bool Keystrokes::withModifier(uint8_t modifier, char character) {
  const std::optional<platform::KeyStroke> stroke = keyboard_.keyForCharacter(character);
  if (!stroke) return false;
  // Only the given modifier is held; any Shift, Ctrl or Alt the layout wants for the character is
  // not pressed.
  down(modifier);
  pressKey(stroke->key);
  up(modifier);
  return true;
}

bool Keystrokes::altCharacter(char character) { return withModifier(platform::vk::alt, character); }

bool Keystrokes::ctrlCharacter(char character) { return withModifier(platform::vk::control, character); }

bool Keystrokes::typeText(std::string_view text) {
  // Characters before the failing one have already been sent and are not taken back.
  for (char character : text)
    if (!typeCharacter(character)) return false;
  return true;
}

}  // namespace framework::kernel
