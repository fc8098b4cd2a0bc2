// The options dialog's stored state: restoring and storing it, the fall-back to the
// defaults for out-of-range numbers and corrupt texts, overrides that leave no trace,
// the run decisions, and a silent read that sees exactly what the dialog stored.
#include <gtest/gtest.h>

#include "framework/options/option_reader.h"
#include "tests/framework/options_dialog/dialog_fixture.h"

namespace framework {
namespace {

using simhost::UserAction;
using testing::DialogTest;
using testing::FakeKernel;

// Variant numbers of descriptor blocks, passed to build(), run(), store() and the reader.
constexpr int kProgramOptions = 21;
constexpr int kAlign = 29;
constexpr int kReduceDist = 6;

// Adds to DialogTest a shortcut for TDActOpt::RunDialog, plus a codec, a state store and a reader
// on the fixture's own environment and settings, so a silent read sees exactly what a built dialog
// wrote.
class DialogStateTest : public DialogTest {
 protected:
  // With the default arguments this is a plain run: it may show the dialog, with no overrides, no
  // palette and no runWithoutDialog. The request keeps only pointers to values and overrides, so
  // both must outlive the call.
  bool run(int variant, int preset, options::OptionValues& values, const options::OptionValues* overrides = nullptr,
           bool mayShow = true, bool palette = false, bool runWithoutDialog = false) {
    OptionsDialogRun request;
    request.variant = variant;
    request.preset = preset;
    request.values = &values;
    request.overrides = overrides;
    request.mayShow = mayShow;
    request.palette = palette;
    request.runWithoutDialog = runWithoutDialog;
    return TDActOpt::RunDialog(env, request);
  }

