// What the plug-in reads at start-up reaches the parts that use it: the program
// options and the palette preferences come from the settings store through Init,
// the form framework starts at the first invocation, the kernel reaches the
// keyboard features, and every message carries the one product title. Everything
// goes through the real composition root of a Finale session.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "framework/about_box.h"
#include "framework/nvform.h"
#include "framework/options/descriptor_blocks.h"
#include "framework/options/descriptor_rows.h"
#include "framework/options/option_state_store.h"
#include "framework/options/program_options.h"
#include "framework/options_dialog/dialog_state_codec.h"
#include "framework/options_dialog/tdactopt.h"
#include "host/catalogue/catalogue.h"
#include "tests/host/plugin/plugin_test_support.h"

namespace {

using plugin_testing::PluginSessionTest;
using simhost::UserAction;
using simhost::testing::region;

// storedText reads each dialog's saved state from this key; the palette record is kept apart,
// under its own key and value name.
constexpr const char* kSettingsKey = "Software\\OSTRALIN";
constexpr const char* kPaletteKey = "Software\\Quirebench";
constexpr const char* kPaletteValue = "Preferences";

// Option numbers as given to storeProgramOptions. The first test shows that option 4 decides
// whether a dialog may stay on a second monitor and option 7 sets the height of selection lists.
constexpr int kSecondMonitorOption = 4;
constexpr int kListHeightOption = 7;
// A command code whose options dialog is "DActOpt", so running it stores that dialog's placement.
constexpr int32_t kExpandSpacing = 118;

class StartupWiring : public PluginSessionTest {
 protected:
  // Sets Shift explicitly on every call, so an earlier shifted choice never carries over. It then
  // clicks the product menu item at the record index the catalogue finds for the code, and returns
  // whether the click was handled.
  bool choose(int32_t code, bool shift = false) {
    s().desktop().keyboard().holdKey(platform::vk::shift, shift);
    return s().clickProductItem(host::catalogue::findRecordIndex(code));
  }

