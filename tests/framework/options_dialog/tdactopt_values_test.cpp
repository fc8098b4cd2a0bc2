// Reading the options dialog's controls into values and back, the enabling
// conditions and activity marks as the user clicks, Defaults, label clicks and the
// linked sub-dialog.
#include <gtest/gtest.h>

#include "tests/framework/options_dialog/dialog_fixture.h"

namespace framework {
namespace {

using options::rows::checkBox;
using options::rows::distance;
using options::rows::horizontalChoice;
using options::rows::number;
using options::rows::text;
using simhost::UserAction;
using testing::DialogTest;
using testing::FakeKernel;

// Variant whose descriptor block each test fills through customBlocks before building.
constexpr int kCustom = 40;

OptionsDialogRun runOf(int variant, options::OptionValues& values) {
  OptionsDialogRun run;
  run.variant = variant;
  run.values = &values;
  return run;
}

class DialogValuesTest : public DialogTest {};

TEST_F(DialogValuesTest, OptionsFollowTheConditionsOfOthersAsTheUserClicks) {
  options::DescriptorBlock& block = customBlocks[kCustom];
  // The captions beginning with /First/ and /Second/ put options 0 to 5 and options 6 to 8 on two
  // sheets, which is why option 7's enabling 1 names option 6.
  block[0] = checkBox("/First/Use it?", "/Erste/Benutzen?", 0);
  block[1] = number("Amount", "Menge", 0, 9, 1);
  block[1].enabling = 1;  // option 0 on
  block[2] = distance("Offset", "Versatz", 0, 99, 5);
  block[2].enabling = -1;  // option 0 off
  block[3] = checkBox("Other?", "Anderes?", 1);
  block[4] = checkBox("Fourth?", "Viertes?", 0);
  block[5] = number("Both", "Beide", 0, 9, 1);
  block[5].enabling = 95;  // option 0 on and option 4 off
  block[6] = checkBox("/Second/Switch?", "/Zweite/Schalter?", 0);
  block[7] = number("On this sheet", "Hier", 0, 9, 1);
  block[7].enabling = 1;  // counted from the sheet: option 6
  block[8] = number("Anywhere", "Irgendwo", 0, 9, 1);
  block[8].enabling = 1004;  // option 3, wherever it stands
  auto dialog = build(kCustom);
  auto enabled = [&](int option) { return dialog->optionControl(option)->enabled(); };

  // At the start options 0, 4 and 6 are off and option 3 is on, so only the options that wait for
  // 0 off or for 3 are enabled.
  EXPECT_FALSE(enabled(1));
  EXPECT_TRUE(enabled(2));
  EXPECT_FALSE(enabled(5));
  EXPECT_FALSE(enabled(7));
  EXPECT_TRUE(enabled(8));

  // Turning option 0 on flips options 1 and 2, takes option 2's labels with it, and enables option
  // 5 because option 4 is still off.
  backend.perform(*dialog, {UserAction::click("Option0")});
  EXPECT_TRUE(enabled(1));
  EXPECT_FALSE(enabled(2));
  EXPECT_FALSE(dialog->optionLabel(2)->enabled()) << "with its label";
  EXPECT_FALSE(dialog->unitLabel(2)->enabled()) << "and its unit label";
  EXPECT_TRUE(enabled(5));
  backend.perform(*dialog, {UserAction::click("Option4")});
  EXPECT_FALSE(enabled(5));
  // Turning option 3 off disables option 8, which sits on another sheet, while option 6 enables
  // option 7 on its own sheet.
  backend.perform(*dialog, {UserAction::click("Option3"), UserAction::selectTab("PageControl1", 1),
                            UserAction::click("Option6")});
  EXPECT_FALSE(enabled(8));
  EXPECT_TRUE(enabled(7));

  // Clicking a check box's label toggles the check box.
  backend.perform(*dialog, {UserAction::selectTab("PageControl1", 0), UserAction::click("OptLabel0")});
  EXPECT_FALSE(control<forms::CheckBox>(*dialog, 0).checked());
  EXPECT_FALSE(enabled(1));
  EXPECT_TRUE(enabled(2));
}

TEST_F(DialogValuesTest, ActivityOptionsMarkTheirSheet) {
  options::DescriptorBlock& block = customBlocks[kCustom];
  // A * after any sheet prefix makes an option an activity option that marks its sheet; option 3
  // has none, so it has no activity sheet.
  block[0] = checkBox("/Filter/*Only notes?", "/Filter/*Nur Noten?", 0);
  block[1] = number("*Minimum", "*Minimum", 0, 9, 0);
  block[2] = checkBox("/Other/*Other?", "/Andere/*Andere?", 1);
  block[3] = checkBox("Plain?", "Einfach?", 0);
  auto dialog = build(kCustom);
  forms::TabSheet& filter = *dialog->sheets()[0];
  EXPECT_EQ(dialog->activitySheet(0), &filter);
  EXPECT_EQ(dialog->activitySheet(3), nullptr);
  // Image index 1 marks a sheet with no active option and 2 a sheet with one; the Other sheet
  // starts at 2 since option 2 is on by default.
  EXPECT_EQ(filter.imageIndex(), 1);
  EXPECT_EQ(dialog->sheets()[1]->imageIndex(), 2);

  backend.perform(*dialog, {UserAction::click("Option0")});
  EXPECT_EQ(filter.imageIndex(), 2);
  // The second click turns option 0 off again, yet the sheet stays marked while option 1 holds 3.
  backend.perform(*dialog, {UserAction::click("Option0"), UserAction::type("Option1", "3")});
  EXPECT_EQ(filter.imageIndex(), 2) << "a nonzero number counts";
  backend.perform(*dialog, {UserAction::type("Option1", "0")});
  EXPECT_EQ(filter.imageIndex(), 1);
}

TEST_F(DialogValuesTest, StoreValuesReadsEveryKindAsOkDoes) {
  options::DescriptorBlock& block = customBlocks[kCustom];
  block[0] = number("Amount", "Menge", 0, 100, 50);
  block[1] = text("Name", "Name", "abc");
  block[2] = text("Lowest note", "Tiefster Ton", "C4");
  block[2].minimum = options::kind::kPitchName;
  block[3] = horizontalChoice("Where:[start,end]", "Wo:[Anfang,Ende]", 2, 0);
  block[4] = checkBox("/Staves/Only some?", "/Systeme/Nur manche?", 0);
  block[5] = number("Staves", "Systeme", options::kind::kStaffList, 0, 0);
  // The host reads one sharp of "C##4"; the doubled sharp adds the other.
  env.noteNameToMidi = [](std::string_view name) { return name.find('#') != std::string_view::npos ? 61 : 60; };
  FakeKernel kernel;
  kernel.staffList = {{"", "Flute"}, {"", "Oboe"}, {"", "Horn"}};
  auto dialog = build(kCustom, 1, &kernel);

  // Amount allows 0 to 100 with default 50: numbers outside are clamped into the range, and text
  // that does not parse, or no text, gives the default.
  const struct {
    const char* amount;
    int32_t expected;
  } numbers[] = {{"70", 70}, {"5000", 100}, {"-3", 0}, {"lots", 50}, {"", 50}};
  for (const auto& n : numbers) {
    // Each pass also types C##4: the stub gives 61 for any text with a sharp, and the second sharp
    // adds one more, so the value is 62.
    backend.perform(*dialog, {UserAction::type("Option0", n.amount), UserAction::type("Option2", "C##4"),
                              UserAction::select("Option3", 1), UserAction::selectTab("PageControl1", 1),
                              UserAction::select("Option5", 2)});
    options::OptionValues values{};
    dialog->StoreValues(values, nullptr);
    EXPECT_EQ(values[0].value, n.expected) << n.amount;
    EXPECT_EQ(values[1].text, "abc");
    EXPECT_EQ(values[2].value, 62);
    EXPECT_EQ(values[2].text, "C##4") << "the text stays as typed";
    EXPECT_EQ(values[3].value, 1);
    // Item 2 of the staff list marks only the third of the kernel's three staves, one byte each;
    // tab index 1 reaches the kernel as active sheet 2.
    EXPECT_EQ(kernel.selection, (std::vector<uint8_t>{0, 0, 1}));
    EXPECT_EQ(kernel.activeSheet, 2);
    EXPECT_EQ(kernel.dialog, dialog.get());
    backend.perform(*dialog, {UserAction::selectTab("PageControl1", 0)});
  }
  dialog.reset();
  EXPECT_EQ(kernel.dialog, nullptr) << "the kernel forgets a dialog that went away";
}

TEST_F(DialogValuesTest, LoadValuesClampsNumbersInTheRecordAndShowsThem) {
  auto dialog = build(29);
  options::OptionValues values = defaults(29);
  values[4].value = 900;  // "Move vertically:" allows -500..500
  values[0].value = 0;
  values[5].value = 3;
  values[18].text = "Maestro";
  // LoadValues clamps out-of-range numbers in the caller's record as well as in the control, shows
  // every kind and stores the state.
  dialog->LoadValues(values, nullptr);
  EXPECT_EQ(values[4].value, 500);
  EXPECT_EQ(control<TMyEdit>(*dialog, 4).text(), "500");
  EXPECT_FALSE(control<forms::CheckBox>(*dialog, 0).checked());
  EXPECT_EQ(control<forms::RadioGroup>(*dialog, 5).itemIndex(), 3);
  EXPECT_EQ(control<TMyEdit>(*dialog, 18).text(), "Maestro");
  EXPECT_TRUE(stored(29).has_value()) << "LoadValues stores the state";
}

TEST_F(DialogValuesTest, DefaultsComeBackAdjustedByTheKernelAndThePaletteBoxesStay) {
  FakeKernel kernel;
  // The kernel's adjust hook runs once on Defaults and sets option 17 to 7, so the expected values
  // are the defaults with that one change. It sees the shape (0, 0) here, with no rows.
  kernel.adjust = [](options::OptionValues& values, std::vector<options::TData>&) { values[17].value = 7; };
  auto dialog = build(29, 1, &kernel);
  dialog->cbAutoClose.setChecked(true);
  backend.perform(*dialog, {UserAction::click("Option0"), UserAction::type("Option4", "-40"),
                            UserAction::select("Option5", 0)});
  backend.perform(*dialog, {UserAction::click("DefaultBtn")});
  EXPECT_EQ(kernel.adjustCalls, 1);
  EXPECT_EQ(kernel.adjustedShape, std::make_pair(0, 0));
  options::OptionValues expected = defaults(29);
  expected[17].value = 7;
  EXPECT_EQ(valuesOf(*dialog), expected);
  // Defaults leaves the palette boxes alone: auto close stays checked and collapse stays grayed.
  EXPECT_TRUE(dialog->cbAutoClose.checked());
  EXPECT_EQ(dialog->cbCollapse.state(), forms::CheckState::Grayed);
  EXPECT_TRUE(stored(29).has_value());
}

TEST_F(DialogValuesTest, RowBlockValuesGoRowByRow) {
  options::DescriptorBlock& block = customBlocks[kCustom];
  // Option 0 of kind kRowBlock gives one row per kernel staff, two here, and each row repeats
  // options 0 and 1.
  block[0] = text("Staff", "System", "");
  block[0].minimum = options::kind::kRowBlock;
  block[1] = number("Transpose", "Transp.", -12, 12, 0);
  block[1].formatCode = -1010;
  FakeKernel kernel;
  kernel.staffList = {{"", "Violin"}, {"", "Cello"}};
  kernel.adjust = [](options::OptionValues&, std::vector<options::TData>& rows) { rows[3].value = -5; };
  auto dialog = build(kCustom, 1, &kernel);
  ASSERT_EQ(dialog->rowCount(), 2);
  backend.perform(*dialog, {UserAction::type("Option1", "3"), UserAction::type("Row1Option1", "99")});
  options::OptionValues values{};
  std::vector<options::TData> rows;
  // StoreValues fills rows row by row, so entry row*2 + option holds a value: the 3 typed into row
  // 0 lands at 1, and row 1's 99, clamped to 12, at 3.
  dialog->StoreValues(values, &rows);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[1].value, 3);
  EXPECT_EQ(rows[3].value, 12) << "clamped like the option's own field";

