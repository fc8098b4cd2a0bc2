#pragma once
// An editing command chosen from the product menu of the replacement Finale, the
// way `noctavo run` does it: Finale loads the plug-in through its entry points
// (Version, Init, Enumerate, the first timer tick builds the product menu), the
// user selects a region and clicks the command's item, with Shift held (the
// stored option values) or answering its options dialog. What the command did is
// read back as the list of record fields that changed.
#include <cstdint>
#include <string>
#include <vector>

#include "simhost/document/document.h"
#include "simhost/session/finale_session.h"
#include "simhost/forms/headless_forms.h"
#include "simhost/fx/sim_host.h"
#include "tests/simhost/test_host.h"

namespace menu_test {

using simhost::Document;
using simhost::RegionRecord;
using simhost::UserAction;
// A region record: slots and measures, with start and end positions in EDU
// (whole measures by default).
using simhost::testing::region;

// What differs between two documents, one line per changed record field, sorted:
//   "otBC 2/3 position 76"      a field of an existing record and its new value
//   "otBC 1/4 deleted"          a record that is gone
//   "otDP 2/0 created"          a new record, followed by a line for each of its fields
//   "frame 1/2/1 changed"       the entries of staff 1, measure 2, layer 1
// plus a line for changed staves, measure count or fonts.
std::vector<std::string> changedRecords(const Document& before, const Document& after);

// The document written as a document file and read back.
Document savedAndLoaded(const Document& document);

// Text expression definition `number` as the host of that year keeps it: the
// older 'SODT' form (font number, 24 points, text) and, from 2004 on, the newer
// form with its text block.
void addTextExpressionDefinition(Document& document, int32_t versionYear, int32_t number, const std::string& text,
                                 int fontNumber);

// Finale of one release with the plug-in started and a document open.
class MenuSession {
 public:
  MenuSession(int32_t releaseYear, Document document);

  // Scripts the options dialog the next command shows: these actions, then OK.
  void answerOptionsDialog(std::vector<UserAction> actions);
  // Selects the region and chooses the command's item in the product menu, with
  // Shift held or not. Returns the invocation's result (1 done, 0 failed or
  // cancelled); fails the test when the menu has no such item.
  int16_t choose(int32_t code, const RegionRecord& selection, bool shift);
  // The same with nothing selected.
  int16_t chooseWithNothingSelected(int32_t code, bool shift);

  // Texts of every message box shown so far (the options dialog left out).
  std::vector<std::string> messagesShown();
  int optionsDialogsShown();
  // Names of the outermost undo blocks the plug-in opened, whether or not they
  // changed anything (the host keeps only blocks that did).
  std::vector<std::string> editBlocksOpened();

  simhost::SimHost& host() { return finale.host(); }
  const Document& document() { return finale.host().document(); }

  // Undoes the newest block, expecting exactly `before`, then redoes it,
  // expecting the document as it is now.
  void expectUndoRestoresAndRedoReapplies(const Document& before);

  simhost::FinaleSession finale;

 private:
  int16_t clickItem(int32_t code, bool shift);
};

}  // namespace menu_test
