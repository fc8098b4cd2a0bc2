/*
 * Exercises SimDesktop's simulated keyboard, window system and message loop. Keys sent by a
 * program or typed by the user, and commands posted to windows, wait in queues until pump()
 * delivers them. Key hooks see each key before the window does, newest hook first, and may swallow
 * it. Windows have titles and a foreground window, which decides at delivery time where keys go.
 */
#include <gtest/gtest.h>

#include "simhost/desktop/finale_menu_bar.h"
#include "simhost/desktop/sim_desktop.h"
#include "simhost/system/virtual_clock.h"

namespace {

using platform::KeyDirection;
using platform::KeyMessage;
namespace vk = platform::vk;

// Press then release, as two separate queued messages.
void tap(platform::Keyboard& keyboard, uint8_t key) {
  keyboard.sendKey(key, KeyDirection::press);
  keyboard.sendKey(key, KeyDirection::release);
}

// Modifiers held around a tap are folded into typedKeys as Ctrl+Z and Alt+E, while every message,
// modifiers included, reaches the key reaction: 4 for Ctrl+Z, 4 for Alt+E and 2 for Num+, 10 in
// all, each at the main window.
TEST(SimKeyboard, SynthesisedKeysArriveThroughTheMessageLoopWithTheirModifiers) {
  simhost::SimDesktop desktop;
  platform::Keyboard& keyboard = desktop.keyboard();
  std::vector<platform::WindowHandle> reachedWindows;
  desktop.keyboard().setKeyReaction([&](platform::WindowHandle w, const KeyMessage&) { reachedWindows.push_back(w); });

  keyboard.sendKey(vk::control, KeyDirection::press);
  tap(keyboard, 'Z');
  keyboard.sendKey(vk::control, KeyDirection::release);
  keyboard.sendKey(vk::alt, KeyDirection::press);
  tap(keyboard, 'E');
  keyboard.sendKey(vk::alt, KeyDirection::release);
  tap(keyboard, vk::numpadAdd);
  EXPECT_TRUE(desktop.keyboard().typedKeys().empty()) << "nothing arrives before the host runs its loop";
  EXPECT_FALSE(keyboard.isKeyDown(vk::control));

  desktop.pump();
  EXPECT_EQ(desktop.keyboard().typedKeys(), (std::vector<std::string>{"Ctrl+Z", "Alt+E", "Num+"}));
  EXPECT_EQ(reachedWindows.size(), 10u);
  EXPECT_FALSE(keyboard.isKeyDown(vk::control));
  for (platform::WindowHandle w : reachedWindows) EXPECT_EQ(w, desktop.mainWindow());
}

// The Enter tap is queued while the Print window is in front, but that window is gone by the time
// pump runs, so both keys land on the main window, which is in front again.
TEST(SimKeyboard, KeysGoToTheWindowInFrontWhenTheyAreDelivered) {
  simhost::SimDesktop desktop;
  const platform::WindowHandle print = desktop.windows().createWindow("Print");
  tap(desktop.keyboard(), vk::enter);
  desktop.windows().destroyWindow(print);  // the dialog closes before the loop runs
  tap(desktop.keyboard(), vk::escape);
  desktop.pump();
  for (const simhost::KeyLogEntry& e : desktop.keyboard().log()) EXPECT_EQ(e.target, desktop.mainWindow());
  EXPECT_EQ(desktop.windows().foregroundWindow(), desktop.mainWindow());
}

// Only presses are queued here: the newer hook sees Del (46) and swallows it, so the older hook
// never sees it, and passes A (65) on to the older hook and the window. Once the newer hook is
// removed, Del reaches the older one.
TEST(SimKeyboard, NewestHookRunsFirstAndASwallowedKeyNeverReachesTheWindow) {
  simhost::SimDesktop desktop;
  platform::KeyboardHooks& hooks = desktop.keyboard();
  std::vector<std::string> calls;
  const auto older = hooks.installKeyHook([&](const KeyMessage& m) {
    calls.push_back("older " + std::to_string(m.virtualKey));
    return false;
  });
  const auto newer = hooks.installKeyHook([&](const KeyMessage& m) {
    calls.push_back("newer " + std::to_string(m.virtualKey));
    return m.virtualKey == vk::del;
  });
  ASSERT_NE(older.id, 0);
  ASSERT_NE(newer.id, 0);

  desktop.keyboard().userKey(vk::del, KeyDirection::press);
  desktop.keyboard().userKey('A', KeyDirection::press);
  desktop.pump();
  EXPECT_EQ(calls, (std::vector<std::string>{"newer 46", "newer 65", "older 65"}));
  EXPECT_EQ(desktop.keyboard().typedKeys(), (std::vector<std::string>{"A"}));
  // The log keeps swallowed keys, flagged, even though typedKeys leaves them out.
  EXPECT_TRUE(desktop.keyboard().log()[0].swallowed);

  hooks.removeKeyHook(newer.id);
  calls.clear();
  desktop.keyboard().userKey(vk::del, KeyDirection::press);
  desktop.pump();
  EXPECT_EQ(calls, (std::vector<std::string>{"older 46"}));
}

TEST(SimKeyboard, KeyDataTellsReleasesRepeatsAndTheUsersExtendedKeys) {
  // A hook tells the user's NumLock (extended key) from the one a program types.
  simhost::SimDesktop desktop;
  std::vector<uint32_t> data;
  desktop.keyboard().installKeyHook([&](const KeyMessage& m) {
    data.push_back(m.keyData);
    return false;
  });
  // Four messages in order: user press, user auto-repeat press, user release, program press.
  desktop.keyboard().userKey(vk::numLock, KeyDirection::press);
  desktop.keyboard().userKey(vk::numLock, KeyDirection::press);  // auto-repeat
  desktop.keyboard().userKey(vk::numLock, KeyDirection::release);
  desktop.keyboard().sendKey(vk::numLock, KeyDirection::press);
  desktop.pump();
  ASSERT_EQ(data.size(), 4u);
  // Bit 24 marks the extended key and the top two bits are clear for a fresh press; the repeat has
  // bit 30 set, the release is recognised by isRelease, and the program-sent NumLock lacks bit 24.
  EXPECT_EQ(data[0] & 0x0F000000u, 0x01000000u);
  EXPECT_EQ(data[0] & 0xC0000000u, 0u);
  EXPECT_EQ(data[1] & 0xC0000000u, 0x40000000u);  // was down already
  EXPECT_TRUE((KeyMessage{vk::numLock, data[2]}.isRelease()));
  EXPECT_EQ(data[3] & 0x0F000000u, 0u);
}

TEST(SimKeyboard, AKeyTypedFromAHookGoesAroundAgainAndCanWakeATimer) {
  // The continuation pattern: the plug-in types Num+, its own hook swallows it
  // and starts a 50 ms timer, whose tick sends the plug-in's menu command.
  simhost::SimDesktop desktop;
  simhost::VirtualClock clock;
  std::vector<int32_t> commands;
  desktop.windows().setCommandHandler(desktop.mainWindow(), [&](int32_t id) { commands.push_back(id); });
  platform::TimerId timer = 0;
  // The hook returns true for both press and release of Num+, so typedKeys stays empty, but only
  // the press starts the timer.
  desktop.keyboard().installKeyHook([&](const KeyMessage& m) {
    if (m.virtualKey != vk::numpadAdd) return false;
    if (!m.isRelease())
      timer = clock.startTimer(50, [&] {
        clock.stopTimer(timer);
        desktop.windows().sendCommand(desktop.mainWindow(), 20001);
      });
    return true;
  });
  tap(desktop.keyboard(), vk::numpadAdd);
  desktop.pump();
  EXPECT_TRUE(desktop.keyboard().typedKeys().empty());
  clock.advance(1000, [&] { desktop.pump(); });
  EXPECT_EQ(commands, (std::vector<int32_t>{20001}));
}

// failNextHookInstall affects one installation only: it gives id 0 with the given error code and
// adds no hook, and the following installation succeeds.
TEST(SimKeyboard, FailedHookInstallationReportsTheErrorCode) {
  simhost::SimDesktop desktop;
  desktop.keyboard().failNextHookInstall(1428);
  const auto failed = desktop.keyboard().installKeyHook([](const KeyMessage&) { return false; });
  EXPECT_EQ(failed.id, 0);
  EXPECT_EQ(failed.errorCode, 1428u);
  EXPECT_EQ(desktop.keyboard().hookCount(), 0u);
  EXPECT_NE(desktop.keyboard().installKeyHook([](const KeyMessage&) { return false; }).id, 0);
}

// Letters and digits map to their own key without Shift, upper-case letters and shifted symbols
// such as '&' add Shift to the base key, and a character with no key on the layout gives an empty
// result.
TEST(SimKeyboard, UsLayoutNeedsShiftOnlyForShiftedCharacters) {
  simhost::SimDesktop desktop;
  platform::Keyboard& keyboard = desktop.keyboard();
  using platform::KeyStroke;
  EXPECT_EQ(keyboard.keyForCharacter('a'), (KeyStroke{'A'}));
  EXPECT_EQ(keyboard.keyForCharacter('A'), (KeyStroke{'A', true}));
  EXPECT_EQ(keyboard.keyForCharacter('7'), (KeyStroke{'7'}));
  EXPECT_EQ(keyboard.keyForCharacter('&'), (KeyStroke{'7', true}));
  EXPECT_EQ(keyboard.keyForCharacter('\\'), (KeyStroke{0xDC}));
  EXPECT_EQ(keyboard.keyForCharacter(' '), (KeyStroke{vk::space}));
  EXPECT_FALSE(keyboard.keyForCharacter('\xE4'));  // no ä on a US keyboard
}

// The key is sent before either command is posted, yet both commands are handled first, in posting
// order; pump returns 3 for the two commands and the one key press, and commandLog holds only the
// commands, flagged as posted.
TEST(SimDesktop, PostedCommandsComeBeforeQueuedKeys) {
  simhost::SimDesktop desktop;
  std::vector<std::string> order;
  desktop.windows().setCommandHandler(desktop.mainWindow(),
                                      [&](int32_t id) { order.push_back("command " + std::to_string(id)); });
  desktop.keyboard().setKeyReaction(
      [&](platform::WindowHandle, const KeyMessage& m) { order.push_back("key " + std::to_string(m.virtualKey)); });
  desktop.keyboard().sendKey('X', KeyDirection::press);
  desktop.windows().postCommand(desktop.mainWindow(), 76037);
  desktop.windows().postCommand(desktop.mainWindow(), 76038);
  EXPECT_EQ(desktop.pump(), 3u);
  EXPECT_EQ(order, (std::vector<std::string>{"command 76037", "command 76038", "key 88"}));
  EXPECT_EQ(desktop.windows().commandLog().size(), 2u);
  EXPECT_TRUE(desktop.windows().commandLog()[0].posted);
}

// The handler reposts every command it gets, so the queue never empties; pump must throw
// std::runtime_error rather than loop forever.
TEST(SimDesktop, AWindowThatKeepsPostingToItselfStopsThePumpWithAnError) {
  simhost::SimDesktop desktop;
  desktop.windows().setCommandHandler(desktop.mainWindow(),
                                      [&](int32_t id) { desktop.windows().postCommand(desktop.mainWindow(), id); });
  desktop.windows().postCommand(desktop.mainWindow(), 1);
  EXPECT_THROW(desktop.pump(), std::runtime_error);
}

// The invoke callback reads the Shift state at the moment of each click, so holding and then
// releasing Shift between clicks gives {true, false}.
TEST(SimDesktop, ShiftHeldWhileClickingIsSeenByThePlugin) {
  simhost::SimDesktop desktop;
  simhost::FinaleMenuBar bar(desktop, simhost::MenuLanguage::english, 2010);
  std::vector<bool> shiftSeen;
  const auto ids = bar.addPlugin(
      "",
      [](int16_t position, uint8_t* record) -> int16_t {
        if (position > 0) return 0;
        record[0] = 'X';
        return 1;
      },
      [&](int16_t) { shiftSeen.push_back(desktop.keyboard().isKeyDown(vk::shift)); });
  desktop.keyboard().holdKey(vk::shift, true);
  ASSERT_TRUE(desktop.clickMenuItem(ids[0]));
  desktop.keyboard().holdKey(vk::shift, false);
  ASSERT_TRUE(desktop.clickMenuItem(ids[0]));
  EXPECT_EQ(shiftSeen, (std::vector<bool>{true, false}));
}

// A new window comes to the front; once destroyed, its title reads empty and it can be neither
// brought forward nor posted to.
TEST(SimWindows, TitlesAndForegroundFollowTheWindows) {
  simhost::SimDesktop desktop;
  simhost::SimWindows& windows = desktop.windows();
  platform::WindowSystem& ws = windows;
  windows.setTitle(desktop.mainWindow(), "Finale 2010 - [Sonatina.mus]");
  const auto palette = windows.createWindow("Playback Controls");
  EXPECT_EQ(ws.foregroundWindow(), palette);
  EXPECT_EQ(ws.windowTitle(ws.foregroundWindow()), "Playback Controls");
  ASSERT_TRUE(ws.bringToForeground(desktop.mainWindow()));
  EXPECT_EQ(ws.windowTitle(ws.foregroundWindow()), "Finale 2010 - [Sonatina.mus]");
  ASSERT_TRUE(windows.destroyWindow(palette));
  EXPECT_FALSE(ws.windowExists(palette));
  EXPECT_EQ(ws.windowTitle(palette), "");
  EXPECT_FALSE(ws.bringToForeground(palette));
  EXPECT_FALSE(ws.postCommand(palette, 1));
}

}  // namespace
