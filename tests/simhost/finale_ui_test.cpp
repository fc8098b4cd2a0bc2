// Finale's windows in the replacement host: several open documents with their
// own undo, FX_OpenDocument and FX_GetWindowCount, the box for a file that
// cannot be read, and the menu bar driven by keys (a miscount lands elsewhere).
#include <gtest/gtest.h>

#include "simhost/document/example_scores.h"
#include "simhost/files/document_file.h"
#include "simhost/session/finale_session.h"

namespace {

namespace vk = platform::vk;

// Starts a session whose host has the version number of the given year, with the sonatina example
// as its open document. It then registers two files: Harp.MUS holds the harp example written out
// as JSON, and Bad.MUS holds text that is not a score. Dereferencing the optional assumes the year
// has a number; the tests here use 2006, 2008 and 2009.
struct Finale {
  explicit Finale(int year) : session({*simhost::hostVersionNumberOfYear(year)}, simhost::exampleSonatina()) {
    EXPECT_TRUE(session.start());
    session.files().addFile("C:\\S\\Harp.MUS", simhost::documentToJson(simhost::exampleHarp(), "harp"));
    session.files().addFile("C:\\S\\Bad.MUS", "no score");
  }
  // Sends one user keystroke carrying the key and the ctrl flag, with the other two flags left
  // false.
  void press(uint8_t key, bool ctrl = false) { session.desktop().userStroke({key, false, ctrl, false}); }
  // Returns the title of whatever window is in front. The tests read it to tell the main window, a
  // document window and a dialog apart.
  std::string front() {
    simhost::SimWindows& windows = session.desktop().windows();
    return windows.windowTitle(windows.foregroundWindow());
  }
  simhost::FinaleSession session;
};

TEST(FinaleDocuments, EachOpenDocumentKeepsItsOwnRecordsAndUndo) {
  Finale finale(2009);
  simhost::SimHost& host = finale.session.host();
  // A font added inside a named edit block makes the first document differ from the sonatina
  // example and leaves one undo entry, "first". Both are checked again after the harp document is
  // closed.
  host.StartFinaleEdit("first");
  int32_t font = 0;
  ASSERT_EQ(host.FontNameToNum("Brand New Font", &font), 1);
  host.EndFinaleEdit();
  const simhost::Document userChanged = host.document();
  // The path is written in a different case from the stored "C:\\S\\Harp.MUS", yet the open
  // succeeds. The title then keeps the stored spelling, not the spelling that was passed.
  ASSERT_EQ(host.OpenDocument("C:\\s\\harp.mus"), 1);
  EXPECT_EQ(host.GetWindowCount(), 2);
  EXPECT_EQ(host.frontDocument().title, "Harp.MUS") << "named as stored";
  EXPECT_EQ(finale.front(), "Finale - [Harp.MUS]");
  // The newly opened document starts with an empty undo history, so undo history is held per
  // document, not per session.
  EXPECT_TRUE(host.undoHistory().empty());
  EXPECT_TRUE(host.document() == simhost::exampleHarp());
  // Closing the harp brings back the first document together with its own change and its own undo
  // entry.
  EXPECT_TRUE(host.closeFrontDocument());
  EXPECT_TRUE(host.document() == userChanged);
  EXPECT_EQ(host.undoHistory(), std::vector<std::string>{"first"});
  // Undoing "first" removes the added font, which leaves exactly the sonatina example.
  EXPECT_TRUE(host.undo());
  EXPECT_TRUE(host.document() == simhost::exampleSonatina());
}

TEST(FinaleDocuments, AFileThatCannotBeReadOpensNothingAndShowsFinalesBox) {
  Finale finale(2009);
  // An unreadable file and a missing file must both fail the same way: OpenDocument returns 0 and
  // the window count stays at one.
  for (const char* path : {"C:\\S\\Bad.MUS", "C:\\S\\Missing.MUS"}) {
    EXPECT_EQ(finale.session.host().OpenDocument(path), 0) << path;
    EXPECT_EQ(finale.session.host().GetWindowCount(), 1);
    EXPECT_EQ(finale.front(), "Finale");
    // Enter dismisses the box, so no dialog title is left afterwards.
    finale.press(vk::enter);
    EXPECT_EQ(finale.session.finale().finaleUi().dialogTitle(), "");
  }
}

TEST(FinaleMenusByKeys, TheImportItemIsFourteenDownsBefore2008AndFifteenFrom2008) {
  for (const int year : {2006, 2008}) {
    // Counts 13 and 16 bracket the right answer on both sides, so a count that is off by one in
    // either direction is caught. Each pass starts a fresh session so that menu state never
    // carries over between passes.
    for (int downs = 13; downs <= 16; ++downs) {
      SCOPED_TRACE(std::to_string(year) + ", " + std::to_string(downs) + " downs");
      Finale finale(year);
      // F10 enters the menu bar, right moves to the next menu, the downs walk its items, the
      // second right opens the submenu, and enter chooses.
      finale.press(vk::f10);
      finale.press(vk::right);
      for (int i = 0; i < downs; ++i) finale.press(vk::down);
      finale.press(vk::right);
      finale.press(vk::enter);
      // For example, 2008 with 15 downs, or 2006 with 14, should reach the import dialog; every
      // other pairing should not.
      const bool reaches = downs == (year >= 2008 ? 15 : 14);
      EXPECT_EQ(finale.session.finale().finaleUi().dialogTitle() == "Import MusicXML", reaches);
      // Whatever gets chosen, the menu bar must no longer be active once a choice is made.
      EXPECT_FALSE(finale.session.finale().finaleUi().menuActive());
    }
  }
}

TEST(FinaleMenusByKeys, EscapeLeavesTheMenuAndCtrlKeysOpenTheDialogs) {
  Finale finale(2006);
  finale.press(vk::f10);
  finale.press(vk::down);
  EXPECT_TRUE(finale.session.finale().finaleUi().menuActive());
  // Two escapes are needed, because down left a menu open under the bar.
  finale.press(vk::escape);
  finale.press(vk::escape);
  EXPECT_FALSE(finale.session.finale().finaleUi().menuActive());
  finale.press('P', true);
  EXPECT_EQ(finale.front(), "Print Score");
  // The print dialog is closed first, so that Ctrl+O acts on the main window.
  finale.press(vk::escape);
  finale.press('O', true);
  EXPECT_EQ(finale.front(), "Open");
  // The path is typed one character at a time using the keys the keyboard maps to each character.
  // Dereferencing the stroke assumes every character here has a key. The upper-case name still
  // finds Harp.MUS.
  for (const char c : std::string("C:\\S\\HARP.MUS")) {
    const auto stroke = finale.session.desktop().keyboard().keyForCharacter(c);
    finale.session.desktop().userStroke(*stroke);
  }
  finale.press(vk::enter);
  EXPECT_EQ(finale.session.host().GetWindowCount(), 2);
  finale.press('W', true);
  // Ctrl+W closes the front document.
  EXPECT_EQ(finale.session.host().GetWindowCount(), 1) << "an unchanged document closes without asking";
}

}  // namespace
