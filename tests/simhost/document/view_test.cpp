// The selection and the document region, view calls and their log, call counts,
// conversions and the host's version year.
#include <gtest/gtest.h>

#include "tests/simhost/test_host.h"

namespace {

using namespace simhost;
using namespace simhost::testing;
using Id = fx::FunctionId;
namespace r = records::region;

TEST(HostVersion, YearFollowsTheVersionNumber) {
  struct Case {
    uint32_t number;
    int32_t year;
  } cases[] = {
      {0x00000000, 1997}, {0x03FFFFFF, 1997}, {0x04000000, 1998}, {0x05000000, 2000}, {0x06000000, 2001},
      {0x07000000, 2002}, {0x08FFFFFF, 2003}, {0x09000000, 2004}, {0x0A000000, 2005}, {0x0E000000, 2009},
  };
  SimHost host;
  // The cases ending in FFFFFF check that the lower bytes do not move the year, e.g. 0x03FFFFFF
  // still gives 1997.
  for (const Case& c : cases) {
    host.setVersionNumber(c.number);
    EXPECT_EQ(host.versionYear(), c.year) << std::hex << c.number;
  }
}

TEST(HostRegions, GetCurERegionsFillsTheSelectionAndTheWholeDocument) {
  PluginOnHost p;
  // The view indicator is copied into the view field of both records, so each expected region sets
  // it too.
  p.host.setViewIndicator(1);
  ASSERT_TRUE(p.host.select(region(2, 2, 3, 3, 512, 1024)));
  RegionRecord selection{}, document{};
  ASSERT_EQ(p.fx.GetCurERegions(selection.data(), document.data()), 1);

  RegionRecord expected = region(2, 2, 3, 3, 512, 1024);
  r::view.set(expected.data(), 1);
  EXPECT_EQ(selection, expected);
  // The whole document spans slots 1 to 3 and measures 1 to 4.
  expected = region(1, 1, 3, 4);
  r::view.set(expected.data(), 1);
  EXPECT_EQ(document, expected);
}

TEST(HostRegions, NoSelectionHasNoFirstMeasure) {
  PluginOnHost p;
  RegionRecord selection{};
  // Filled with 0xEE so that a zero first measure shows the host wrote it.
  selection.fill(0xEE);
  // A null document pointer is accepted; only the selection is filled.
  ASSERT_EQ(p.fx.GetCurERegions(selection.data(), nullptr), 1);
  EXPECT_EQ(r::firstMeasure.get(selection.data()), 0);
}

TEST(HostRegions, SetCurERegionAcceptsOnlyRegionsOfTheDocument) {
  struct Case {
    const char* what;
    RegionRecord region;
    bool accepted;
  } cases[] = {
      {"one measure of one staff", region(1, 1, 1, 1), true},
      {"everything, partial ends", region(1, 1, 3, 4, 1024, 2048), true},
      {"slot 0", region(0, 1, 1, 1), false},
      {"slot past the last staff", region(1, 1, 4, 1), false},
      {"slots reversed", region(2, 1, 1, 1), false},
      {"no measure", region(1, 0, 1, 0), false},
      {"measure past the end", region(1, 1, 1, 5), false},
      {"measures reversed", region(1, 3, 1, 2), false},
      {"negative start", region(1, 1, 1, 2, -1), false},
      {"ends before it starts in one measure", region(1, 2, 1, 2, 2048, 1024), false},
  };
  for (const Case& c : cases) {
    // A fresh host per case, so an accepted region cannot become the selection compared in the
    // next case.
    PluginOnHost p;
    EXPECT_EQ(p.fx.SetCurERegion(c.region.data()), c.accepted ? 1 : 0) << c.what;
    // A refused region leaves the selection unchanged, so it cannot equal the region.
    EXPECT_EQ(p.host.selection() == c.region, c.accepted) << c.what;
  }
  PluginOnHost p;
  EXPECT_EQ(p.fx.SetCurERegion(nullptr), 0);
}

TEST(HostLog, ViewCallsAreLoggedInOrder) {
  PluginOnHost p;
  std::vector<int32_t> commands;
  p.host.setMenuCommandHandler([&](int32_t command) {
    commands.push_back(command);
    // The handler's result is what ExecuteMenuItem returns to the plugin.
    return command == 16021 ? 1 : 0;
  });
  const RegionRecord selection = region(1, 1, 2, 2);
  p.fx.ExecuteMenuItem(33017);
  p.fx.SetCurERegion(selection.data());
  EXPECT_EQ(p.fx.ExecuteMenuItem(16021), 1);
  p.fx.RedrawMusic();
  p.fx.UpdateLayout(1, 0);
  p.fx.ScrollTo(3, 1);
  EXPECT_EQ(p.fx.ScrollTo(9, 1), 0) << "no measure 9";
  // The string is split so that the hex escape does not swallow the following 'e' as another hex
  // digit.
  p.fx.AlertMessage("Gr\xFC\xDF" "e");

  const std::vector<LoggedCall> expected = {
      {Id::ExecuteMenuItem, 33017, 0, ""}, {Id::SetCurERegion, 1, 2, ""}, {Id::ExecuteMenuItem, 16021, 0, ""},
      {Id::RedrawMusic, 0, 0, ""},         {Id::UpdateLayout, 1, 0, ""},  {Id::ScrollTo, 3, 1, ""},
      {Id::AlertMessage, 0, 0, "Gr\xFC\xDF" "e"},
  };
  EXPECT_EQ(p.host.callLog(), expected);
  EXPECT_EQ(commands, (std::vector<int32_t>{33017, 16021}));
  // The refused ScrollTo is missing from the log but still counted.
  EXPECT_EQ(p.host.callCount(Id::ScrollTo), 2u) << "refused calls are counted too";
  // Eight calls in all: two menu items, one region, one redraw, one layout update, two scrolls and
  // one alert.
  EXPECT_EQ(p.host.totalCalls(), 8u);
}

TEST(HostConversions, StavesMeasuresAndLayers) {
  PluginOnHost p;
  // Slot 2 holds staff 20 and staff 30 sits in slot 3; a slot or staff with no match gives 0.
  EXPECT_EQ(p.fx.SlotToInst(2), 20);
  EXPECT_EQ(p.fx.SlotToInst(4), 0);
  EXPECT_EQ(p.fx.InstToSlot(30), 3);
  EXPECT_EQ(p.fx.InstToSlot(31), 0);
  // Measures 1 and 3 have different durations, and measure 5 does not exist, so it gives 0.
  EXPECT_EQ(p.fx.GetMeasureDuration(1), 4096);
  EXPECT_EQ(p.fx.GetMeasureDuration(3), 3072);
  EXPECT_EQ(p.fx.GetMeasureDuration(5), 0);
  // Staff 10 has different key signatures in measures 3 and 4; staff 11 is unknown.
  EXPECT_EQ(p.fx.GetKeySig(10, 3), -2);
  EXPECT_EQ(p.fx.GetKeySig(10, 4), 1);
  EXPECT_EQ(p.fx.GetKeySig(11, 4), 0) << "unknown staff";

  p.host.setLayerShown(3, false);
  EXPECT_EQ(p.fx.GetShowLayer(1), 1);
  EXPECT_EQ(p.fx.GetShowLayer(3), 0);
  EXPECT_EQ(p.fx.GetShowLayer(5), 0);
}

TEST(HostConversions, FinalePathMustFitTheBuffer) {
  PluginOnHost p;
  // Fifteen characters plus the terminator fill the 16-byte buffer exactly, so the 15-byte buffer
  // below is refused and left empty.
  p.host.setFinalePath("C:\\Finale 2009\\");
  char path[16];
  EXPECT_EQ(p.fx.GetFinalePath(path, sizeof path), 1);
  EXPECT_STREQ(path, "C:\\Finale 2009\\");
  char small[15];
  EXPECT_EQ(p.fx.GetFinalePath(small, sizeof small), 0);
  EXPECT_STREQ(small, "");
}

}  // namespace
