// Synthesised keys for Finale arrive in the foreground window with the modifiers
// the keyboard layout needs.
#include <gtest/gtest.h>

#include "framework/kernel/keystrokes.h"
#include "simhost/desktop/sim_desktop.h"

namespace {

TEST(Keystrokes, CharactersAcceleratorsAndKeysArriveWithTheirModifiers) {
  simhost::SimDesktop desktop;
  framework::kernel::Keystrokes keys(desktop.keyboard());
  EXPECT_TRUE(keys.typeCharacter('A'));  // never with Shift
  EXPECT_TRUE(keys.typeCharacter('b'));
  EXPECT_TRUE(keys.typeCharacter('B'));
  EXPECT_TRUE(keys.typeCharacter('!'));
  EXPECT_TRUE(keys.altCharacter('m'));
  EXPECT_TRUE(keys.ctrlCharacter('z'));
  keys.pressKey(platform::vk::enter);
  EXPECT_TRUE(keys.typeText("s2"));
  EXPECT_FALSE(keys.typeCharacter('\xE9')) << "the layout has no key for it";
  desktop.pump();
  EXPECT_EQ(desktop.keyboard().typedKeys(),
            (std::vector<std::string>{"A", "B", "Shift+B", "Shift+1", "Alt+M", "Ctrl+Z", "Enter", "S", "2"}));
  EXPECT_FALSE(desktop.keyboard().isKeyDown(platform::vk::shift));
  EXPECT_FALSE(desktop.keyboard().isKeyDown(platform::vk::alt));
}

}  // namespace
