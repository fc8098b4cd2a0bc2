// The form base: state strings written and applied back, stored states, placement,
// collapsing palettes, hover tracking and accelerators.
#include <gtest/gtest.h>

#include "framework/nvform.h"
#include "platform/forms/controls.h"
#include "simhost/forms/headless_forms.h"
#include "simhost/system/settings_stores.h"

namespace {

using framework::NVForm;

// The project's own edit and grid classes are known to stored states by these names.
struct MyEdit : forms::Edit {
  MyEdit(forms::Form& owner, std::string name) : forms::Edit(owner, std::move(name), "TMyEdit") {}
};
struct MyDrawGrid : forms::DrawGrid {
  MyDrawGrid(forms::Form& owner, std::string name) : forms::DrawGrid(owner, std::move(name), "MyDrawGrid") {}
};

// One component of every class a state string knows, at fixed indexes.
class StateForm : public NVForm {
 public:
  // The index comments give each component's position in add order, which is the number written
  // before its value in a state string. designDone comes last, after bounds and items are set.
  explicit StateForm(framework::FormContext& context, std::string name = "StateForm")
      : NVForm(context, std::move(name)),
        label(add<forms::Label>("lbName")),              // 0
        ok(add<forms::Button>("OKBtn")),                 // 1
        bevel(add<forms::Bevel>("Bevel1")),              // 2
        tick(add<forms::LMDCheckBox>("cbTick")),         // 3
        three(add<forms::CheckBox>("cbThree")),          // 4
        text(add<forms::Edit>("edText")),                // 5
        choice(add<forms::RadioGroup>("rgChoice")),      // 6
        pages(add<forms::PageControl>("pcPages")),       // 7
        sheet1(add<forms::TabSheet>("TabSheet1", &pages)),  // 8
        sheet2(add<forms::TabSheet>("TabSheet2", &pages)),  // 9
        font(add<forms::ComboBox>("cbFont")),            // 10
        grid(add<MyDrawGrid>("grid")),                   // 11
        unit(add<MyEdit>("edUnit")) {                    // 12
    setBounds(50, 60, 320, 240);
    three.setAllowGrayed(true);
    choice.setItems({"one", "two", "three"});
    font.setItems({"Arial", "Times"});
    unit.setText("1");
    // This edit is restored only when positions are restored.
    unit.setRestoreOnlyWithPositions(true);
    designDone();
  }
  // Index 0 asks for the count of custom numbers and -1 for the count of custom texts. Indexes
  // from 1 address the vectors, and at() throws past their end.
  int32_t customNumber(int index) override {
    if (index == 0) return static_cast<int32_t>(numbers.size());
    if (index == -1) return static_cast<int32_t>(texts.size());
    return numbers.at(static_cast<size_t>(index - 1));
  }
  void setCustomNumber(int index, int32_t value) override { numbers.at(static_cast<size_t>(index - 1)) = value; }
  std::string customText(int index) override { return texts.at(static_cast<size_t>(index - 1)); }
  void setCustomText(int index, const std::string& value) override { texts.at(static_cast<size_t>(index - 1)) = value; }

