// Finale's side of the plug-in protocol: the order of the entry point calls,
// what each call carries, and the menu items that route back to Invoke.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/records/layouts.h"
#include "simhost/document/document_builder.h"
#include "simhost/session/sim_finale.h"

namespace {

using testing::ElementsAre;

// A plug-in that logs every call and offers `items` menu items.
struct ScriptedPlugin {
  // Every call is recorded by name with its arguments, so the tests can check the exact order in
  // which Finale calls the entry points.
  std::vector<std::string> calls;
  int items = 3;
  int16_t initResult = 1;
  int16_t menuStatus = 1;
  platform::WindowHandle mainWindow = 0;
  std::vector<bool> selectionPassed;
  std::vector<simhost::RegionRecord> documents;

  // The lambdas follow the order of PluginEntryPoints: version, init, enumerate, invoke, menu
  // status and terminate.
  simhost::PluginEntryPoints entryPoints() {
    return {
        [this](uint32_t number) {
          // The version number Finale passes is echoed straight back.
          calls.push_back("Version " + std::to_string(number));
          return number;
        },
        [this](platform::WindowHandle window, int32_t* result) {
          calls.push_back("Init");
          // The window is kept so that a test can compare it with the desktop's main window.
          mainWindow = window;
          *result = initResult;
          return initResult;
        },
        [this](int32_t, int16_t position, void* record) -> int16_t {
          calls.push_back("Enumerate " + std::to_string(position));
          // Positions at or above items end the enumeration. With three items Finale therefore
          // asks for positions 0 through 3, four calls in all.
          if (position >= items) return 0;
          const std::string caption = "Item " + std::to_string(position);
          // The caption is copied together with its terminator, which assumes the record has room
          // for it.
          std::memcpy(record, caption.c_str(), caption.size() + 1);
          return 1;
        },
        [this](int32_t hostValue, int16_t position, const void* selection, const void* document) -> int16_t {
          calls.push_back("Invoke " + std::to_string(hostValue) + " " + std::to_string(position));
          // The test records whether a selection was passed, and keeps a copy of the document
          // region.
          selectionPassed.push_back(selection != nullptr);
          simhost::RegionRecord region;
          std::memcpy(region.data(), document, region.size());
          documents.push_back(region);
          // Only item 1 reports success, which lets the test tell the invocations apart by their
          // result.
          return position == 1 ? 1 : 0;
        },
        [this](int32_t) {
          calls.push_back("GetMenuStatus");
          return menuStatus;
        },
        [this](int32_t) { calls.push_back("Terminate"); },
    };
  }
};

simhost::Document twoMeasures() {
  simhost::DocumentBuilder builder;
  builder.staff(1, "Oboe").measures(2);
  return builder.build();
}

struct Finale {
  // 0x0E000000 is the number the year test below gives for 2009, and the default Finale uses it.
  explicit Finale(uint32_t version = 0x0E000000) : host(twoMeasures()) { host.setVersionNumber(version); }
  simhost::SimDesktop desktop;
  simhost::VirtualClock clock;
  simhost::SimHost host;
};

TEST(SimFinale, LoadsThroughVersionInitAndEnumerationAndQuitsWithTerminate) {
  Finale finale(0x0A000000);
  ScriptedPlugin plugin;
  {
    simhost::SimFinale sim(finale.desktop, finale.clock, finale.host, simhost::MenuLanguage::english);
    ASSERT_TRUE(sim.loadPlugin(plugin.entryPoints()));
    EXPECT_FALSE(sim.loadPlugin(plugin.entryPoints()));  // one plug-in at a time
    EXPECT_EQ(plugin.mainWindow, finale.desktop.mainWindow());
    EXPECT_EQ(sim.pluginCommandIds().size(), 3u);
    EXPECT_EQ(simhost::SimHost::active(), &finale.host);
  }
  // 0x0A000000 is 167772160 in decimal. The fourth Enumerate is the one that returns 0.
  EXPECT_THAT(plugin.calls, ElementsAre("Version 167772160", "Init", "Enumerate 0", "Enumerate 1", "Enumerate 2",
                                        "Enumerate 3", "Terminate"));
}

TEST(SimFinale, AnItemClickAsksForTheMenuStatusAndInvokesWithTheRegions) {
  Finale finale;
  ScriptedPlugin plugin;
  simhost::SimFinale sim(finale.desktop, finale.clock, finale.host, simhost::MenuLanguage::english);
  ASSERT_TRUE(sim.loadPlugin(plugin.entryPoints()));
  // The load calls are cleared so that only the clicks are checked.
  plugin.calls.clear();

  // This first click comes before any selection, so Invoke gets no selection. Each click asks for
  // the menu status before invoking.
  ASSERT_TRUE(finale.desktop.clickMenuPath({"Plug-ins", "Item 1"}));
  simhost::RegionRecord selection{};
  records::region::firstMeasure.set(selection.data(), 2);
  records::region::lastMeasure.set(selection.data(), 2);
  records::region::firstSlot.set(selection.data(), 1);
  records::region::lastSlot.set(selection.data(), 1);
  ASSERT_TRUE(finale.host.select(selection));
  ASSERT_TRUE(finale.desktop.clickMenuPath({"Plug-ins", "Item 2"}));
  // The 1 in each Invoke is the host value Finale passes, followed by the item's position.
  EXPECT_THAT(plugin.calls, ElementsAre("GetMenuStatus", "Invoke 1 1", "GetMenuStatus", "Invoke 1 2"));
  EXPECT_THAT(plugin.selectionPassed, ElementsAre(false, true));
  EXPECT_EQ(plugin.documents[0], finale.host.documentRegion());
  ASSERT_EQ(sim.invocations().size(), 2u);
  EXPECT_EQ(sim.invocations()[0].result, 1);
  // Item 2 returned 0, and lastResult reports the latest invocation.
  EXPECT_EQ(sim.lastResult(), 0);

  // A disabled item is not invoked.
  plugin.menuStatus = 0;
  // With menu status 0, the click asks for the status only, and the invocation is recorded as not
  // enabled.
  ASSERT_TRUE(finale.desktop.clickMenuPath({"Plug-ins", "Item 0"}));
  EXPECT_EQ(plugin.calls.back(), "GetMenuStatus");
  EXPECT_FALSE(sim.invocations().back().enabled);
}

TEST(SimFinale, APluginThatRefusesInitIsNotLoaded) {
  Finale finale;
  ScriptedPlugin plugin;
  plugin.initResult = 0;
  simhost::SimFinale sim(finale.desktop, finale.clock, finale.host, simhost::MenuLanguage::english);
  // When Init refuses, Finale enumerates nothing, and unloading afterwards does not call
  // Terminate.
  EXPECT_FALSE(sim.loadPlugin(plugin.entryPoints()));
  EXPECT_FALSE(sim.pluginLoaded());
  sim.unloadPlugin();
  EXPECT_THAT(plugin.calls, ElementsAre("Version 234881024", "Init"));
}

TEST(SimFinale, ShiftHeldWhileChoosingIsTheKeyState) {
  Finale finale;
  simhost::SimFinale sim(finale.desktop, finale.clock, finale.host, simhost::MenuLanguage::german);
  sim.holdShift(true);
  // Holding shift makes the desktop keyboard report the shift key as down.
  EXPECT_TRUE(finale.desktop.keyboard().isKeyDown(platform::vk::shift));
  sim.holdShift(false);
  EXPECT_FALSE(finale.desktop.keyboard().isKeyDown(platform::vk::shift));
  EXPECT_EQ(sim.menuBar().language(), simhost::MenuLanguage::german);
  // The default version number makes the menu bar's year 2009, and the menu bar keeps the German
  // language it was given.
  EXPECT_EQ(sim.menuBar().versionYear(), 2009);
}

TEST(SimFinale, ReleaseYearsHaveTheirVersionNumbers) {
  struct Case {
    int32_t year;
    std::optional<uint32_t> number;
  };
  // 1999 has no number of its own, and years outside the range, such as 1996 and 2251, have none
  // either.
  for (const Case& c : {Case{1997, 0x03000000}, Case{1998, 0x04000000}, Case{1999, std::nullopt},
                        Case{2000, 0x05000000}, Case{2003, 0x08000000}, Case{2004, 0x09000000},
                        Case{2009, 0x0E000000}, Case{1996, std::nullopt}, Case{2251, std::nullopt}}) {
    EXPECT_EQ(simhost::hostVersionNumberOfYear(c.year), c.number) << c.year;
    if (c.number) {
      // Every year that has a number maps back to itself.
      EXPECT_EQ(simhost::versionYearOf(*c.number), c.year);
    }
  }
}

}  // namespace
