// The main keyboard handler inside the replacement Finale: the plug-in is
// started, its hook installed, and the user types keys. What reached Finale,
// what was swallowed, the command queued with its amount, the commands posted or
// sent to Finale's main window, and a shortcut's run as one undo block.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/catalogue/catalogue.h"
#include "host/plugin/keyboard_features.h"
#include "keyboard/key_handler.h"
#include "simhost/document/document_builder.h"
#include "tests/commands/menu_session.h"

namespace {

using menu_test::MenuSession;
using platform::KeyStroke;
using simhost::DocumentBuilder;
using simhost::kQuarter;
using simhost::testing::region;
namespace vk = platform::vk;

// Key in the simulated settings store under which the keyboard settings are kept as text; the init
// test writes to it.
constexpr const char* kKey = "Software\\OSTRALIN";
constexpr uint32_t kEditUndo = 1101;  // Finale's Edit > Undo in the replacement host

// Two charted measures of four quarters: every spacing command has work here.
simhost::Document chartedScore() {
  // Both measures get four quarter notes, a set width, beat-chart positioning and a beat chart, so
  // every spacing command has positions to change.
  DocumentBuilder b;
  b.staff(1, "Flute").measures(2);
  for (int32_t m = 1; m <= 2; ++m) {
    b.voice(1, m).note(kQuarter, 0).note(kQuarter, 2).note(kQuarter, 4).note(kQuarter, 2);
    b.measureWidth(m, 244).positioning(m, simhost::kBeatChartPositioning);
    b.beatChart(m, {{0, 20}, {1024, 70}, {2048, 120}, {3072, 170}}, 220);
  }
  return b.build();
}

// A name that fails to parse fails the current test and returns an empty stroke, so the test can
// still go on.
KeyStroke stroke(const char* name) {
  const std::optional<KeyStroke> parsed = simhost::parseKeyName(name);
  EXPECT_TRUE(parsed) << name;
  return parsed.value_or(KeyStroke{});
}

class KeyboardInFinale : public ::testing::Test {
 protected:
  // The log is cleared once the session has started, so each test sees only the keys it types.
  KeyboardInFinale() : session_(2009, chartedScore()) { keyboard().clearLog(); }

  // Goes through the simulated desktop like a user's key press, so the installed hook sees it
  // before any window does.
  void type(const char* name) { desktop().userStroke(stroke(name)); }
  // Presses that reached one of Finale's windows, in the host's names.
  std::vector<std::string> reachedFinale() { return keyboard().typedKeys(); }
  std::vector<simhost::CommandLogEntry> commands() { return desktop().windows().commandLog(); }
  // Applies settings as if the settings dialog had stored them.
  void store(const keyboard::KeyboardSettings& settings) {
    // Writes the settings where the dialog would and then makes the keyboard features reload them;
    // a failed store stops the test.
    ASSERT_TRUE(keyboard::storeKeyboardSettings(session_.finale.settingsInUse(), 2009, settings));
    features().loadSettings();
  }
  host::plugin::PluginKeyboard& features() { return *session_.finale.assembly().keyboard(); }
  host::plugin::PluginState& state() { return session_.finale.plugin().state(); }
  // Command id of the plug-in's first menu item, which the posted commands are compared against.
  int32_t firstItemId() { return state().menuCommandIds[0]; }

  simhost::SimDesktop& desktop() { return session_.finale.desktop(); }
  simhost::SimKeyboard& keyboard() { return desktop().keyboard(); }