  forms::Label& label;
  forms::Button& ok;
  forms::Bevel& bevel;
  forms::LMDCheckBox& tick;
  forms::CheckBox& three;
  forms::Edit& text;
  forms::RadioGroup& choice;
  forms::PageControl& pages;
  forms::TabSheet& sheet1;
  forms::TabSheet& sheet2;
  forms::ComboBox& font;
  MyDrawGrid& grid;
  MyEdit& unit;
  std::vector<int32_t> numbers;
  std::vector<std::string> texts;
};

struct NVFormTest : ::testing::Test {
  simhost::HeadlessForms ui;
  forms::Application app{ui};
  simhost::MemorySettingsStore settings;
  framework::FormContext context{app};
  NVFormTest() { context.settings = &settings; }
};

TEST_F(NVFormTest, OneTickedComponentPackCheckBoxAtIndex3) {
  struct Small : NVForm {
    explicit Small(framework::FormContext& c) : NVForm(c, "Small") {
      add<forms::Label>("lbA");
      add<forms::Button>("btB");
      add<forms::Bevel>("bvC");
      add<forms::LMDCheckBox>("cbD").setChecked(true);
      setBounds(100, 120, 300, 200);
    }
  } form(context);
  // Position and size come first, then index:value entries. Label, button and bevel hold no value
  // and are left out, so only the ticked box at index 3 appears.
  EXPECT_EQ(form.stateText(), "P100,120S300,200:3:1");
}

TEST_F(NVFormTest, EveryComponentClassIsWrittenAndReadBack) {
  StateForm written(context);
  written.numbers = {-7, 42};
  written.texts = {"v1.2"};
  written.setBounds(100, 120, 300, 200);
  written.tick.setChecked(true);
  written.three.setState(forms::CheckState::Grayed);
  written.text.setText("a:b");
  written.choice.setItemIndex(2);
  written.pages.setActivePageIndex(1);
  written.font.setItemIndex(0);
  written.grid.setCounts(3, 10);
  written.grid.setTopLeft(1, 4);
  written.grid.setCurrent(2, 6);
  written.unit.setText("12.5");

  const std::string state = written.stateText();
  // Custom numbers come as C<value>. and texts as T<value>. before the placement. The grid packs
  // each pair as first * 4096 + second: 3 columns and 10 rows give 12298, top-left (1,4) gives
  // 4100, and current (2,6) gives 8198. A value's own '.' or ':' is written as a different byte so
  // it cannot end its entry.
  EXPECT_EQ(state,
            "C-7.C42.Tv1\x0E" "2.P100,120S300,200:3:1:4:2:5:a\x0F" "b:6:2:7:1:10:Arial:11:12298,4100,8198:12:12.5");

  StateForm read(context);
  read.numbers = {0, 0};
  read.texts = {""};
  EXPECT_TRUE(read.applyState(state, true, true, true));
  EXPECT_EQ(read.numbers, (std::vector<int32_t>{-7, 42}));
  EXPECT_EQ(read.texts, std::vector<std::string>{"v1.2"});
  EXPECT_EQ(read.left(), 100);
  EXPECT_EQ(read.width(), 300);
  EXPECT_TRUE(read.tick.checked());
  EXPECT_EQ(read.three.state(), forms::CheckState::Grayed);
  EXPECT_EQ(read.text.text(), "a:b");
  EXPECT_EQ(read.choice.itemIndex(), 2);
  EXPECT_EQ(read.pages.activePageIndex(), 1);
  EXPECT_EQ(read.font.itemIndex(), 0);
  EXPECT_EQ(read.grid.rowCount(), 10);
  EXPECT_EQ(read.grid.colCount(), 3);
  EXPECT_EQ(read.grid.topRow(), 4);
  EXPECT_EQ(read.grid.leftCol(), 1);
  EXPECT_EQ(read.grid.row(), 6);
  EXPECT_EQ(read.grid.col(), 2);
  EXPECT_EQ(read.unit.text(), "12.5");
  // Writing the read form again gives the same string, so the format round-trips.
  EXPECT_EQ(read.stateText(), state);
}

TEST_F(NVFormTest, EmptyEditsAreWrittenButGroupsWithoutSelectionAreNot) {
  StateForm form(context);
  form.setBounds(100, 120, 300, 200);
  form.grid.setCounts(2, 1);
  // Empty edits and the combo box without a selection still write their index with an empty value.
  // The radio group at item index -1 is left out. The 2-by-1 grid packs to 2 * 4096 + 1 = 8193.
  EXPECT_EQ(form.stateText(), "P100,120S300,200:3:0:4:0:5::7:0:10::11:8193,0,0:12:1");
}

TEST_F(NVFormTest, ARejectedEntryStopsTheParseAndFallBackRestoresTheDefaults) {
  // ":3:1" ticks the box; ":5:new" would come after the bad entry.
  struct Case {
    const char* name;
    std::string state;
  } cases[] = {
      {"radio value 7 of three items", "P100,120S300,200:3:1:6:7:5:new"},
      {"radio value equal to the item count", ":3:1:6:3:5:new"},
      {"empty radio value", ":3:1:6::5:new"},
      {"page past the last page", ":3:1:7:2:5:new"},
      {"check box value 3", ":3:1:4:3:5:new"},
      {"component pack check box value Y", ":3:1:3:Y:5:new"},
      {"index past the components", ":3:1:13:0:5:new"},
      {"negative index", ":3:1:-1:0:5:new"},
      {"garbage index", ":3:1:x:0:5:new"},
      {"index too large for a number", ":3:1:99999999999999999999:0:5:new"},
      {"entry without value", ":3:1:5"},
      {"garbage after the position", "P100,120S300,200;3:1"},
      {"garbage only", "\xFF\xFE garbage"},
      {"custom number without end", "C12"},
      {"custom number that is no number", "Cx.P100,120S300,200"},
  };
  // Each bad state is tried twice. With fall-back the form returns to the defaults taken by
  // captureDefaults, including custom number 5. Without it, the entry after the bad one is still
  // not applied.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StateForm form(context);
    form.numbers = {5};
    form.captureDefaults();
    EXPECT_FALSE(form.applyState(c.state, true, true, true));
    EXPECT_FALSE(form.tick.checked());
    EXPECT_EQ(form.text.text(), "");
    EXPECT_EQ(form.numbers[0], 5);

    StateForm noFallBack(context);
    noFallBack.numbers = {5};
    EXPECT_FALSE(noFallBack.applyState(c.state, true, true, false));
    EXPECT_EQ(noFallBack.text.text(), "");  // entries after the bad one are not applied
  }
}