  // Defaults hands the kernel two rows of two options. Its adjust writes -5 at entry 3, which
  // shows in row 1, option 1, while row 1 still names the second staff.
  backend.perform(*dialog, {UserAction::click("DefaultBtn")});
  EXPECT_EQ(kernel.adjustedShape, std::make_pair(2, 2));
  EXPECT_EQ(dialog->rowControl(1, 1)->text(), "-5");
  EXPECT_EQ(dialog->rowControl(1, 0)->text(), "Cello");
}

TEST_F(DialogValuesTest, TheLinkedSubDialogIsReadSilentlyOrEditedThroughItsButton) {
  customBlocks[49][0] = checkBox("Fill?", "F\xFCllen?", 1);
  customBlocks[86][0] = number("Slur depth", "Bogentiefe", 0, 100, 12);
  customBlocks[86][1] = checkBox("Flip?", "Umdrehen?", 0);
  {
    auto slurs = build(86);
    control<TMyEdit>(*slurs, 0).setText("40");
    slurs->saveState(slurs->keySuffix());
  }
  EXPECT_EQ(env.presets().remembered(49), 0);
  options::OptionValues values{};
  options::SubOptionValues subValues{};
  subValues[40].value = 7;  // stale
  // A run that may not show reads variant 49 silently and remembers its preset. It fills subValues
  // from 86's stored state and clears the stale entry at 40 to 0.
  OptionsDialogRun run = runOf(49, values);
  run.subValues = &subValues;
  run.mayShow = false;
  ASSERT_TRUE(TDActOpt::RunDialog(env, run));
  EXPECT_EQ(env.presets().remembered(49), 1);
  EXPECT_EQ(subValues[0].value, 40);
  EXPECT_EQ(subValues[40].value, 0);

  // The sub-dialog button: the user changes the slur options; Cancel changes nothing.
  auto main = std::make_unique<TDActOpt>(env, nullptr);
  main->Build(49, env.blocks(49), 1, false, &values, &subValues);
  backend.answer("DActOpt", {UserAction::type("Option0", "55"), UserAction::click("CancelBtn")});
  backend.perform(*main, {UserAction::click("SubMask1")});
  EXPECT_EQ(subValues[0].value, 40);
  backend.answer("DActOpt", {UserAction::type("Option0", "55"), UserAction::click("Option1"), UserAction::click("OKBtn")});
  backend.perform(*main, {UserAction::click("SubMask1")});
  EXPECT_EQ(subValues[0].value, 55);
  EXPECT_EQ(subValues[1].value, 1);
  // Building 86 again shows that OK also stored the sub-dialog's state.
  EXPECT_EQ(build(86)->content().fields[0].text, "55") << "the sub-dialog stored its state";
  EXPECT_EQ(main->collapseMode(), -1) << "the collapse mode follows its box again";
}

TEST_F(DialogValuesTest, WithoutALinkedSubDialogTheButtonOpensTheAboutBox) {
  int aboutShown = 0;
  env.showAbout = [&] { ++aboutShown; };
  auto dialog = build(29);
  backend.perform(*dialog, {UserAction::click("SubMask1")});
  EXPECT_EQ(aboutShown, 1);
}

TEST_F(DialogValuesTest, FontInfoShowsOnlyCancel) {
  // A font list option turns the dialog into an information box with only Cancel and About, so the
  // run returns false; the kernel still learns which variant it served.
  customBlocks[39][0] = number("Fonts", "Schriften", options::kind::kFontList, 0, 0);
  backend.answer("DActOpt", {});
  options::OptionValues values{};
  FakeKernel kernel;
  OptionsDialogRun run = runOf(39, values);
  run.kernel = &kernel;
  EXPECT_FALSE(TDActOpt::RunDialog(env, run)) << "the only way out is Cancel";
  ASSERT_EQ(backend.transcript().size(), 1u);
  EXPECT_EQ(backend.transcript()[0].buttons, (std::vector<std::string>{"&Cancel", "A&bout..."}));
  EXPECT_EQ(kernel.variant, 39);
}

}  // namespace
}  // namespace framework
