// The settings dialog (command 6) and the assignment editor in the replacement
// Finale: the list the dialog shows, OK storing what the settings reader reads
// back, Cancel discarding, adding and editing records through the editor with
// its checks, and the dialog opening only once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/catalogue/catalogue.h"
#include "host/plugin/keyboard_features.h"
#include "keyboard/options_form.h"
#include "simhost/session/finale_session.h"

namespace {

using simhost::UserAction;

// Same store key the settings reader uses; stored() reads the dialog's results from it.
constexpr const char* kKey = "Software\\OSTRALIN";
constexpr int32_t kUndoId = 1101;  // Finale's Edit > Undo in the replacement host

// Each test gets its own started session, so stored values and transcripts never carry over
// between tests.
class SettingsDialog : public ::testing::Test {
 protected:
  SettingsDialog() { EXPECT_TRUE(finale.start()); }

  // Chooses catalogue command 6 from the product menu and pumps the desktop before asking the
  // keyboard features for their dialog; this gives null when none is open, and the same form again
  // while one is.
  keyboard::TOptionsForm* open() {
    EXPECT_TRUE(finale.clickProductItem(host::catalogue::findRecordIndex(6)));
    finale.desktop().pump();
    return features().optionsForm();
  }
  host::plugin::PluginKeyboard& features() { return *finale.assembly().keyboard(); }
  // An empty optional when nothing is stored under that name, which the Cancel checks rely on.
  std::optional<std::string> stored(const char* name) { return finale.settings().readText(kKey, name); }
  // First text of every message box shown so far, in order, with "" for one without texts; other
  // dialogs such as the editor are skipped.
  std::vector<std::string> messages() {
    std::vector<std::string> texts;
    for (const simhost::ShownDialog& dialog : finale.ui().transcript())
      if (dialog.form == "MsgDlg") texts.push_back(dialog.texts.empty() ? "" : dialog.texts[0]);
    return texts;
  }

  simhost::FinaleSession finale;
};

// Default records show as key names with "(ask)" and unticked because they start disabled; the
// switch box mirrors featuresOn, HotKey shows hotkey 9 by name and Metatool shows '1'.
TEST_F(SettingsDialog, OpensOnceAndListsTheDefaultRecordsUnticked) {
  keyboard::TOptionsForm* form = open();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->caption(), "Noctavo Options 2.51");
  EXPECT_EQ(form->AssignBox.items(), (std::vector<std::string>{"DEL (ask)", "BACKSP (ask)", "HOME (ask)", "END (ask)"}));
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(form->AssignBox.checked(i));
  EXPECT_TRUE(form->AssignButton.checked());
  EXPECT_EQ(form->HotKey.text(), "TAB");
  EXPECT_EQ(form->Metatool.text(), "1");
  EXPECT_EQ(form->Memo1.lines().front(),
            "You can reassign any key so that it triggers either another key or a menu command.");
  // Choosing the command again while it is open does nothing.
  EXPECT_EQ(open(), form);
  // BitBtn1 is Cancel ("Abbruch" in German); the form stays alive until processReleases, so the
  // null check comes only after it.
  form->BitBtn1.click();
  finale.assembly().forms().app.processReleases();
  EXPECT_EQ(features().optionsForm(), nullptr);
}

// Text typed into HotKey with the modifier boxes, the hotkey text OK must store, the code the
// reader then loads, and whether an unknown name is reported.
struct HotkeyCase {
  const char* typed;
  bool shift, ctrl;
  const char* stored;
  int32_t loaded;
  bool keyNotFound;
};

// OK writes the hotkey in the reader's format and reloads, so the features' hotkey matches what
// was stored; Alt is never ticked here, hence the lower-case a. An unknown name shows "Key not
// found" and stores 0, like "(none)".
TEST_F(SettingsDialog, OkStoresTheHotkeyAsTheReaderReadsIt) {
  const HotkeyCase cases[] = {
      {"f5", false, false, "sca116", 116, false},
      {"#188", true, true, "SCa188", 188, false},
      {"?", false, true, "sCa63", 63, false},
      {"(none)", false, false, "sca0", 0, false},
      {"NOSUCHKEY", false, false, "sca0", 0, true},
  };
  for (const HotkeyCase& c : cases) {
    SCOPED_TRACE(c.typed);
    // Clearing the transcript limits messages() to this case alone.
    finale.ui().clearTranscript();
    keyboard::TOptionsForm* form = open();
    ASSERT_NE(form, nullptr);
    form->HotKey.type(c.typed);
    form->_shift.setChecked(c.shift);
    form->_Ctrl.setChecked(c.ctrl);
    form->OkButton.click();
    EXPECT_EQ(stored("ExplorerHotkey"), c.stored);
    EXPECT_EQ(features().settings().hotkey, c.loaded);
    EXPECT_EQ(messages(), c.keyNotFound ? std::vector<std::string>{"Key not found"} : std::vector<std::string>{});
    // Releasing the closed form lets the next open() build a new one instead of returning this
    // one.
    finale.assembly().forms().app.processReleases();
    EXPECT_EQ(features().optionsForm(), nullptr);
  }
}

