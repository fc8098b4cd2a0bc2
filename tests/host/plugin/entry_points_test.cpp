// The six entry points as Finale drives them: loading, enumeration, the product
// menu, invocations with their flags and counters, refusals and termination.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <stdexcept>

#include "host/catalogue/catalogue.h"
#include "host/plugin/exports.h"
#include "host/plugin/plugin_messages.h"
#include "tests/host/plugin/plugin_test_support.h"

namespace {

using plugin_testing::PluginSessionTest;
using simhost::testing::region;
using testing::ElementsAre;

// Positions in the enumeration, which clickProductItem and invoke take; the comments name the
// catalogue records at those positions.
constexpr int kBrowser = 0;      // record of "NV &Browser..."
constexpr int kAlignMove = 36;   // record of code 129
constexpr int kNewSpacing = 49;  // record of code 120

class EntryPoints : public PluginSessionTest {};

// After load, Finale has enumerated 80 items, and the plug-in has read version 2009 and the main
// window. The product menu is built by the timer after a wait of 500, since 499 is too short.
// Afterwards only "Miscellaneous>" stays in the Plug-ins menu and the timer stops.
TEST_F(EntryPoints, LoadingEnumeratesEightyItemsAndTheFirstTickBuildsTheMenu) {
  simhost::FinaleSession& finale = session();
  ASSERT_TRUE(finale.load());
  const host::plugin::PluginState& state = plugin().state();
  EXPECT_EQ(state.hostVersionNumber, 0x0E000000u);
  EXPECT_EQ(state.versionYear, 2009);
  EXPECT_EQ(state.mainWindow, finale.desktop().mainWindow());
  EXPECT_EQ(state.productVersionText, " 2.51");
  EXPECT_EQ(state.entryCount, 80);
  EXPECT_EQ(finale.finale().pluginCommandIds().size(), 80u);
  EXPECT_TRUE(plugin().servicePublished());

  // Until the timer ticks, the items sit in the Plug-ins menu as Finale put them there.
  EXPECT_FALSE(state.menuBuilt);
  EXPECT_FALSE(finale.productMenu());
  EXPECT_EQ(finale.desktop().menus().itemCount(finale.finale().menuBar().pluginsMenu()), 81);
  finale.finale().wait(499);
  EXPECT_FALSE(state.menuBuilt);
  finale.finale().wait(1);
  EXPECT_TRUE(state.menuBuilt);
  ASSERT_TRUE(finale.productMenu());
  EXPECT_EQ(menuLines(finale.finale().menuBar().pluginsMenu()), std::vector<std::string>{"Miscellaneous>"});
  // Its work done, the timer stops.
  EXPECT_EQ(finale.clock().runningTimers(), 0u);
}

struct MenuCase {
  simhost::MenuLanguage language;
  std::vector<std::string> topLevel;
};

// For each language the top level of the product menu is compared. Commands are then counted at
// the top level and one submenu level down. That depth holds all 80, and their ids follow
// pluginCommandIds, the ids Finale assigned by enumeration position.
TEST_F(EntryPoints, TheProductMenuHoldsEightyCommandsInSevenSubmenus) {
  const MenuCase cases[] = {
      {simhost::MenuLanguage::english,
       {"&Browser...", "---", "M&usic>", "&Spacing>", "Layou&t>", "Mo&dify>", "&New Spacing...", "---", "&Lyrics>",
        "&Parts>", "&Miscellaneous>", "P&rint Multiple Files...", "Save Multiple Files As Audio...", "&Options...",
        "Us&er Manual", "---", "A&bout..."}},
      {simhost::MenuLanguage::german,
       {"&Browser...", "---", "&Noten>", "&Ausrichtung>", "&Systemlayout>", "Ve&r\xE4ndern>",
        "N&eue Notenaufteilung...", "---", "&Liedtext>", "S&timmen>", "Vers&chiedenes>", "&Dateien drucken...",
        "&Dateien als Audio speichern...", "Einste&llungen...", "&Handbuch", "---", "&\xDC" "ber Noctavo..."}},
  };
  for (const MenuCase& c : cases) {
    SCOPED_TRACE(c.language == simhost::MenuLanguage::german ? "German" : "English");
    simhost::FinaleSession& finale = session({0x0E000000, c.language});
    ASSERT_TRUE(finale.start());
    const platform::MenuHandle product = *finale.productMenu();
    EXPECT_EQ(menuLines(product), c.topLevel);

    platform::MenuSystem& menus = finale.desktop().menus();
    int commands = 0;
    std::vector<int32_t> ids;
    for (int i = 0; i < menus.itemCount(product); ++i) {
      const platform::MenuItem item = *menus.itemAt(product, i);
      if (item.kind == platform::MenuItem::Kind::command) {
        ++commands;
        ids.push_back(item.commandId);
      }
      // Only popups have a submenu to walk; commands and separators end here.
      if (item.kind != platform::MenuItem::Kind::popup) continue;
      for (int j = 0; j < menus.itemCount(item.submenu); ++j) {
        const platform::MenuItem inner = *menus.itemAt(item.submenu, j);
        if (inner.kind == platform::MenuItem::Kind::command) {
          ++commands;
          ids.push_back(inner.commandId);
        }
      }
    }
    EXPECT_EQ(commands, 80);
    // In catalogue order, every item carries the id Finale gave its enumerated position.
    EXPECT_EQ(ids, finale.finale().pluginCommandIds());
  }
}

// With program option 6 stored as 0, the product menu becomes a submenu of Plug-ins instead of a
// menu-bar entry, and clicking an item there still reaches its command.
TEST_F(EntryPoints, TheMenuGoesIntoThePluginsMenuWhenOption6IsOff) {
  simhost::FinaleSession& finale = session();
  storeProgramOptions({{6, 0}});
  ASSERT_TRUE(finale.start());
  const platform::MenuHandle plugins = finale.finale().menuBar().pluginsMenu();
  EXPECT_EQ(menuLines(plugins), (std::vector<std::string>{"N&octavo>", "Miscellaneous>"}));
  const platform::MenuHandle bar = finale.desktop().menus().menuBar(finale.desktop().mainWindow());
  for (const std::string& line : menuLines(bar)) EXPECT_NE(line, "N&octavo>");
  // The items still reach the plug-in from there.
  logCommands();
  ASSERT_TRUE(finale.clickProductItem(kAlignMove));
  ASSERT_EQ(reached.size(), 1u);
  EXPECT_EQ(reached[0].code, 129);
}

// Enumerating position 2 fills a 202-byte record. It holds three zero-padded 64-byte texts at 0,
// 64 and 128, only the first with the "NV " prefix, and int16 zeros at 192, 194, 198 and 200.
// Bytes 196 and 197 keep the 0xCC fill, so the plug-in leaves them to the host.
TEST_F(EntryPoints, EnumerationFillsTheRecordAndStartsAgainFromPositionZero) {
  simhost::FinaleSession& finale = session();
  ASSERT_TRUE(finale.load());
  host::plugin::Plugin& p = plugin();

  std::array<uint8_t, 202> record;
  record.fill(0xCC);
  ASSERT_EQ(p.enumerate(0, 2, record.data()), 1);
  const auto text = [&](size_t offset) { return std::string(reinterpret_cast<const char*>(record.data() + offset)); };
  EXPECT_EQ(text(0), "NV &Beam Breaker...");
  EXPECT_EQ(text(64), "Beam Breaker...");
  EXPECT_EQ(text(128), "Beam Breaker...");
  EXPECT_EQ(record[63], 0);  // each text field is zero-filled to its end
  const auto int16At = [&](size_t offset) {
    int16_t value;
    std::memcpy(&value, record.data() + offset, 2);
    return value;
  };
  EXPECT_EQ(int16At(192), 0);
  EXPECT_EQ(int16At(194), 0);
  EXPECT_EQ(record[196], 0xCC);  // the host's own bytes
  EXPECT_EQ(record[197], 0xCC);
  EXPECT_EQ(int16At(198), 0);
  EXPECT_EQ(int16At(200), 0);

  // A later enumeration (Finale rebuilding its menu) runs again from position 0 and stops at 80.
  int filled = 0;
  // Positions 0 to 79 return 1 and position 80 returns 0, which ends the loop.
  for (int16_t position = 0; p.enumerate(0, position, record.data()) == 1; ++position) ++filled;
  EXPECT_EQ(filled, 80);
  EXPECT_EQ(p.state().entryCount, 80);
  ASSERT_EQ(p.enumerate(0, 0, record.data()), 1);
  EXPECT_EQ(text(0), "NV &Browser...");
  EXPECT_EQ(p.enumerate(0, 80, record.data()), 0);
  EXPECT_EQ(p.getMenuStatus(0), 1);
}

// A click with a selection reaches code 129 without Shift or overrides; the handler sees busy
// count 1, and the count is back at 0 afterwards. The state keeps the selection and document
// regions Finale passed, the current region is the selection, and InfoLevel becomes "2".
TEST_F(EntryPoints, AClickRunsItsCommandWithTheRegionsAndTheShiftState) {
  simhost::FinaleSession& finale = session();
  ASSERT_TRUE(finale.start());
  logCommands();
  const host::plugin::PluginState& state = plugin().state();

  ASSERT_TRUE(finale.host().select(region(1, 2, 2, 3)));
  ASSERT_TRUE(finale.clickProductItem(kAlignMove));
  ASSERT_EQ(reached.size(), 1u);
  EXPECT_EQ(reached[0].code, 129);
  EXPECT_FALSE(reached[0].shift);
  EXPECT_EQ(reached[0].overrides, nullptr);
  EXPECT_EQ(reached[0].busyCount, 1);
  EXPECT_EQ(state.busyCount, 0);
  EXPECT_TRUE(state.hostActive);
  EXPECT_EQ(finale.finale().invocations().back().position, kAlignMove);
  EXPECT_EQ(finale.finale().lastResult(), 1);
  EXPECT_EQ(state.selectionRegion, finale.host().selection());
  EXPECT_EQ(state.documentRegion, finale.host().documentRegion());
  ASSERT_NE(plugin().currentRegion(), nullptr);
  EXPECT_EQ(*plugin().currentRegion(), finale.host().selection());
  EXPECT_EQ(finale.settings().readText("Software\\OSTRALIN", "InfoLevel"), "2");

  // Without a selection Finale passes no selection record: no current region.
  finale.host().clearSelection();
  // Shift held during the next click arrives as the request's shift flag.
  finale.finale().holdShift(true);
  ASSERT_TRUE(finale.clickProductItem(kNewSpacing));
  ASSERT_EQ(reached.size(), 2u);
  EXPECT_EQ(reached[1].code, 120);
  EXPECT_TRUE(reached[1].shift);
  EXPECT_FALSE(finale.finale().invocations().back().withSelection);
  // Without a selection record there is no current region, though the document region is still
  // updated.
  EXPECT_EQ(plugin().currentRegion(), nullptr);
  EXPECT_EQ(state.documentRegion, finale.host().documentRegion());
}

// An InfoLevel that is absent, 0, 1 or 2 becomes "2", while 3 is kept.
TEST_F(EntryPoints, InfoLevelIsRaisedTo2UnlessItIsHigher) {
  const std::pair<std::optional<std::string>, std::string> cases[] = {
      {std::nullopt, "2"}, {"0", "2"}, {"1", "2"}, {"2", "2"}, {"3", "3"}};
  for (const auto& [before, after] : cases) {
    simhost::FinaleSession& finale = session();
    if (before) finale.settings().writeText("Software\\OSTRALIN", "InfoLevel", *before);
    ASSERT_TRUE(finale.start());
    logCommands();
    finale.clickProductItem(kAlignMove);
    EXPECT_EQ(finale.settings().readText("Software\\OSTRALIN", "InfoLevel"), after) << before.value_or("(none)");
  }
}

// swallowNextInvoke makes the next click return 0 without reaching a command and clears the flag,
// so the following click runs normally.
TEST_F(EntryPoints, TheSwallowFlagAbsorbsExactlyOneInvocation) {
  simhost::FinaleSession& finale = session();
  ASSERT_TRUE(finale.start());
  logCommands();
  plugin().swallowNextInvoke();
  ASSERT_TRUE(finale.clickProductItem(kAlignMove));
  EXPECT_TRUE(reached.empty());
  EXPECT_EQ(finale.finale().lastResult(), 0);
  EXPECT_FALSE(plugin().state().swallowNextInvoke);
  ASSERT_TRUE(finale.clickProductItem(kAlignMove));
  EXPECT_EQ(reached.size(), 1u);
}

// Dialog double that counts presses; pressOk leaves an edit block open so the test can see the
// entry point close it.
class FakePendingDialog : public host::plugin::PendingOptionsDialog {
 public:
  explicit FakePendingDialog(host::plugin::Plugin& plugin) : plugin_(plugin) {}
  void pressOk() override {
    ++pressed;
    // The dialog's command leaves an edit block open; the entry point closes it.
    plugin_.finaleHost().StartFinaleEdit("NV Pending");
  }
  int pressed = 0;