  // Gives nullopt when the dialog has not stored anything under that value name.
  std::optional<std::string> storedText(const std::string& name) { return s().settings().readText(kSettingsKey, name); }
};

// --- program options

TEST_F(StartupWiring, StoredProgramOptionsDecideWhereDialogsMayStandAndHowTallListsAre) {
  struct Case {
    int32_t secondMonitor;
    const char* placementAfterwards;
  } cases[] = {
      {1, "P3000,100S"},  // a dialog on the second monitor stays there
      {0, "P1860,100S"},  // otherwise 60 pixels of it come back onto the primary screen
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("second monitor " + std::to_string(c.secondMonitor));
    session();
    // Both options are stored before start, so the values checked below can only have come through
    // start-up.
    storeProgramOptions({{kSecondMonitorOption, c.secondMonitor}, {kListHeightOption, 300}});
    ASSERT_TRUE(s().start());
    EXPECT_EQ(plugin().state().programOptions.allowSecondMonitor(), c.secondMonitor == 1);
    ASSERT_TRUE(s().host().select(region(1, 1, 2, 2)));

    // The first run stores the dialog's state; the user then had it on a second monitor.
    s().ui().answer("DActOpt", {UserAction::click("OKBtn")});
    ASSERT_TRUE(choose(kExpandSpacing));
    const std::string name = options::optionStateValueNameForCode(kExpandSpacing);
    const std::optional<std::string> first = storedText(name);
    ASSERT_TRUE(first.has_value());
    // Replaces only the first "P<x>,<y>S" token with x 3000 and y 100, which stands for the user
    // leaving the dialog far to the right; the ASSERT_NE below proves the stored text held such a
    // token.
    const std::string moved = std::regex_replace(*first, std::regex("P-?[0-9]+,-?[0-9]+S"), "P3000,100S",
                                                 std::regex_constants::format_first_only);
    ASSERT_NE(moved, *first);
    s().settings().writeText(kSettingsKey, name, moved);

    // The second run starts from the moved placement and stores its state again, so the text read
    // back shows what the dialog made of that placement.
    s().ui().answer("DActOpt", {UserAction::click("OKBtn")});
    ASSERT_TRUE(choose(kExpandSpacing));
    const std::optional<std::string> second = storedText(name);
    ASSERT_TRUE(second.has_value());
    EXPECT_THAT(*second, testing::HasSubstr(c.placementAfterwards));

    // A selection list in a dialog of this session is as tall as option 7 says.
    options::DescriptorBlock block{};
    // A block holding one staff-list number row, with every other row value-initialised.
    block[0] = options::rows::number("Staves", "Systeme", options::kind::kStaffList, 0, 0);
    framework::TDActOpt dialog(s().assembly().dialogEnvironment(), nullptr);
    dialog.Build(24, block, 1, true);
    ASSERT_NE(dialog.optionControl(0), nullptr);
    // The 300 in this sum is the height stored for option 7 at the start of this case.
    EXPECT_EQ(dialog.optionControl(0)->bottom(), 5 + 300 - 2) << "from the top of its row";
  }
}

// --- palette preferences

// A modeless form that follows the palette preferences when it loses the focus.
class Palette : public framework::NVForm {
 public:
  explicit Palette(framework::FormContext& context) : NVForm(context, "Palette") {
    setClientSize(200, 120);
    designDone();
  }
};

// Packs eight 16-bit values low byte first into the 16-byte record; the last three are collapse,
// translucent and opacity. For example, opacity 40 becomes the bytes 0x28, 0x00.
std::vector<uint8_t> paletteRecord(int16_t collapse, int16_t translucent, int16_t opacity) {
  const int16_t values[8] = {16, 3, 7, 9, 0, collapse, translucent, opacity};
  std::vector<uint8_t> bytes;
  for (int16_t value : values) {
    bytes.push_back(uint8_t(uint16_t(value) & 0xFF));
    bytes.push_back(uint8_t(uint16_t(value) >> 8));
  }
  return bytes;
}

TEST_F(StartupWiring, PalettePreferencesFromTheStoreReachTheCollapseStepAndAreNeverInvented) {
  struct Case {
    const char* name;
    std::optional<std::vector<uint8_t>> stored;
    bool collapses;
    // A translucent alpha is the opacity share of 255: 40 % gives 255 * 40 / 100 = 102, and the 60
    // % fallback gives 153.
    int alpha;  // -1: opaque
  } cases[] = {
      {"absent: collapse on, opaque", std::nullopt, true, -1},
      {"not the companion's 16 bytes: the same defaults", std::vector<uint8_t>(15, 9), true, -1},
      {"collapse off", paletteRecord(0, 1, 40), false, -1},
      {"translucent at 40 %", paletteRecord(1, 1, 40), true, 102},
      {"opacity out of range counts as 60 %", paletteRecord(1, 1, 100), true, 153},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    session();
    // Nothing is written in the absent case, so the defaults must come from the plug-in and not
    // from the store.
    if (c.stored) s().settings().writeBytes(kPaletteKey, kPaletteValue, *c.stored);
    ASSERT_TRUE(s().start());

    framework::FormContext& forms = s().assembly().forms();
    // The application owns the adopted form; activating nothing then takes the focus away from the
    // palette, which is the moment its preferences are applied.
    Palette& palette = forms.app.adopt(std::make_unique<Palette>(forms));
    palette.show();
    forms.app.activate(nullptr);
    EXPECT_EQ(palette.collapsed(), c.collapses);
    EXPECT_EQ(s().ui().translucency(palette), c.alpha);
    // The palette is released and processed before quit, so no form of this case outlives the
    // session.
    palette.release();
    forms.app.processReleases();

    // Quitting without a change writes nothing back, so the malformed 15-byte record and the
    // absent one stay exactly as they were.
    s().quit();
    // What was there stays there; nothing is written where nothing was.
    EXPECT_EQ(s().settings().readBytes(kPaletteKey, kPaletteValue), c.stored);
  }
}

TEST_F(StartupWiring, ChangedPalettePreferencesAreWrittenBack) {
  session();
  ASSERT_TRUE(s().start());
  const std::vector<uint8_t> chosen = paletteRecord(0, 1, 75);
  framework::PalettePreferenceRecord record{};
  std::copy(chosen.begin(), chosen.end(), record.begin());
  // A change made through the plugin after start must reach the store at quit as the same 16
  // bytes: collapse off, translucent, opacity 75.
  plugin().setPalettePreferences(record);
  s().quit();
  EXPECT_EQ(s().settings().readBytes(kPaletteKey, kPaletteValue), chosen);
}

// --- the form framework and the keyboard

TEST_F(StartupWiring, TheFormFrameworkStartsAtTheFirstInvocationNotAtLoad) {
  session();
  ASSERT_TRUE(s().start());
  const forms::Application& app = s().assembly().forms().app;
  // Start-up alone leaves the hint settings at their default-constructed values.
  EXPECT_EQ(app.hints(), forms::HintSettings{});
  // Command 7 needs no selection; its first invocation is what sets up the form framework.
  ASSERT_TRUE(choose(7));
  EXPECT_EQ(app.hints(), (forms::HintSettings{true, 1000, 10000}));
}

// installed decides what the kernel is told about the hooks, and the counters show what it asked
// for; the other members do nothing.
class FakeKeyboardFeatures : public host::plugin::KeyboardFeatures {
 public:
  void loadSettings() override {}
  void installHooks(bool) override { ++installs; }
  void removeHooks() override {}
  bool hooksInstalled() const override { return installed; }
  void showHookMessage() override { ++hookMessages; }