TEST_F(NVFormTest, WithoutFallBackTheEntriesBeforeTheBadOneStay) {
  StateForm form(context);
  // Without fall-back, the tick applied before the bad radio value stays, and the radio group
  // keeps -1.
  EXPECT_FALSE(form.applyState(":3:1:6:7:5:new", false, false, false));
  EXPECT_TRUE(form.tick.checked());
  EXPECT_EQ(form.choice.itemIndex(), -1);
}

TEST_F(NVFormTest, HugeStatesNeverCrashAndTheirBadEntriesFallBack) {
  StateForm form(context);
  // Digit runs far too long for a number, a hundred thousand bad entries and a megabyte of
  // separators must be rejected without a crash. The position stays 50,60 and the width 320 from
  // construction.
  std::string state = "P" + std::string(100000, '9') + "," + std::string(50000, '-') + "S1,1";
  for (int i = 0; i < 100000; ++i) state += ":5:x";
  state += ":5:" + std::string(1 << 20, ':') + ":3:1";
  EXPECT_FALSE(form.applyState(state, true, true, true));
  EXPECT_EQ(form.text.text(), "");
  EXPECT_EQ(form.left(), 50);  // unreadable positions are not applied
  EXPECT_EQ(form.width(), 320);
}

// Placements no window can have are garbage: they are not applied, and keeping
// the form on screen stays within int (these states overflowed it once).
TEST_F(NVFormTest, PlacementsBeyondTheWindowSystemsRangeAreNotApplied) {
  // A width or height of 32768 or more, or a position at int's maximum, is rejected and the
  // construction bounds stay; 32767 is still accepted. Left and top are compared only with second
  // monitors allowed, because otherwise keepOnScreen moves them.
  struct Case {
    const char* state;
    int left, top, width, height;
  } cases[] = {
      {"P10,10S2147483647,2147483647", 10, 10, 320, 240},
      {"P10,10S32768,200", 10, 10, 320, 240},
      {"P2147483647,2147483647S300,200", 50, 60, 320, 240},
      {"P100,120S32767,32767", 100, 120, 32767, 32767},
  };
  for (bool secondMonitor : {false, true}) {
    context.allowSecondMonitor = secondMonitor;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.state) + (secondMonitor ? " second monitor" : ""));
      StateForm form(context);
      EXPECT_TRUE(form.applyState(c.state, true, true, true));
      // Asks for the whole form to stay reachable, which must not overflow int with these sizes.
      form.keepOnScreen(form.width(), form.height());
      if (secondMonitor) {
        EXPECT_EQ(form.left(), c.left);
        EXPECT_EQ(form.top(), c.top);
      }
      EXPECT_EQ(form.width(), c.width);
      EXPECT_EQ(form.height(), c.height);
    }
  }
}