  MenuSession session_;
};

struct ShortcutCase {
  const char* name;
  // Key chord, in the parser's key names.
  const char* keys;
  bool addSpaceOption;  // program option 3
  // Command the shortcut must queue.
  int32_t code;
  // Pairs of hotkey-value slot and the value the shortcut is expected to leave in it.
  std::vector<std::pair<int, int32_t>> slots;
};

// Program options at their defaults: spacing step 20, expression step 15.
const ShortcutCase kShortcuts[] = {
    {"ShiftPlusExpands", "Shift+Num+", false, 118, {{0, 20}}},
    {"ShiftMinusCompresses", "Shift+Num-", false, 119, {{0, 20}}},
    {"CtrlChoiceOffWithCtrlAddsSpace", "Ctrl+Shift+Num+", false, 104, {{0, 20}, {2, 2}}},
    {"CtrlChoiceOnWithCtrlExpands", "Ctrl+Shift+Num+", true, 118, {{0, 20}}},
    {"CtrlChoiceOnWithoutCtrlAddsSpace", "Shift+Num-", true, 104, {{0, -20}, {2, 2}}},
    {"AltAddsAfterTheSelection", "Alt+Shift+Num+", false, 104, {{0, 20}, {2, 1}}},
    {"AltCtrlAddsAtTheBeginning", "Ctrl+Alt+Shift+Num-", false, 104, {{0, -20}, {2, 0}}},
    {"AltPlusMovesDynamicsUp", "Alt+Num+", false, 129, {{4, 15}}},
    {"AltMinusMovesDynamicsDown", "Alt+Num-", false, 129, {{4, -15}}},
    {"AltTimesRealigns", "Alt+Num*", false, 129, {{4, 0}}},
    {"AltDownCrossesDown", "Alt+Down", false, 185, {{0, 1}}},
    {"AltUpCrossesUp", "Alt+Up", false, 185, {{0, 0}}},
};

// Option 3 swaps which chord adds space. With it off, Ctrl+Shift+Num+ queues 104; with it on, that
// same chord queues 118, and Shift+Num- queues 104 with -20.
class Shortcuts : public KeyboardInFinale, public ::testing::WithParamInterface<ShortcutCase> {};

TEST_P(Shortcuts, PrepareTheirCommandAndPostTheFirstItem) {
  const ShortcutCase& c = GetParam();
  ASSERT_TRUE(session_.host().select(region(1, 1, 1, 2)));
  options::OptionValues program = state().programOptions.values();
  // The option is set before typing, so the handler reads the new value when the key arrives.
  program[3].value = c.addSpaceOption ? 1 : 0;
  state().programOptions = options::ProgramOptions(program);

  type(c.keys);
  EXPECT_EQ(reachedFinale(), std::vector<std::string>{}) << "the shortcut key is swallowed";
  // Only the listed slots are checked; the other slots may hold anything.
  for (const auto& [slot, value] : c.slots) EXPECT_EQ(state().hotkeyValues[size_t(slot)].value, value) << slot;
  // The first item's command was posted; Finale invoked the plug-in, which ran the queued code.
  ASSERT_FALSE(commands().empty());
  // The entry names the main window and the first item's id with true as its third field; the
  // browser hotkey and timer tests below expect false there.
  EXPECT_EQ(commands().front(), (simhost::CommandLogEntry{desktop().mainWindow(), firstItemId(), true}));
  EXPECT_EQ(state().queuedCommand, 0) << "the invocation took the queued command";
  ASSERT_FALSE(session_.finale.finale().invocations().empty());
  EXPECT_EQ(session_.finale.finale().invocations().back().position, 0);
  // The check on options dialogs applies only to commands this session has built.
  if (session_.finale.commandBuilt(c.code)) {
    EXPECT_EQ(session_.optionsDialogsShown(), 0) << "a shortcut runs with its stored options";
  }
}

// Names each instance after its case, so a failure names the shortcut.
INSTANTIATE_TEST_SUITE_P(Keys, Shortcuts, ::testing::ValuesIn(kShortcuts),
                         [](const ::testing::TestParamInfo<ShortcutCase>& info) { return std::string(info.param.name); });

TEST_F(KeyboardInFinale, AShortcutRunIsOneUndoBlockThatCtrlZTakesBack) {
  ASSERT_TRUE(session_.host().select(region(1, 1, 1, 2)));
  const simhost::Document before = session_.document();
  type("Shift+Num+");
  // The run opens exactly one edit block, named after the command, and leaves that one entry in
  // the undo history.
  EXPECT_EQ(session_.editBlocksOpened(), std::vector<std::string>{"NV Expand Spacing"});
  EXPECT_EQ(session_.host().undoHistory(), std::vector<std::string>{"NV Expand Spacing"});
  EXPECT_FALSE(session_.document() == before);
  const simhost::Document after = session_.document();

  // Ctrl+Z passes through to the host, which takes the whole run back at once; Ctrl+Y then
  // restores the exact document left by the shortcut.
  type("Ctrl+Z");
  EXPECT_EQ(reachedFinale(), std::vector<std::string>{"Ctrl+Z"});
  EXPECT_TRUE(session_.document() == before);
  type("Ctrl+Y");
  EXPECT_TRUE(session_.document() == after);
}

TEST_F(KeyboardInFinale, ShortcutsNeedASelectionAndTheSwitch) {
  session_.host().clearSelection();
  type("Shift+Num+");
  // With no selection the shortcut is not swallowed.
  EXPECT_EQ(reachedFinale(), std::vector<std::string>{"Shift+Num+"});

  ASSERT_TRUE(session_.host().select(region(1, 1, 1, 2)));
  keyboard::KeyboardSettings off = features().settings();
  off.featuresOn = false;
  // With featuresOn cleared, the shortcut passes even with a selection, and nothing is posted.
  store(off);
  keyboard().clearLog();
  type("Shift+Num+");
  EXPECT_EQ(reachedFinale(), std::vector<std::string>{"Shift+Num+"});
  EXPECT_TRUE(commands().empty());
}

TEST_F(KeyboardInFinale, OnlyFinaleAndItsPalettesAreWatched) {
  ASSERT_TRUE(session_.host().select(region(1, 1, 1, 2)));
  // With an unrelated window created, the shortcut is typed through and nothing is posted.
  const platform::WindowHandle other = desktop().windows().createWindow("Untitled - Notepad");
  type("Shift+Num+");
  EXPECT_EQ(reachedFinale(), std::vector<std::string>{"Shift+Num+"});
  EXPECT_TRUE(commands().empty());
  desktop().windows().destroyWindow(other);

  keyboard().clearLog();
  // A palette window counts as the host's own, so the shortcut is swallowed and a command posted.
  desktop().windows().createWindow("Main Tool Palette");
  type("Shift+Num+");
  EXPECT_EQ(reachedFinale(), std::vector<std::string>{});
  EXPECT_FALSE(commands().empty());
}

TEST_F(KeyboardInFinale, FunctionKeysLeaveThePlaybackControlsForTheScore) {
  const platform::WindowHandle controls = desktop().windows().createWindow("Playback Controls");
  type("F5");
  // The first log entry is the swallowed press and the second targets the main window, which also
  // ends up in the foreground.
  ASSERT_EQ(keyboard().log().size(), 4u);
  EXPECT_TRUE(keyboard().log()[0].swallowed);
  EXPECT_EQ(keyboard().log()[1].target, desktop().mainWindow());
  EXPECT_EQ(reachedFinale(), std::vector<std::string>{"F5"});
  EXPECT_EQ(desktop().windows().foregroundWindow(), desktop().mainWindow());
  // Other keys stay with the controls.
  keyboard().clearLog();
  desktop().windows().bringToForeground(controls);
  // Space is not redirected: its first log entry targets the controls.
  type("Space");
  ASSERT_FALSE(keyboard().log().empty());
  EXPECT_EQ(keyboard().log()[0].target, controls);
}

TEST_F(KeyboardInFinale, TheBrowserHotkeyInvokesTheFirstItem) {
  // Tab alone is the default browser hotkey: it is swallowed, and one entry with the first item's
  // id is logged for the main window.
  type("Tab");
  EXPECT_EQ(reachedFinale(), std::vector<std::string>{});
  ASSERT_EQ(commands().size(), 1u);
  EXPECT_EQ(commands()[0], (simhost::CommandLogEntry{desktop().mainWindow(), firstItemId(), false}));
  // With Shift it is another key.
  keyboard().clearLog();
  type("Shift+Tab");
  EXPECT_EQ(reachedFinale(), std::vector<std::string>{"Shift+Tab"});

  // Once Ctrl+F1 is the hotkey, Tab passes through and only Ctrl+F1 produces a command.
  keyboard::KeyboardSettings ctrlF1 = features().settings();
  ctrlF1.hotkey = vk::f1;
  ctrlF1.hotkeyCtrl = true;
  store(ctrlF1);
  // Both logs are cleared, so only the two presses below are counted.
  desktop().windows().clearCommandLog();
  keyboard().clearLog();
  type("Tab");
  type("Ctrl+F1");
  EXPECT_EQ(reachedFinale(), std::vector<std::string>{"Tab"});
  EXPECT_EQ(commands().size(), 1u);
}

// Builds an enabled assignment from key to target with the given flags; every other field keeps
// TAssignment's defaults.
keyboard::TAssignment record(uint16_t key, uint32_t target, uint8_t flags = 0) {
  keyboard::TAssignment r;
  r.key = key;
  r.target = target;
  r.enabled = 1;
  r.flags = flags;
  return r;
}

TEST_F(KeyboardInFinale, TheDefaultConfirmationRecordsAskOnlyWhenEnabled) {
  // As the defaults stand, Delete passes without any dialog.
  type("Delete");
  EXPECT_EQ(reachedFinale(), std::vector<std::string>{"Delete"});
  EXPECT_TRUE(session_.finale.ui().transcript().empty());

  keyboard::KeyboardSettings settings = features().settings();
  settings.assignments[0].enabled = 1;  // Delete, ask
  store(settings);
  for (const bool ok : {true, false}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    keyboard().clearLog();
    session_.finale.ui().clearTranscript();
    // The scripted answer clicks OK or Cancel; OK lets Delete through, and Cancel swallows it.
    session_.finale.ui().answer("Noctavo Confirmation Request",
                                {simhost::UserAction::click(ok ? "OkBtn" : "CancelBtn")});
    type("Delete");
    ASSERT_EQ(session_.finale.ui().transcript().size(), 1u);
    const simhost::ShownDialog& box = session_.finale.ui().transcript()[0];
    EXPECT_EQ(box.caption, "Noctavo Confirmation Request");
    ASSERT_FALSE(box.texts.empty());
    EXPECT_EQ(box.texts[0],
              "Please confirm the following key: DEL. To disable this confirmation request, see the Options dialog "
              "of Noctavo.");
    EXPECT_EQ(reachedFinale(), ok ? std::vector<std::string>{"Delete"} : std::vector<std::string>{});
  }
}

TEST_F(KeyboardInFinale, ReplacementKeysAreTypedWithTheirModifiersAndNotRemappedAgain) {
  keyboard::KeyboardSettings settings = features().settings();
  // F2 becomes Ctrl+Z, A and B swap, and only Shift+Q becomes W; plain Q has no record.
  keyboard::TAssignment f2 = record(vk::f1 + 1, 'Z');
  f2.newCtrl = 1;
  keyboard::TAssignment aToB = record('A', 'B');
  keyboard::TAssignment bToA = record('B', 'A');
  keyboard::TAssignment shiftQ = record('Q', 'W');
  shiftQ.shift = 1;
  settings.assignments = {f2, aToB, bToA, shiftQ};
  store(settings);

  ASSERT_TRUE(session_.host().select(region(1, 1, 1, 2)));
  // One shortcut run gives the replaced Ctrl+Z something to undo.
  type("Shift+Num+");  // something to undo
  ASSERT_EQ(session_.host().undoHistory().size(), 1u);
  keyboard().clearLog();
  type("F2");
  type("A");
  type("B");
  type("Q");
  type("Shift+Q");
  // A replacement key is not looked up again, so A arrives as B and not back as A.
  EXPECT_EQ(reachedFinale(), (std::vector<std::string>{"Ctrl+Z", "B", "A", "Q", "W"}));
  EXPECT_EQ(session_.host().undoHistory().size(), 0u) << "the typed Ctrl+Z undid the shortcut's run";
  // Shift was released for W and pressed again afterwards; the user still holds nothing.
  EXPECT_FALSE(keyboard().isKeyDown(vk::shift));
  // The handler's pass count is expected to be back at 0 once all replacements are done.
  EXPECT_EQ(features().handler()->passCount(), 0);
}

TEST_F(KeyboardInFinale, MenuCommandRecordsPostTheirCommand) {
  keyboard::KeyboardSettings settings = features().settings();
  keyboard::TAssignment menu = record('M', 1234);
  menu.action = keyboard::TAssignment::kMenuCommandAction;
  menu.ctrl = 1;
  settings.assignments = {menu};
  store(settings);
  // Ctrl+M is swallowed and its id 1234 posted to the main window; plain M has no record and
  // passes.
  type("Ctrl+M");
  type("M");
  EXPECT_EQ(reachedFinale(), std::vector<std::string>{"M"});
  EXPECT_EQ(commands(), (std::vector<simhost::CommandLogEntry>{{desktop().mainWindow(), 1234, true}}));
}

TEST_F(KeyboardInFinale, AMenuCommandRecordReachesFinalesMenuBar) {
  keyboard::KeyboardSettings settings = features().settings();
  keyboard::TAssignment undo = record('U', kEditUndo);
  undo.action = keyboard::TAssignment::kMenuCommandAction;
  undo.ctrl = 1;
  settings.assignments = {undo};
  store(settings);
  ASSERT_TRUE(session_.host().select(region(1, 1, 1, 2)));
  const simhost::Document before = session_.document();
  type("Shift+Num+");
  ASSERT_FALSE(session_.document() == before);
  // Ctrl+U posts the host's Edit > Undo id, which takes back the spacing run just made.
  type("Ctrl+U");
  EXPECT_TRUE(session_.document() == before) << "Finale's Edit > Undo ran";
}

TEST_F(KeyboardInFinale, NumLockBecomesBackspaceOnlyInSpeedyEntryAndKeepsItsLight) {
  keyboard::KeyboardSettings settings = features().settings();
  // The speedy-only flag limits the NumLock replacement to speedy entry.
  settings.assignments = {record(vk::numLock, vk::backspace, keyboard::TAssignment::kSpeedyOnlyFlag)};
  store(settings);
  ASSERT_TRUE(keyboard().numLockOn());

  session_.finale.finale().setSpeedyEntry(true);
  type("NumLock");
  // The NumLock typed on the release to switch the light back reaches Finale, which ignores it.
  EXPECT_EQ(reachedFinale(), (std::vector<std::string>{"Backspace", "NumLock"}));
  EXPECT_TRUE(keyboard().numLockOn()) << "the light was switched back";
  // No toggle-back is left pending once the light has been restored.
  EXPECT_FALSE(features().handler()->numLockToggleBack());

  // Outside speedy entry NumLock passes unchanged, and its light goes off.
  session_.finale.finale().setSpeedyEntry(false);
  keyboard().clearLog();
  type("NumLock");
  EXPECT_EQ(reachedFinale(), std::vector<std::string>{"NumLock"});
  EXPECT_FALSE(keyboard().numLockOn());
}

TEST_F(KeyboardInFinale, TheContinuationKeyStartsTheFastTimerThatInvokesThePlugin) {
  // With a continuation pending, Num- passes, but Num+ is swallowed and starts a timer instead of
  // posting at once.
  state().continuationPending = true;
  type("Num-");
  EXPECT_EQ(reachedFinale(), std::vector<std::string>{"Num-"});
  type("Num+");
  EXPECT_EQ(reachedFinale(), std::vector<std::string>{"Num-"});
  EXPECT_TRUE(commands().empty());
  const size_t invocations = session_.finale.finale().invocations().size();
  // After wait(49) nothing is logged; one more unit fires the timer once, which logs the first
  // item's command, clears the pending flag, invokes the plug-in and leaves no timer running.
  session_.finale.finale().wait(49);
  EXPECT_TRUE(commands().empty());
  session_.finale.finale().wait(1);
  EXPECT_EQ(commands(), (std::vector<simhost::CommandLogEntry>{{desktop().mainWindow(), firstItemId(), false}}));
  EXPECT_FALSE(state().continuationPending);
  EXPECT_EQ(session_.finale.finale().invocations().size(), invocations + 1);
  EXPECT_EQ(session_.finale.clock().runningTimers(), 0u);
}

TEST_F(KeyboardInFinale, KeysPassUntouchedDuringAnInvocation) {
  ASSERT_TRUE(session_.host().select(region(1, 1, 1, 2)));
  // A nonzero busy count makes the handler pass both the shortcut and the hotkey through
  // untouched.
  state().busyCount = 1;
  type("Shift+Num+");
  type("Tab");
  state().busyCount = 0;
  EXPECT_EQ(reachedFinale(), (std::vector<std::string>{"Shift+Num+", "Tab"}));
  EXPECT_TRUE(commands().empty());
}

TEST_F(KeyboardInFinale, ReHookingInsideTheHandlersOwnInvocationKeepsItWorking) {
  options::OptionValues program = state().programOptions.values();
  program[5].value = 1;  // reinstall the hooks after every invocation
  state().programOptions = options::ProgramOptions(program);
  type("Tab");  // Finale invokes the plug-in from inside the handler, which then re-hooks
  type("Tab");
  EXPECT_EQ(commands().size(), 2u);
  // Re-hooking from inside the handler replaces the hook instead of adding a second one: one hook
  // remains, and both Tabs were handled.
  EXPECT_EQ(keyboard().hookCount(), 1u);
  EXPECT_EQ(reachedFinale(), std::vector<std::string>{});
}

TEST(KeyboardHook, AFailedInstallationTellsTheErrorCodeAndTheRestWorks) {
  simhost::FinaleSession finale;
  // The next hook install fails with code 1428, which the message must quote.
  finale.desktop().keyboard().failNextHookInstall(1428);
  ASSERT_TRUE(finale.start());
  EXPECT_FALSE(finale.assembly().keyboard()->hooksInstalled());
  ASSERT_EQ(finale.ui().transcript().size(), 1u);
  ASSERT_FALSE(finale.ui().transcript()[0].texts.empty());
  EXPECT_EQ(finale.ui().transcript()[0].texts[0].rfind(
                "Noctavo is unable to install its keyboard hook (error code 1428). Several plug-ins will not work",
                0),
            0u);
  // Start still succeeds and the product menu exists without the hook.
  EXPECT_TRUE(finale.productMenu());
  // Reinstalling works and leaves one hook.
  finale.assembly().keyboard()->installHooks(true);
  finale.assembly().keyboard()->installHooks(true);
  EXPECT_TRUE(finale.assembly().keyboard()->hooksInstalled());
  EXPECT_EQ(finale.desktop().keyboard().hookCount(), 1u);
  finale.quit();
  EXPECT_EQ(finale.desktop().keyboard().hookCount(), 0u);
}

TEST(KeyboardHook, SettingsAreReadAtInit) {
  simhost::FinaleSession finale;
  // Text written before start is read during start, so the loaded settings hold key 112 with Ctrl.
  finale.settings().writeText(kKey, "ExplorerHotkey", "sCa112");
  ASSERT_TRUE(finale.start());
  EXPECT_EQ(finale.assembly().keyboard()->settings().hotkey, 112);
  EXPECT_TRUE(finale.assembly().keyboard()->settings().hotkeyCtrl);
}

}  // namespace