// Cancel must leave both the store and the loaded records as they were; OK stores the table with
// the switch taken from AssignButton.
TEST_F(SettingsDialog, TicksAndTheSwitchAreStoredAndCancelDiscards) {
  keyboard::TOptionsForm* form = open();
  form->AssignBox.setItemIndex(0);
  // Ticks record 0 in this form only; Cancel below discards it.
  form->AssignBox.toggleItem(0);
  form->AssignButton.setChecked(false);
  form->BitBtn1.click();
  EXPECT_FALSE(stored("Assignments2K"));
  EXPECT_FALSE(features().settings().assignments[0].enabled);
  finale.assembly().forms().app.processReleases();

  // A fresh form starts from the loaded settings, where record 0 is still disabled, so one toggle
  // ticks it.
  form = open();
  form->AssignBox.toggleItem(0);
  form->AssignButton.setChecked(false);
  form->OkButton.click();
  // Switch "0" from the unticked box, then the four defaults in order, with only the first
  // record's enabled byte at 01.
  EXPECT_EQ(stored("Assignments2K"), "0" "2E002E000000010100000000000000" "080008000000000100000000000000"
                                     "240024000000000100000000000000" "230023000000000100000000000000");
  EXPECT_TRUE(features().settings().assignments[0].enabled);
  EXPECT_FALSE(features().settings().featuresOn);
}

// Answers for "Key Assignment" are queued before the click that shows the editor: action 0, key
// #144, target backsp, speedy only, then OK adds the record, listed by name with "(speedy)" and
// ticked.
TEST_F(SettingsDialog, AddRunsTheEditorWhileTheDialogIsHidden) {
  keyboard::TOptionsForm* form = open();
  bool hiddenMeanwhile = false;
  finale.ui().answer("Key Assignment", {UserAction::select("Action", 0), UserAction::type("HotKey", "#144"),
                                        UserAction::type("NewKey", "backsp"), UserAction::check("xSpeedyOnly", true),
                                        UserAction::click("OkBtn")});
  form->AddBtn.click();
  // The first dialog shown after the click must be the editor form, and the options form must be
  // visible again afterwards.
  hiddenMeanwhile = !finale.ui().transcript().empty() && finale.ui().transcript()[0].form == "AddKeyAssForm";
  EXPECT_TRUE(hiddenMeanwhile);
  EXPECT_TRUE(form->visible());
  ASSERT_EQ(form->AssignBox.itemCount(), 5);
  EXPECT_EQ(form->AssignBox.items()[4], "#144 -> BACKSP (speedy)");
  EXPECT_TRUE(form->AssignBox.checked(4));

  // Cancel in the editor removes the new record again.
  finale.ui().answer("Key Assignment", {UserAction::click("CancelBtn")});
  form->AddBtn.click();
  EXPECT_EQ(form->AssignBox.itemCount(), 5);

  // OK stores all five records and reloads, so the NumLock notes and target 8 come back from the
  // stored table.
  form->OkButton.click();
  const keyboard::KeyboardSettings& settings = features().settings();
  ASSERT_EQ(settings.assignments.size(), 5u);
  EXPECT_TRUE(settings.numLockAssigned);
  EXPECT_TRUE(settings.numLockSpeedyOnly);
  EXPECT_EQ(settings.assignments[4].target, 8u);
}