TEST_F(NVFormTest, PositionsSizesPagesAndPositionBoundEditsNeedTheirFlags) {
  // Page 1 and edit value 77 follow the placement. Both are applied with restorePosition alone,
  // while the size also needs restoreSize.
  const std::string state = "P100,120S300,200:7:1:12:77";
  struct Case {
    bool restorePosition, restoreSize;
    int left, width, page;
    const char* unit;
  } cases[] = {
      {false, false, 50, 320, 0, "1"},
      {true, false, 100, 320, 1, "77"},
      {true, true, 100, 300, 1, "77"},
  };
  for (const Case& c : cases) {
    StateForm form(context);
    EXPECT_TRUE(form.applyState(state, c.restorePosition, c.restoreSize, true));
    EXPECT_EQ(form.left(), c.left);
    EXPECT_EQ(form.width(), c.width);
    EXPECT_EQ(form.pages.activePageIndex(), c.page);
    EXPECT_EQ(form.unit.text(), c.unit);
  }

  StateForm atEdge(context);  // a left or top of 0 restores neither place nor size
  atEdge.applyState("P0,120S300,200", true, true, true);
  EXPECT_EQ(atEdge.left(), 50);
  EXPECT_EQ(atEdge.width(), 320);

  StateForm hiddenTab(context);  // a hidden tab is not activated
  hiddenTab.sheet2.setTabVisible(false);
  EXPECT_TRUE(hiddenTab.applyState(":7:1", true, false, true));
  EXPECT_EQ(hiddenTab.pages.activePageIndex(), 0);
}

TEST_F(NVFormTest, RestoreDefaultsReturnsTheControlsButNotThePlacement) {
  StateForm form(context);
  form.applyState("P100,120S300,200:3:1:5:changed:6:1", true, true, true);
  form.restoreDefaults();
  EXPECT_FALSE(form.tick.checked());
  EXPECT_EQ(form.text.text(), "");
  EXPECT_EQ(form.choice.itemIndex(), 1);  // the defaults had no choice to put back
  // restoreDefaults leaves the restored left of 100 in place.
  EXPECT_EQ(form.left(), 100);
}

TEST_F(NVFormTest, SettingsValueNameDropsTheInstanceNumber) {
  struct Case {
    const char* object;
    const char* suffix;
    const char* value;
  } cases[] = {
      {"DActOpt_1", "NV2Harp", "DActOptNV2Harp"},
      {"DActOpt", "NV2Harp2", "DActOptNV2Harp2"},
      {"FInfoForm", "", "FInfoForm"},
      {"Form_12_3", "", "Form_3"},
      {"Form_", "", "Form"},
  };
  // The first underscore and the digits after it are dropped, then the suffix is appended.
  // "DActOpt_1" with "NV2Harp" gives "DActOptNV2Harp", "Form_12_3" gives "Form_3", and a lone
  // trailing underscore is dropped too.
  for (const Case& c : cases) EXPECT_EQ(NVForm::settingsValueName(c.object, c.suffix), c.value) << c.object;
}

TEST_F(NVFormTest, StatesAreSavedAndLoadedUnderTheFormsValueName) {
  StateForm form(context, "DActOpt_1");
  form.setBounds(100, 120, 300, 200);
  form.text.setText("kept");
  // The state is stored under the value name without the instance number, so a form named
  // "DActOpt" loads it.
  form.saveState("NV2Harp");
  EXPECT_EQ(settings.readText("Software\\OSTRALIN", "DActOptNV2Harp").value_or("<missing>"), form.stateText());

  StateForm loaded(context, "DActOpt");
  // false leaves the size alone while text and position are restored.
  loaded.loadState(false, "NV2Harp");
  EXPECT_EQ(loaded.text.text(), "kept");
  EXPECT_EQ(loaded.left(), 100);
  EXPECT_EQ(loaded.width(), 320);  // size only when asked for

  StateForm nothingStored(context, "Other");
  nothingStored.loadState(true);
  // With nothing stored, loading leaves the form in its default state.
  EXPECT_EQ(nothingStored.stateText(), nothingStored.defaultState());

  // Radio value 9 is out of range for three items, so loading falls back to the defaults.
  settings.writeText("Software\\OSTRALIN", "Corrupt", ":3:1:5:x:6:9");
  StateForm corrupt(context, "Corrupt");
  corrupt.loadState(true);
  EXPECT_EQ(corrupt.stateText(), corrupt.defaultState());

  context.settings = nullptr;  // no settings store: nothing happens
  StateForm unstored(context, "Unstored");
  unstored.saveState();
  unstored.loadState(true);
  EXPECT_EQ(settings.readText("Software\\OSTRALIN", "Unstored").has_value(), false);
}