  // Members are initialized in declaration order, and stateStore takes codec while reader takes
  // stateStore, so these three must stay in this order.
  DialogStateCodec codec{env};
  options::OptionStateStore stateStore{settings, codec};
  options::OptionReader reader{stateStore, env.presets(), 0, env.noteNameToMidi, env.blocks};
};

// One bad number throws away the whole stored state: box 6 was unchecked in that same state, yet
// the next dialog shows it checked again.
TEST_F(DialogStateTest, ANumberOutOfItsRangeRestoresEveryDefault) {
  const struct {
    int option;
    const char* text;
  } cases[] = {{1, "5000"}, {1, "1"}, {2, "-7"}, {7, "99"}};
  for (const auto& c : cases) {
    {
      // The inner scope ends the first dialog before the second is built, so the second sees only
      // what saveState wrote into the settings.
      auto changed = build(kProgramOptions);
      control<forms::CheckBox>(*changed, 6).setChecked(false);  // a valid change that must not survive either
      control<TMyEdit>(*changed, c.option).type(c.text);
      changed->saveState(changed->keySuffix());
    }
    auto dialog = build(kProgramOptions);
    EXPECT_EQ(valuesOf(*dialog), defaults(kProgramOptions)) << c.text;
    EXPECT_TRUE(control<forms::CheckBox>(*dialog, 6).checked()) << c.text;
    EXPECT_EQ(reader.readSilently(kProgramOptions, 1).values, defaults(kProgramOptions)) << c.text;
  }
}

TEST_F(DialogStateTest, ACorruptStoredStateNeverBreaksTheDialogAndGivesTheDefaults) {
  std::string full;
  int checkIndex = 0, groupIndex = 0, numberIndex = 0;
  {
    auto changed = build(kAlign);
    control<forms::CheckBox>(*changed, 0).setChecked(false);
    control<TMyEdit>(*changed, 17).setText("9");
    full = changed->stateText();
    checkIndex = changed->optionControl(0)->index();
    groupIndex = changed->optionControl(5)->index();
    numberIndex = changed->optionControl(17)->index();
  }
  // The number field's entry as it appears in the state text (":index:"); two of the cut cases
  // below find that entry with it.
  const std::string entry = ":" + std::to_string(numberIndex) + ":";
  // The cases go from plain junk and 1 MiB of a single byte value, through an index too large for
  // any integer, a negative index, a choice outside the group and a box with no state, to texts
  // cut short and numbers that do not parse.
  const std::vector<std::string> states = {
      "garbage",
      "P",
      ":::::",
      "\x0F\x0F\x0F",
      std::string(1 << 20, '\xFF'),
      "P10,10S300,200:99999999999999999999:1",
      "P10,10S300,200:-5:1",
      "P10,10S300,200:" + std::to_string(groupIndex) + ":7",   // a choice the group does not have
      "P10,10S300,200:" + std::to_string(checkIndex) + ":X",   // no check-box state
      full.substr(0, full.rfind(':')),                          // cut inside the last entry
      full.substr(0, full.find(entry) + entry.size() - 1),     // cut after an index
      "P10,10S300,200" + entry + std::string(1 << 20, '9'),     // an unreadable number reads as its default
      "P10,10S300,200" + entry + "12abc",
  };
  for (const std::string& state : states) {
    const std::string shown = state.size() > 60 ? state.substr(0, 60) + "..." : state;
    store(kAlign, 1, state);
    std::unique_ptr<TDActOpt> dialog;
    ASSERT_NO_THROW(dialog = build(kAlign)) << shown;
    EXPECT_EQ(valuesOf(*dialog), defaults(kAlign)) << shown;
    options::OptionValues values{};
    // Reading the controls back must give the defaults too, so the fall-back reaches the controls
    // and not only valuesOf.
    dialog->StoreValues(values, nullptr);
    EXPECT_EQ(values, defaults(kAlign)) << shown;
    EXPECT_EQ(reader.readSilently(kAlign, 1).values, defaults(kAlign)) << "the clean state was stored: " << shown;
  }
}

TEST_F(DialogStateTest, AScriptedUsersChoicesAreStoredAndTheNextSilentReadReturnsThem) {
  // Queues these actions for the next dialog named DActOpt; run() shows it and replays them in
  // order, ending with OK, so it returns true.
  backend.answer("DActOpt", {UserAction::click("Option2"), UserAction::type("Option4", "-36"),
                             UserAction::select("Option5", 3), UserAction::selectTab("PageControl1", 3),
                             UserAction::type("Option18", "Maestro"), UserAction::click("OKBtn")});
  options::OptionValues values{};
  ASSERT_TRUE(run(kAlign, 1, values));
  ASSERT_EQ(backend.transcript().size(), 1u);
  EXPECT_EQ(backend.transcript()[0].caption, "Align/Move 2.51");
  EXPECT_EQ(values[2].value, 1);
  EXPECT_EQ(values[4].value, -36);
  EXPECT_EQ(values[5].value, 3);
  EXPECT_EQ(values[18].text, "Maestro");
  EXPECT_EQ(values[17].value, 4);
  const std::optional<std::string> storedText = stored(kAlign);
  ASSERT_TRUE(storedText.has_value());

  const options::SilentReadResult silent = reader.readSilently(kAlign, 1);
  EXPECT_EQ(silent.values, values);
  EXPECT_EQ(silent.activeSheet, 4);
  EXPECT_EQ(stored(kAlign), storedText) << "a silent read stores the very same text again";

  options::OptionValues shiftRun{};
  // runWithoutDialog with mayShow true: nothing is shown, the stored values come back and the
  // stored text is not rewritten.
  ASSERT_TRUE(run(kAlign, 1, shiftRun, nullptr, true, false, true));
  EXPECT_EQ(backend.transcript().size(), 1u) << "Shift: nothing shown";
  EXPECT_EQ(shiftRun, values);
  EXPECT_EQ(stored(kAlign), storedText);
}

TEST_F(DialogStateTest, CancelStoresNothingAndReturnsFalse) {
  backend.answer("DActOpt", {UserAction::click("Option2"), UserAction::click("CancelBtn")});
  options::OptionValues values{};
  values[2].value = 42;
  // Cancel leaves values exactly as the caller passed them, even the option the user clicked, and
  // writes nothing to the settings.
  EXPECT_FALSE(run(kAlign, 1, values));
  EXPECT_EQ(values[2].value, 42);
  EXPECT_TRUE(settings.tree().empty());
}

TEST_F(DialogStateTest, OverridesAreShownButNeitherRestoredNorStored) {
  {
    // StoreValues stores this dialog's state with option 4 at 30; the last run of this test
    // expects to find that 30 again.
    auto dialog = build(kAlign);
    control<TMyEdit>(*dialog, 4).setText("30");
    options::OptionValues values{};
    dialog->StoreValues(values, nullptr);
  }
  // Snapshots of the settings and of option 4's descriptor, so the checks below can show that runs
  // with overrides changed neither.
  const auto settingsBefore = settings.tree();
  const options::OptionDescriptor descriptorBefore = options::descriptorBlock(kAlign)[4];

  // Starting from the defaults, the overrides replace the stored 30 for option 4 with 15 and set
  // option 9 to 0; the run returns them as shown.
  options::OptionValues overrides = defaults(kAlign);
  overrides[4].value = 15;
  overrides[9].value = 0;
  options::OptionValues values{};
  ASSERT_TRUE(run(kAlign, 1, values, &overrides));  // the user just presses OK
  EXPECT_EQ(values[4].value, 15);
  EXPECT_EQ(values[9].value, 0);

  backend.answer("DActOpt", {UserAction::type("Option4", "20"), UserAction::click("OKBtn")});
  ASSERT_TRUE(run(kAlign, 1, values, &overrides));
  EXPECT_EQ(values[4].value, 20);

  EXPECT_TRUE(settings.tree() == settingsBefore);
  EXPECT_EQ(options::descriptorBlock(kAlign)[4].presetValue(1), descriptorBefore.presetValue(1));
  ASSERT_TRUE(run(kAlign, 1, values, nullptr, false));
  EXPECT_EQ(values[4].value, 30) << "the next plain run sees the stored state";
}

TEST_F(DialogStateTest, RunDecidesWhetherToShowAndWhereToStore) {
  // Gives variant 0, used by the code 200 case, a check box as its only option.
  customBlocks[0][0] = options::rows::checkBox("Parenthesize?", "Klammern?", 1);
  const struct {
    const char* what;
    int variant, preset;
    bool mayShow, palette, runWithoutDialog;
    bool shown;
    const char* valueName;  // where the state goes; null: nothing stored
  } cases[] = {
      {"no options", 25, 1, true, false, false, false, nullptr},
      {"plain", kAlign, 1, true, false, false, true, "DActOptNV2AlignDynamics"},
      {"may not show", kAlign, 1, false, false, false, false, "DActOptNV2AlignDynamics"},
      {"shift", kAlign, 1, true, false, true, false, "DActOptNV2AlignDynamics"},
      {"palette runs modally", kAlign, 1, false, true, true, true, "DActOptNV2AlignDynamics"},
      {"second preset", kReduceDist, 2, true, false, false, true, "DActOptNV2ReduceDist2"},
      {"second preset not allowed", kAlign, 2, true, false, false, true, "DActOptNV2AlignDynamics"},
      {"code 200", 0, 2, true, false, false, false, "DActOptNV2TrillNotes"},
  };
  // Value names are DActOptNV2 followed by the variant's identifier. A second preset appends 2
  // only where the variant allows it, as ReduceDist2 shows. The palette case is shown although
  // mayShow is false.
  for (const auto& c : cases) {
    settings.clear();
    backend.clearTranscript();
    options::OptionValues values{};
    EXPECT_TRUE(run(c.variant, c.preset, values, nullptr, c.mayShow, c.palette, c.runWithoutDialog)) << c.what;
    EXPECT_EQ(backend.transcript().size(), c.shown ? 1u : 0u) << c.what;
    EXPECT_EQ(storedNames(), c.valueName ? std::vector<std::string>{c.valueName} : std::vector<std::string>{})
        << c.what;
  }
}

TEST_F(DialogStateTest, TheCodecWritesAndReadsWhatTheDialogStores) {
  for (int variant : {kAlign, kProgramOptions}) {
    for (int language : {0, 1}) {
      context.language = language;
      auto dialog = build(variant);
      control<forms::CheckBox>(*dialog, 0).setChecked(false);
      // The field is option 4 for kAlign and option 1 for kProgramOptions; ":" also separates
      // entries in the state text, so the round trip must keep it inside the value.
      control<TMyEdit>(*dialog, 1 + (variant == kAlign ? 3 : 0)).setText("7:8");  // a ":" inside a value
      dialog->PageControl1.setActivePageIndex(1);
      dialog->setBounds(210, 150, dialog->width(), dialog->height());
      const options::DescriptorBlock& block = env.blocks(variant);
      EXPECT_EQ(codec.encode(variant, block, language, dialog->content()), dialog->stateText()) << variant;
      // decode takes the default content for this language and preset 1 as its base. It returns no
      // value when the text cannot be used, as with index 9999 below.
      const auto decoded = codec.decode(variant, block, language, dialog->stateText(),
                                        options::defaultContent(block, language, 1));
      ASSERT_TRUE(decoded.has_value());
      EXPECT_EQ(*decoded, dialog->content()) << variant;
      EXPECT_FALSE(codec.decode(variant, block, language, "P1,1S1,1:9999:1", dialog->content()).has_value());
    }
  }
}

}  // namespace
}  // namespace framework