 private:
  host::plugin::Plugin& plugin_;
};

// While a dialog is pending, the next click presses its OK instead of running the clicked command.
// It returns 1, clears the pending pointer and closes open edit blocks. The click after that runs
// normally, and a withdrawn dialog is never pressed.
TEST_F(EntryPoints, APendingOptionsDialogIsConfirmedByTheNextClickOnAnyItem) {
  simhost::FinaleSession& finale = session();
  ASSERT_TRUE(finale.start());
  logCommands();
  FakePendingDialog dialog(plugin());
  plugin().setPendingOptionsDialog(&dialog);

  ASSERT_TRUE(finale.clickProductItem(kAlignMove));
  EXPECT_EQ(dialog.pressed, 1);
  EXPECT_TRUE(reached.empty());  // the clicked command did not start
  EXPECT_EQ(finale.finale().lastResult(), 1);
  EXPECT_EQ(plugin().pendingOptionsDialog(), nullptr);
  EXPECT_EQ(finale.host().openEditBlocks(), 0);

  ASSERT_TRUE(finale.clickProductItem(kAlignMove));
  EXPECT_EQ(dialog.pressed, 1);
  EXPECT_EQ(reached.size(), 1u);

  // A dialog that goes away first withdraws itself.
  plugin().setPendingOptionsDialog(&dialog);
  plugin().withdrawPendingOptionsDialog(&dialog);
  ASSERT_TRUE(finale.clickProductItem(kAlignMove));
  EXPECT_EQ(dialog.pressed, 1);
  EXPECT_EQ(reached.size(), 2u);
}

// A queued command replaces whichever item is clicked. With a selection, 129 runs with Shift and
// the queued values as overrides. Without one nothing runs and the click returns 0. Either way the
// queue is emptied.
TEST_F(EntryPoints, AKeyboardShortcutsQueuedCommandRunsInsteadOfTheClickedOne) {
  simhost::FinaleSession& finale = session();
  ASSERT_TRUE(finale.start());
  logCommands();
  options::OptionValues values{};
  values[0].value = 7;

  // With a selection the queued command runs with Shift and the shortcut's values.
  ASSERT_TRUE(finale.host().select(region(1, 1, 2, 2)));
  plugin().queueCommand(129, values, {});
  ASSERT_TRUE(finale.clickProductItem(kBrowser));
  ASSERT_EQ(reached.size(), 1u);
  EXPECT_EQ(reached[0].code, 129);
  EXPECT_TRUE(reached[0].shift);
  ASSERT_NE(reached[0].overrides, nullptr);
  EXPECT_EQ((*reached[0].overrides)[0].value, 7);
  EXPECT_EQ(plugin().state().queuedCommand, 0);

  // Without one nothing runs, and the shortcut is forgotten.
  finale.host().clearSelection();
  plugin().queueCommand(129, values, {});
  ASSERT_TRUE(finale.clickProductItem(kBrowser));
  EXPECT_EQ(reached.size(), 1u);
  EXPECT_EQ(finale.finale().lastResult(), 0);
  EXPECT_EQ(plugin().state().queuedCommand, 0);
  EXPECT_EQ(plugin().currentRegion(), nullptr);
}

// The kernel opens an edit block and then throws. A std::exception and a thrown int are both
// caught: the apology is shown, followed by the exception's text or "Unknown error." The click
// returns 0, and the busy counts, open edit blocks and queue are all reset.
TEST_F(EntryPoints, AnExceptionIsReportedAndTheInvocationEndsCleanly) {
  struct Case {
    std::function<void()> fail;
    std::string shownText;
  };
  const Case cases[] = {
      {[] { throw std::runtime_error("Record 'SOMS' 3 could not be read."); }, "Record 'SOMS' 3 could not be read."},
      {[] { throw 42; }, "Unknown error."},
  };
  for (const Case& c : cases) {
    simhost::FinaleSession& finale = session();
    ASSERT_TRUE(finale.start());
    ASSERT_TRUE(finale.host().select(region(1, 1, 2, 1)));
    // Replaces the session's runner for variant 29, which serves code 129.
    finale.commands().registerKernel(29, [&](const host::catalogue::CommandRequest&) -> host::catalogue::KernelOutcome {
      plugin().finaleHost().StartFinaleEdit("NV Align/Move");
      c.fail();
      return {1, false};
    });
    // Queued so that the failing command is also a queued shortcut the entry point must clear.
    plugin().queueCommand(129, {}, {});
    ASSERT_TRUE(finale.clickProductItem(kAlignMove));
    EXPECT_THAT(messageTexts(), ElementsAre(host::plugin::messages::kApology.english, c.shownText));
    EXPECT_EQ(finale.finale().lastResult(), 0);
    EXPECT_EQ(plugin().state().busyCount, 0);
    EXPECT_EQ(finale.host().openEditBlocks(), 0);
    // The failed shortcut does not come back with every later click.
    EXPECT_EQ(plugin().state().queuedCommand, 0);
    // The command is not left marked as running.
    EXPECT_EQ(plugin().catalogue().busyCount(129), 0);
  }
}

// Positions below 0, or at 80 and beyond, name no enumerated item: invoke returns 0 without
// running anything or raising the busy count.
TEST_F(EntryPoints, RefusesPositionsItNeverEnumerated) {
  simhost::FinaleSession& finale = session();
  ASSERT_TRUE(finale.start());
  logCommands();
  const simhost::RegionRecord document = finale.host().documentRegion();
  for (int16_t position : {int16_t(-1), int16_t(-32768), int16_t(80), int16_t(81), int16_t(32767)}) {
    EXPECT_EQ(plugin().invoke(1, position, nullptr, document.data()), 0) << position;
  }
  EXPECT_TRUE(reached.empty());
  EXPECT_EQ(plugin().state().busyCount, 0);
}

TEST_F(EntryPoints, DamagedCallsAreRefusedWithoutHarm) {
  simhost::FinaleSession& finale = session();
  // A plug-in driven by hand. Init without a result pointer still initialises.
  host::plugin::PluginEnvironment environment{finale.hostModules(), finale.desktop().windows(),
                                              finale.desktop().menus(), finale.desktop().keyboard(),
                                              finale.files(), finale.shell(), finale.sharedMemory(),
                                              finale.settings(), finale.clock(), finale.messages(), finale.commands()};
  host::plugin::Plugin p(environment);
  logCommands(1, &p);
  p.version(0x0E000000);
  // init with a null result pointer still returns 1.
  EXPECT_EQ(p.init(finale.desktop().mainWindow(), nullptr), 1);

  // Before enumeration no position names a command.
  EXPECT_EQ(p.invoke(1, 0, nullptr, nullptr), 0);
  EXPECT_EQ(p.state().busyCount, 0);

  std::array<uint8_t, 202> record{};
  // A negative position and a null record are both refused. entryCount stays 81 and position 3
  // stays unmapped (-1), because neither call ended the enumeration.
  EXPECT_EQ(p.enumerate(0, -5, record.data()), 0);
  EXPECT_EQ(p.enumerate(0, 3, nullptr), 0);
  EXPECT_EQ(p.state().entryCount, 81);  // neither call ended the enumeration
  EXPECT_EQ(p.state().positionMap[3], -1);
  int filled = 0;
  while (p.enumerate(0, int16_t(filled), record.data()) == 1) ++filled;
  EXPECT_EQ(filled, 80);

  // Null region records: no selection, an empty document region.
  EXPECT_EQ(p.invoke(1, kAlignMove, nullptr, nullptr), 1);
  EXPECT_EQ(p.state().documentRegion, host::plugin::RegionRecord{});
  EXPECT_EQ(p.currentRegion(), nullptr);
  p.terminate(0);
}

TEST_F(EntryPoints, RefusedCommandsShowTheirMessageAndFail) {
  simhost::FinaleSession& finale = session();
  ASSERT_TRUE(finale.start());
  logCommands();
  // The 2009 host refuses code 151, so its message is shown, nothing runs and the click returns 0.
  ASSERT_TRUE(finale.clickProductItem(27));  // "NV &Before Deleting Measures", code 151
  EXPECT_TRUE(reached.empty());
  EXPECT_EQ(finale.finale().lastResult(), 0);
  ASSERT_EQ(messageTexts().size(), 1u);
  EXPECT_THAT(messageTexts()[0], testing::StartsWith("This command is no longer needed"));
}

// Keyboard double that logs each call by name and always reports its hooks as installed.
class CountingKeyboard : public host::plugin::KeyboardFeatures {
 public:
  void loadSettings() override { calls.push_back("load"); }
  void installHooks(bool systemWide) override { calls.push_back(systemWide ? "install system-wide" : "install"); }
  void removeHooks() override { calls.push_back("remove"); }
  bool hooksInstalled() const override { return true; }
  void showHookMessage() override { calls.push_back("message"); }
  std::vector<std::string> calls;
};

// Loading installs the hooks system-wide and quitting removes them. With option 5 set to 1, the
// click reinstalls them in between as well.
TEST_F(EntryPoints, KeyboardHooksFollowTheProgramOptions) {
  for (const bool rehook : {false, true}) {
    CountingKeyboard keyboard;
    simhost::FinaleSession& finale = session();
    finale.parts().keyboard = &keyboard;
    storeProgramOptions({{5, rehook ? 1 : 0}, {8, 0}});
    ASSERT_TRUE(finale.start());
    logCommands();
    finale.clickProductItem(kAlignMove);
    finale.quit();
    if (rehook)
      EXPECT_THAT(keyboard.calls, ElementsAre("load", "install system-wide", "install system-wide", "remove"));
    else
      EXPECT_THAT(keyboard.calls, ElementsAre("load", "install system-wide", "remove"));
  }
}

// Part distribution that spans several clicks: it stays active until its steps are used up and
// finish has run. Each advance records how many edit blocks the host has open, and it reports
// completion when steps drops to 0.
class SteppedRun : public host::plugin::ContinuedRun {
 public:
  explicit SteppedRun(simhost::SimHost& host) : host_(host) {}
  bool active() const override { return steps > 0 || !finished; }
  bool advance() override {
    editBlocksDuringStep.push_back(host_.openEditBlocks());
    return --steps == 0;
  }
  void finish(int32_t versionYear) override {
    finished = true;
    finishedFor = versionYear;
  }
  int steps = 2;
  bool finished = false;
  int32_t finishedFor = 0;
  std::vector<int> editBlocksDuringStep;