TEST_F(NVFormTest, KeepOnScreenLeavesSixtyPixelsReachableUnlessSecondMonitorsAreAllowed) {
  struct Case {
    int left, top;
    bool secondMonitor;
    int expectedLeft, expectedTop;
  } cases[] = {
      {3000, 100, true, 3000, 100},
      {3000, 100, false, 1860, 100},
      {100, 2000, false, 100, 1020},
      {-1000, -900, false, 60 - 320, 60 - 240},
  };
  for (const Case& c : cases) {
    context.allowSecondMonitor = c.secondMonitor;
    StateForm form(context);
    form.setBounds(c.left, c.top, 320, 240);
    // With second monitors off, a form is moved until 60 pixels of it lie on the 1920 by 1080
    // screen. Left 3000 becomes 1920 - 60 = 1860 and top 2000 becomes 1020. -1000,-900 becomes 60
    // - 320, 60 - 240, leaving 60 pixels at the left and top.
    form.keepOnScreen(60, 60);
    EXPECT_EQ(form.left(), c.expectedLeft) << c.left << "," << c.top;
    EXPECT_EQ(form.top(), c.expectedTop) << c.left << "," << c.top;
  }

  for (bool secondMonitor : {true, false}) {  // a stored position is kept on screen too
    context.allowSecondMonitor = secondMonitor;
    StateForm form(context);
    // applyState runs the same check on a restored position.
    form.applyState("P3000,100S320,240", true, false, true);
    EXPECT_EQ(form.left(), secondMonitor ? 3000 : 1860);
  }
}

TEST_F(NVFormTest, ConstructionKeepsTheWholeFormOnScreen) {
  struct Wide : NVForm {
    explicit Wide(framework::FormContext& c) : NVForm(c, "Wide") {
      setBounds(1800, 900, 400, 300);
      designDone();
    }
  } form(context);
  // Construction keeps the whole 400 by 300 form on screen: left 1800 becomes 1920 - 400 = 1520
  // and top 900 becomes 1080 - 300 = 780.
  EXPECT_EQ(form.left(), 1520);
  EXPECT_EQ(form.top(), 780);
}

struct CollapseTest : NVFormTest {
  CollapseTest() { ui.setScreen({1920, 1080, 96, 3, 3, 19}); }
  StateForm& palette() {
    // The application adopts and owns the palette, and it is shown so that activation changes can
    // collapse it.
    auto& form = app.adopt(std::make_unique<StateForm>(context, "Palette"));
    form.show();
    return form;
  }
};

TEST_F(CollapseTest, AnInactivePaletteShrinksToItsCaptionAndComesBackWhenActivated) {
  context.palette.translucent = true;
  context.palette.opacityPercent = 0;  // out of range: 60 %
  StateForm& form = palette();
  form.text.setAnchors(forms::kAnchorAll);
  const int textHeight = form.text.height();
  int activations = 0;
  form.onActivate = [&] { ++activations; };

  app.activate(nullptr);
  EXPECT_TRUE(form.collapsed());
  // Collapsed, the form keeps only its caption's height.
  EXPECT_EQ(form.height(), 25);
  EXPECT_EQ(ui.inactiveCaptionDraws(form), 1);
  // 60 % of 255 is 153, the alpha given to the collapsed palette; -1 means no translucency is set.
  EXPECT_EQ(ui.translucency(form), 153);

  app.activate(&form);
  EXPECT_FALSE(form.collapsed());
  EXPECT_EQ(form.height(), 240);
  // The anchored edit gets its old height back, so collapsing does not resize controls for good.
  EXPECT_EQ(form.text.height(), textHeight);
  EXPECT_EQ(ui.translucency(form), -1);
  // onActivate runs once, for the reactivation.
  EXPECT_EQ(activations, 1);
}