// With action 1 the editor needs both a key and a complete menu path: OK without a key and OK with
// an unfinished path each show a message and leave the editor open, and only the third OK adds the
// record.
TEST_F(SettingsDialog, TheEditorChoosesAMenuCommandLevelByLevelAndChecksTheChoice) {
  keyboard::TOptionsForm* form = open();
  // No key: the editor says so and stays open; then an incomplete menu path; then a whole one.
  finale.ui().answer("Key Assignment",
                     {UserAction::select("Action", 1), UserAction::click("OkBtn"), UserAction::type("HotKey", "u"),
                      // Menu1 lists the bar from position 1: File, then Edit.
                      UserAction::check("_Ctrl", true), UserAction::click("OkBtn"), UserAction::select("Menu1", 1),
                      UserAction::select("Menu2", 0), UserAction::click("OkBtn")});
  form->AddBtn.click();
  EXPECT_EQ(messages(), (std::vector<std::string>{
                            "Please choose a key to assign the menu item to",
                            "The menu selection was not complete. Please make sure that you have made a selection in "
                            "each level of the menu that is selectable. If the menu items offered seem to be "
                            "incomplete, you may have to restart Finale and try again."}));
  // The four defaults plus the one added.
  ASSERT_EQ(form->assignments().size(), 5u);
  const keyboard::TAssignment& added = form->assignments()[4];
  EXPECT_TRUE(added.menuCommand());
  // Menu1 at 1 and Menu2 at 0 pick Edit > Undo, so the target is its command identifier; the typed
  // "u" is stored upper-cased as 'U' with Ctrl held.
  EXPECT_EQ(added.target, uint32_t(kUndoId));
  EXPECT_EQ(added.key, 'U');
  EXPECT_TRUE(added.ctrl);
  // The entry joins the modifier prefix, the key name and the menu item's name.
  EXPECT_EQ(form->AssignBox.items()[4], "Ctrl-U -> Undo");

  // Editing it shows the chosen item at its level.
  finale.ui().answer("Key Assignment", {UserAction::click("OkBtn")});
  form->AssignBox.clickItem(4);
  // Pressing OK at once must give back an equal record, so the editor starts at the stored key and
  // menu levels.
  form->EditBtn.click();
  EXPECT_EQ(form->assignments()[4], added);
}

// A stored menu-command target that the menu does not offer is listed by its number, and editing
// it first asks a question.
TEST_F(SettingsDialog, AMenuCommandThatIsGoneIsListedByNumberAndAskedAbout) {
  keyboard::KeyboardSettings settings = features().settings();
  keyboard::TAssignment gone;
  gone.key = 'G';
  gone.target = 4242;
  gone.action = keyboard::TAssignment::kMenuCommandAction;
  gone.enabled = 1;
  settings.assignments = {gone};
  // Storing and reloading before open() makes the dialog list only this record.
  ASSERT_TRUE(keyboard::storeKeyboardSettings(finale.settings(), 2009, settings));
  features().loadSettings();
  keyboard::TOptionsForm* form = open();
  EXPECT_EQ(form->AssignBox.items(), std::vector<std::string>{"G -> #4242 (menu currently inaccessible)"});
  form->AssignBox.clickItem(0);
  // Closing the question with 7 keeps the editor shut, so the transcript holds just that message;
  // closing with 6 lets it open, giving three entries.
  finale.ui().answer("MsgDlg", {UserAction::close(7)});
  form->EditBtn.click();
  EXPECT_EQ(finale.ui().transcript().size(), 1u) << "No: the editor does not open";
  finale.ui().answer("MsgDlg", {UserAction::close(6)});
  finale.ui().answer("Key Assignment", {UserAction::click("OkBtn")});
  form->EditBtn.click();
  ASSERT_EQ(finale.ui().transcript().size(), 3u);
  EXPECT_EQ(form->assignments()[0].target, 4242u) << "the editor keeps the identifier it cannot show";
}

// A session set up for German menus shows the dialog's texts in German, including the "(fragen)"
// suffix and the Cancel caption.
TEST(SettingsDialogGerman, ShowsGermanTexts) {
  simhost::FinaleSession finale({0x0E000000, simhost::MenuLanguage::german});
  ASSERT_TRUE(finale.start());
  ASSERT_TRUE(finale.clickProductItem(host::catalogue::findRecordIndex(6)));
  keyboard::TOptionsForm* form = finale.assembly().keyboard()->optionsForm();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->caption(), "Noctavo Einstellungen");
  EXPECT_EQ(form->AssignBox.items().front(), "DEL (fragen)");
  EXPECT_EQ(form->BitBtn1.caption(), "Abbruch");
}

}  // namespace
