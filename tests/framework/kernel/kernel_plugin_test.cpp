// A kernel command chosen from the product menu of the replacement Finale: the
// entry points, the dispatcher, the kernel and the region engine together.
#include "commands/spacing/spacing_registration.h"
#include "host/catalogue/catalogue.h"
#include "host/plugin/plugin_kernel_session.h"
#include "simhost/session/finale_session.h"
#include "tests/framework/kernel/kernel_fixture.h"

namespace kernel_test {
namespace {

// Fixture that drives the kernel the way the simulated Finale does, through its product menu and
// plug-in entry points, with only the spacing command bodies registered.
class KernelThroughEntryPoints : public ::testing::Test {
 protected:
  // The spacing bodies go into `bodies` before the kernel is registered, so the assembly built
  // later already holds them. The factory lambda creates `parts` on its first call and returns
  // that same environment on every later call, so all invocations share one assembly.
  KernelThroughEntryPoints() {
    context.settings = &finale.settings();
    commands::spacing::registerSpacingCommands(bodies);
    kernel::registerKernel(finale.commands(), [this]() -> kernel::KernelEnvironment& {
      if (!parts) parts = std::make_unique<host::plugin::KernelAssembly>(finale.plugin(), messages, dialogs, bodies);
      return parts->environment;
    });
  }

  // Holds Shift down or releases it on the simulated keyboard, then clicks the menu item whose
  // catalogue record has this code. With Shift held, the command runs on its stored values without
  // the options dialog, which the empty transcript below depends on.
  bool choose(int32_t code, bool shift) {
    finale.desktop().keyboard().holdKey(platform::vk::shift, shift);
    return finale.clickProductItem(host::catalogue::findRecordIndex(code));
  }

  // Members are built in declaration order: `ui` before `app`, `app` before `context`, and
  // `context` before `messages` and `dialogEnvironment`, which `dialogs` uses. Reordering them
  // would hand references to objects not yet constructed.
  simhost::FinaleSession finale{{}, chartedScore()};
  simhost::HeadlessForms ui;
  forms::Application app{ui};
  framework::FormContext context{app};
  framework::Messages messages{context};
  framework::OptionsDialogEnvironment dialogEnvironment{context};
  kernel::TDActOptRunner dialogs{dialogEnvironment};
  kernel::CommandBodies bodies;
  std::unique_ptr<host::plugin::KernelAssembly> parts;  // made once Finale has loaded the plug-in
};

TEST_F(KernelThroughEntryPoints, ExpandSpacingFromTheMenuChangesTheSelectedMeasures) {
  ASSERT_TRUE(finale.start());
  const simhost::Document before = finale.host().document();
  finale.host().select(regionOf(1, 2, 2, 3));
  // Code 118 with Shift is Expand Spacing on its stored amount of 20, so measures 2 and 3 grow
  // from 224 to 244 while measures 1 and 4 stay as they were.
  ASSERT_TRUE(choose(118, true));

  const simhost::Document& after = finale.host().document();
  for (int32_t m : {2, 3}) EXPECT_EQ(measureWidthOf(after, m), 244) << "measure " << m;
  for (int32_t m : {1, 4}) EXPECT_EQ(chartOf(after, m), chartOf(before, m)) << "measure " << m;
  // One undo block is named after the command's caption with an "NV " prefix, and none is left
  // open.
  EXPECT_EQ(finale.host().undoHistory(), (std::vector<std::string>{"NV Expand Spacing"}));
  EXPECT_EQ(finale.host().openEditBlocks(), 0);
  EXPECT_EQ(finale.plugin().state().currentRegion, host::plugin::CurrentRegion::selection);
  EXPECT_TRUE(ui.transcript().empty());

  // The same command without Shift shows its options first.
  ui.answer("DActOpt", {simhost::UserAction::type("Option0", "-10"), simhost::UserAction::click("OKBtn")});
  ASSERT_TRUE(choose(118, false));
  ASSERT_EQ(ui.transcript().size(), 1u);
  EXPECT_EQ(ui.transcript()[0].caption, "Expand Spacing 2.51");
  // Measure 2 already measures 244 from the first run, so expanding it by -10 gives 234.
  EXPECT_EQ(measureWidthOf(finale.host().document(), 2), 234);
}

// Only spacing bodies are registered, so code 132 has nothing to run: it shows one message, leaves
// the document equal to the snapshot and records no undo.
TEST_F(KernelThroughEntryPoints, ACommandWithoutABodySaysSoAndChangesNothing) {
  ASSERT_TRUE(finale.start());
  const simhost::Document before = finale.host().document();
  finale.host().select(regionOf(1, 1, 2, 2));
  ASSERT_TRUE(choose(132, true));
  ASSERT_EQ(ui.transcript().size(), 1u);
  EXPECT_EQ(ui.transcript()[0].texts.front(), "This command is not available in this version.");
  EXPECT_TRUE(finale.host().document() == before);
  EXPECT_TRUE(finale.host().undoHistory().empty());
}

}  // namespace
}  // namespace kernel_test