TEST_F(CollapseTest, CollapseModeAndPreferencesDecide) {
  struct Case {
    int mode;
    bool preference;
    bool hostVisible;
    bool translucencyAvailable;
    bool collapses;
    int alpha;
  } cases[] = {
      {-1, true, true, true, true, -1},   // follows the preference (not translucent here)
      {-1, false, true, true, false, -1},
      {0, true, true, true, false, -1},   // never
      {1, false, true, true, true, -1},   // always
      {1, true, false, true, false, -1},  // Finale's window is not up
  };
  for (const Case& c : cases) {
    context.palette.collapse = c.preference;
    context.hostWindowVisible = [&] { return c.hostVisible; };
    ui.setTranslucencyAvailable(c.translucencyAvailable);
    StateForm& form = palette();
    form.setCollapseMode(c.mode);
    app.activate(nullptr);
    EXPECT_EQ(form.collapsed(), c.collapses) << "mode " << c.mode << " preference " << c.preference;
    EXPECT_EQ(ui.translucency(form), c.alpha);
    // Each case's palette is released and freed before the next one is adopted.
    form.release();
    app.processReleases();
  }
}

TEST_F(CollapseTest, TranslucencyNeedsTheWindowFunctionAndModalFormsNeverCollapse) {
  context.palette.translucent = true;
  // Translucency is requested but unavailable, so the palette collapses with no alpha set. Below,
  // a modal dialog that loses activation while shown stays full size.
  ui.setTranslucencyAvailable(false);
  StateForm& form = palette();
  app.activate(nullptr);
  EXPECT_TRUE(form.collapsed());
  EXPECT_EQ(ui.translucency(form), -1);

  StateForm dialog(context, "Dialog");
  dialog.onShow = [&] { app.activate(nullptr); };
  dialog.showModal();
  EXPECT_FALSE(dialog.collapsed());
}

TEST_F(NVFormTest, HoverTellsControlsWithNamesLongerThanOneCharacter) {
  StateForm form(context);
  auto& x = form.add<forms::Button>("X");
  std::vector<std::string> events;
  for (forms::Control* control : {static_cast<forms::Control*>(&form.ok), static_cast<forms::Control*>(&form.text),
                                  static_cast<forms::Control*>(&x)}) {
    control->onMouseEnter = [&](forms::Control& c) { events.push_back("enter " + c.name()); };
    control->onMouseLeave = [&](forms::Control& c) { events.push_back("leave " + c.name()); };
  }
  form.pointerOver(&form.ok);
  form.pointerOver(&form.ok);
  form.pointerOver(&x);
  form.pointerOver(&form.text);
  form.pointerOver(nullptr);
  // Only controls with names of two or more characters are told. Hovering the same control twice
  // sends one enter, moving to X sends the leave, and null ends the hover.
  EXPECT_EQ(events, (std::vector<std::string>{"enter OKBtn", "leave OKBtn", "enter edText", "leave edText"}));

  {
    StateForm other(context, "Other");
    other.pointerOver(&other.ok);
  }
  EXPECT_EQ(app.hoveredControl(), nullptr);  // a destroyed form's control is forgotten
}

TEST_F(NVFormTest, MenuCharacterReachesTheMarkedControlInEitherCase) {
  StateForm form(context);
  form.tick.setCaption("&Tick");
  // The '&' in the caption marks T, so the menu character ticks the box. A letter that no control
  // marks returns false.
  EXPECT_TRUE(form.menuChar('T'));
  EXPECT_TRUE(form.tick.checked());
  EXPECT_FALSE(form.menuChar('q'));
}

}  // namespace