  bool installed = false;
  int installs = 0;
  int hookMessages = 0;
};

TEST_F(StartupWiring, TheKernelAsksTheKeyboardFeaturesAboutTheirHooks) {
  constexpr int32_t kDistributeParts = 127;  // needs the keyboard hook
  for (const bool installed : {false, true}) {
    SCOPED_TRACE(installed ? "hooks installed" : "hooks missing");
    FakeKeyboardFeatures keyboard;
    keyboard.installed = installed;
    session();
    // The fake is plugged in before start, so the kernel that start builds uses it; it lives on
    // the stack for the whole case.
    s().parts().keyboard = &keyboard;
    int bodyRuns = 0;
    // Body 27 is the one command 127 runs once its hook check passes; the counter shows whether
    // the kernel went on to it.
    s().assembly().bodies().setBody(27, [&bodyRuns](framework::kernel::TMiscKernel&, int) {
      ++bodyRuns;
      return true;
    });
    ASSERT_TRUE(s().start());
    ASSERT_TRUE(s().host().select(region(1, 1, 2, 2)));
    ASSERT_TRUE(choose(kDistributeParts, true));
    // With the hooks missing the kernel shows the keyboard features' own message once and skips
    // the body; with the hooks present it runs the body once and shows no message.
    EXPECT_EQ(keyboard.hookMessages, installed ? 0 : 1);
    EXPECT_EQ(bodyRuns, installed ? 1 : 0);
    // A missing hook must not also be reported as an unavailable command.
    for (const simhost::ShownDialog& shown : s().ui().transcript())
      EXPECT_THAT(shown.texts, testing::Not(testing::Contains(testing::HasSubstr("not available"))));
  }
}

// --- titles and the About box

TEST_F(StartupWiring, TheDispatcherAndTheKernelShowOneTitle) {
  session();
  ASSERT_TRUE(s().start());
  // Chosen without a selection, before the region is selected for the kernel command.
  ASSERT_TRUE(s().clickProductItem(host::catalogue::findRecordIndex(151)));  // refused on Finale 2009
  ASSERT_TRUE(s().host().select(region(1, 1, 2, 2)));
  ASSERT_TRUE(choose(132, true));  // a kernel command without a body says so itself
  const std::vector<simhost::ShownDialog>& shown = s().ui().transcript();
  // Exactly two boxes, one from the dispatcher and one from the kernel, and both must carry the
  // same caption.
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_THAT(shown[0].texts.front(), testing::StartsWith("This command is no longer needed"));
  EXPECT_EQ(shown[1].texts.front(), "This command is not available in this version.");
  for (const simhost::ShownDialog& box : shown) EXPECT_EQ(box.caption, "Noctavo 2.51");
}

TEST_F(StartupWiring, TheAboutBoxOpensFromTheProductMenuInTheSessionsLanguage) {
  struct Case {
    simhost::MenuLanguage language;
    const char* caption;
    const char* tagline;
  } cases[] = {
      {simhost::MenuLanguage::english, "About Noctavo", "Editing commands for Finale"},
      {simhost::MenuLanguage::german, "\xDC" "ber Noctavo", "Bearbeitungsbefehle f\xFCr Finale"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    simhost::FinaleSessionOptions options;
    options.language = c.language;
    session(options);
    ASSERT_TRUE(s().start());
    // The scripted clicks follow the link first and then press OK, so the About box closes with OK
    // and leaves one shell entry behind.
    s().ui().answer(framework::TAboutBox::kName, {UserAction::click("lbLink"), UserAction::click("OKBtn")});
    ASSERT_TRUE(choose(7));
    EXPECT_EQ(s().finale().lastResult(), 0);
    ASSERT_EQ(s().ui().transcript().size(), 1u);
    const simhost::ShownDialog& box = s().ui().transcript()[0];
    EXPECT_EQ(box.form, framework::TAboutBox::kName);
    EXPECT_EQ(box.caption, c.caption);
    EXPECT_THAT(box.texts, testing::ElementsAre("Noctavo", c.tagline, "Version 2.51", "www.noctavo.example"));
    EXPECT_EQ(box.result, forms::mrOk);
    // Following the link opens the product web page once, owned by the host's main window.
    ASSERT_EQ(s().shell().log().size(), 1u);
    EXPECT_EQ(s().shell().log()[0].path, framework::kProductWebPage);
    EXPECT_EQ(s().shell().log()[0].owner, s().desktop().mainWindow());
  }
}

TEST_F(StartupWiring, TheOptionsDialogsAboutButtonOpensTheAboutBox) {
  session();
  ASSERT_TRUE(s().start());
  ASSERT_TRUE(s().host().select(region(1, 1, 2, 2)));
  // Clicking SubMask1 brings up the About box over the options dialog; CancelBtn then closes the
  // options dialog.
  s().ui().answer("DActOpt", {UserAction::click("SubMask1"), UserAction::click("CancelBtn")});
  ASSERT_TRUE(choose(kExpandSpacing));
  const std::vector<simhost::ShownDialog>& shown = s().ui().transcript();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].form, "DActOpt");
  EXPECT_THAT(shown[0].buttons, testing::Contains("A&bout..."));
  EXPECT_EQ(shown[0].result, forms::mrCancel) << "the dialog stays open under the About box";
  EXPECT_EQ(shown[1].form, framework::TAboutBox::kName);
}

}  // namespace
