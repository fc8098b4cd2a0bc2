// The plug-in's access to the host: functions found by name in the host module
// and remembered, the missing-function path, and the edit nesting counter.
#include <gtest/gtest.h>

#include <string_view>

#include "host/fx/finale_host.h"
#include "tests/simhost/test_host.h"

namespace {

using simhost::HostModule;
using simhost::testing::PluginOnHost;
using Id = fx::FunctionId;

// GetMaxLayers is called without a version, so the wrapper supplies kInterfaceVersion;
// GetMeasureDuration passes the caller's version through, and the simulated host answers 3 * 1024
// for measure 3.
TEST(FinaleHost, CallsTheHostFunctionWithTheInterfaceVersion) {
  PluginOnHost p;
  EXPECT_EQ(p.fx.GetMaxLayers(), 4);
  EXPECT_EQ(p.host.callCount(Id::GetMaxLayers), 1u);
  EXPECT_EQ(p.host.lastVersionArgument(Id::GetMaxLayers), fx::kInterfaceVersion);

  EXPECT_EQ(p.fx.GetMeasureDuration(3, fx::kInterfaceVersion2004), 3 * 1024);
  EXPECT_EQ(p.host.lastVersionArgument(Id::GetMeasureDuration), fx::kInterfaceVersion2004);
}

// Removing the export before its first use makes has() false and the call return 0 without
// reaching the host; removeFunction reports false for a name that was never exported.
TEST(FinaleHost, MissingFunctionMakesItsCallReturnZero) {
  PluginOnHost p;
  ASSERT_TRUE(p.loader.removeFunction("FX_SlotToInst"));
  EXPECT_FALSE(p.fx.has(Id::SlotToInst));
  EXPECT_EQ(p.fx.SlotToInst(1), 0);
  EXPECT_EQ(p.host.callCount(Id::SlotToInst), 0u);
  // The other functions are unaffected.
  EXPECT_EQ(p.fx.InstToSlot(20), 2);
  EXPECT_FALSE(p.loader.removeFunction("FX_NoSuchFunction"));
}

// The first call looks up and keeps the address, so removing the export afterwards changes nothing
// for later calls.
TEST(FinaleHost, RemembersEachFunctionAfterItsFirstUse) {
  PluginOnHost p;
  EXPECT_EQ(p.fx.SlotToInst(1), 10);
  // Taken away after the first lookup: the remembered address still works.
  p.loader.removeFunction("FX_SlotToInst");
  EXPECT_EQ(p.fx.SlotToInst(1), 10);
}

// With only the demo module present, the plug-in still connects and calls through it.
TEST(FinaleHost, FindsTheDemoProgramWhenFinaleIsAbsent) {
  PluginOnHost p;
  p.loader.setModule(HostModule::FinaleDemo);
  EXPECT_TRUE(p.fx.connected());
  EXPECT_EQ(p.fx.SlotToInst(3), 30);
}

// Without a module every wrapper returns 0, a refused StartFinaleEdit leaves the nesting at 0, and
// the host logs no call at all.
TEST(FinaleHost, WithoutAHostModuleEveryCallReturnsZero) {
  PluginOnHost p;
  p.loader.setModule(HostModule::None);
  EXPECT_FALSE(p.fx.connected());
  EXPECT_EQ(p.fx.GetMaxLayers(), 0);
  EXPECT_EQ(p.fx.StartFinaleEdit("NV Test"), 0);
  EXPECT_EQ(p.fx.editNesting(), 0);
  EXPECT_EQ(p.host.totalCalls(), 0u);
}

// The module is found, so connected() holds, but an inactive host answers 0.
TEST(FinaleHost, WithoutAnActiveHostEveryCallReturnsZero) {
  PluginOnHost p;
  p.host.deactivate();
  EXPECT_TRUE(p.fx.connected());
  EXPECT_EQ(p.fx.GetMaxLayers(), 0);
}

// Each accepted start raises the nesting by one and each end lowers it. An end at nesting 0
// returns 1 without calling the host, so only two ends reach it.
TEST(FinaleHost, NeverEndsMoreEditBlocksThanItStarted) {
  PluginOnHost p;
  ASSERT_EQ(p.fx.StartFinaleEdit("NV Outer"), 1);
  ASSERT_EQ(p.fx.StartFinaleEdit("NV Inner"), 1);
  EXPECT_EQ(p.fx.editNesting(), 2);
  EXPECT_EQ(p.host.openEditBlocks(), 2);

  EXPECT_EQ(p.fx.EndFinaleEdit(), 1);
  EXPECT_EQ(p.fx.EndFinaleEdit(), 1);
  // One more end: answered with 1 without reaching the host.
  EXPECT_EQ(p.fx.EndFinaleEdit(), 1);
  EXPECT_EQ(p.fx.editNesting(), 0);
  EXPECT_EQ(p.host.callCount(Id::EndFinaleEdit), 2u);
}

TEST(FinaleHost, BlockTheHostRefusesIsNotCounted) {
  PluginOnHost p;
  // The host refuses a null title by returning 0, and a refused start is not counted.
  EXPECT_EQ(p.fx.StartFinaleEdit(nullptr), 0);
  EXPECT_EQ(p.fx.editNesting(), 0);
}

// closeOpenEdits ends blocks until the nesting is 0, which closes the host's blocks as well.
TEST(FinaleHost, ClosesEveryBlockLeftOpen) {
  PluginOnHost p;
  for (int i = 0; i < 3; ++i) p.fx.StartFinaleEdit("NV Test");
  p.fx.closeOpenEdits();
  EXPECT_EQ(p.fx.editNesting(), 0);
  EXPECT_EQ(p.host.openEditBlocks(), 0);
}

// Without EndFinaleEdit no end can succeed, so closeOpenEdits gives up and the nesting stays at 1.
TEST(FinaleHost, ClosingBlocksStopsWhenTheHostCannotEndThem) {
  PluginOnHost p;
  p.loader.removeFunction("FX_EndFinaleEdit");
  p.fx.StartFinaleEdit("NV Test");
  p.fx.closeOpenEdits();  // must return, not loop
  EXPECT_EQ(p.fx.editNesting(), 1);
}

// Each simulated export must appear in fx::kFunctionNames.
TEST(HostModule, ExportsOnlyDeclaredFunctionNames) {
  for (std::string_view name : simhost::exportedFunctionNames()) {
    bool declared = false;
    for (const char* known : fx::kFunctionNames) declared = declared || name == known;
    EXPECT_TRUE(declared) << name;
  }
}

// The default loader holds the Finale module: its name matches in lower case, the demo name is not
// found, and a null module yields no function.
TEST(HostModule, FindsTheModuleIgnoringCase) {
  simhost::HostModuleLoader loader;
  EXPECT_NE(loader.findModule("finale.exe"), nullptr);
  EXPECT_EQ(loader.findModule("FINDEMO.EXE"), nullptr);
  EXPECT_EQ(loader.findFunction(nullptr, "FX_LoadEData"), nullptr);
}

}  // namespace