 private:
  simhost::SimHost& host_;
};

// The active run takes over both clicks. Each click advances it inside one "NV Smart Explosion"
// edit block, and the second finishes it with year 2009 and redraws the music once. No command
// runs and each click returns 0 until the run is done.
TEST_F(EntryPoints, AnActivePartDistributionAdvancesWithEachClick) {
  simhost::FinaleSession& finale = session();
  SteppedRun run(finale.host());
  finale.parts().partDistribution = &run;
  ASSERT_TRUE(finale.start());
  logCommands();

  ASSERT_TRUE(finale.clickProductItem(kAlignMove));
  EXPECT_FALSE(run.finished);
  ASSERT_TRUE(finale.clickProductItem(kAlignMove));
  EXPECT_TRUE(run.finished);
  EXPECT_EQ(run.finishedFor, 2009);
  EXPECT_EQ(run.editBlocksDuringStep, (std::vector<int>{1, 1}));
  EXPECT_EQ(finale.host().openEditBlocks(), 0);
  std::vector<std::string> blocks;
  for (const simhost::LoggedCall& call : finale.host().callLog())
    if (call.function == fx::FunctionId::StartFinaleEdit) blocks.push_back(call.text);
  EXPECT_THAT(blocks, ElementsAre("NV Smart Explosion", "NV Smart Explosion"));
  EXPECT_EQ(finale.host().callCount(fx::FunctionId::RedrawMusic), 1u);
  EXPECT_TRUE(reached.empty());
  EXPECT_EQ(finale.finale().lastResult(), 0);

  // Once it has finished, clicks run their commands again.
  ASSERT_TRUE(finale.clickProductItem(kAlignMove));
  EXPECT_EQ(reached.size(), 1u);
}

// On quit, a 16-byte preferences value is written back unchanged, a value of another length is
// left alone, and none is created when absent. The message state is saved once, the host is
// released, and the timer, published service and shared memory are all gone.
TEST_F(EntryPoints, TerminationWritesTheStateBackAndReleasesTheHost) {
  struct Case {
    std::optional<std::vector<uint8_t>> stored;
    std::optional<std::vector<uint8_t>> writtenBack;
  };
  std::vector<uint8_t> sixteen(16);
  // A distinct nonzero pattern, so an altered or zeroed write-back would show.
  for (size_t i = 0; i < sixteen.size(); ++i) sixteen[i] = uint8_t(i * 3 + 1);
  const Case cases[] = {
      {sixteen, sixteen},                                            // the companion program's values, unchanged
      {std::vector<uint8_t>(15, 9), std::vector<uint8_t>(15, 9)},  // not its preferences: left alone
      {std::nullopt, std::nullopt},                                  // nothing invented
  };
  for (const Case& c : cases) {
    simhost::FinaleSession& finale = session();
    if (c.stored) finale.settings().writeBytes("Software\\Quirebench", "Preferences", *c.stored);
    int saved = 0;
    finale.parts().saveMessageState = [&saved] { ++saved; };
    ASSERT_TRUE(finale.start());
    logCommands();
    finale.clickProductItem(kAlignMove);
    ASSERT_TRUE(plugin().state().hostActive);
    finale.quit();
    EXPECT_EQ(finale.settings().readBytes("Software\\Quirebench", "Preferences"), c.writtenBack);
    EXPECT_EQ(saved, 1);
    EXPECT_FALSE(plugin().state().hostActive);
    EXPECT_EQ(plugin().timer(), nullptr);
    EXPECT_FALSE(plugin().servicePublished());
    EXPECT_TRUE(finale.sharedMemory().names().empty());
  }
}

// requireVersionYear passes for 2009 and refuses 2010 with a German message titled with the
// product name and version. The title snapshot reports true only when the title changed and keeps
// at most 100 characters. The mass-edit check follows the menu state, and closeOpenHostEdits ends
// every open block.
TEST_F(EntryPoints, SharedOperationsReadFinalesState) {
  simhost::FinaleSession& finale = session({0x0E000000, simhost::MenuLanguage::german});
  ASSERT_TRUE(finale.start());
  host::plugin::Plugin& p = plugin();

  EXPECT_TRUE(p.requireVersionYear(2009));
  EXPECT_TRUE(messageTexts().empty());
  EXPECT_FALSE(p.requireVersionYear(2010));
  EXPECT_THAT(messageTexts(), ElementsAre("Diese Funktion ben\xF6tigt zur Zeit mindestens Finale 2010."));
  EXPECT_EQ(finale.messages().shown()[0].title, "Noctavo 2.51");

  finale.desktop().windows().setTitle(finale.desktop().mainWindow(), "Finale - [Sonatina.mus]");
  EXPECT_TRUE(p.updateTitleSnapshot());
  EXPECT_FALSE(p.updateTitleSnapshot());
  finale.desktop().windows().setTitle(finale.desktop().mainWindow(), std::string(150, 'x'));
  EXPECT_TRUE(p.updateTitleSnapshot());
  EXPECT_EQ(p.state().titleSnapshot.size(), 100u);

  EXPECT_FALSE(p.massEditToolActive());
  finale.finale().menuBar().setMassEditTool(true);  // "&Bewegen"
  EXPECT_TRUE(p.massEditToolActive());
  finale.finale().menuBar().setMassEditTool(false);
  EXPECT_FALSE(p.massEditToolActive());

  p.finaleHost().StartFinaleEdit("a");
  p.finaleHost().StartFinaleEdit("b");
  p.closeOpenHostEdits();
  EXPECT_EQ(finale.host().openEditBlocks(), 0);
}

// Before any installation each export returns 0. A session started with the third option set
// installs its plugin for the exports, and replacing that session removes the installation.
TEST_F(EntryPoints, TheExportedFunctionsDriveTheInstalledPlugin) {
  // Nothing installed: every export answers 0.
  ASSERT_EQ(host::plugin::exportedPlugin(), nullptr);
  std::array<uint8_t, 202> record{};
  EXPECT_EQ(FinaleExtensionEnumerate(0, 0, record.data()), 0);
  EXPECT_EQ(FinaleExtensionInvoke(0, 0, nullptr, nullptr), 0);
  EXPECT_EQ(FinaleExtensionGetMenuStatus(0), 0);
  FinaleExtensionTerminate(0);

  {
    simhost::FinaleSession& finale = session({0x0E000000, simhost::MenuLanguage::english, true});
    ASSERT_TRUE(finale.start());
    EXPECT_EQ(host::plugin::exportedPlugin(), &plugin());
    logCommands();
    ASSERT_TRUE(finale.clickProductItem(kAlignMove));
    EXPECT_EQ(reached.size(), 1u);
    EXPECT_EQ(FinaleExtensionGetMenuStatus(0), 1);
    session();  // the old session goes and takes its installation with it
  }
  EXPECT_EQ(host::plugin::exportedPlugin(), nullptr);
}

}  // namespace
