// The draw grid as a user works it through the headless backend: selecting with
// the mouse (a second click edits), range drags that keep the pressed cell
// current, Shift and the arrow keys, typing into the cell editor, Esc and Enter,
// the wheel, and what a paint draws.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/forms/application.h"
#include "platform/forms/draw_grid.h"
#include "platform/forms/form.h"
#include "platform/keyboard.h"
#include "simhost/forms/headless_forms.h"

namespace {

using simhost::UserAction;
namespace vk = platform::vk;

// A 6 x 6 grid with one fixed row and column; its cells' texts are "c,r".
class GridForm : public forms::Form {
 public:
  // Setting the current cell to (1,1) puts it on the first scrolling cell, which is where every
  // test starts; the handlers below record what the grid asks of the form so the tests can check
  // it.
  explicit GridForm(forms::Application& app) : forms::Form(app, "GridForm"), grid(add<forms::MyDrawGrid>("Grid")) {
    grid.setBounds(0, 0, 400, 200);
    grid.setScrollBars(forms::DrawGrid::ScrollBars::None);
    grid.setCounts(6, 6);
    grid.setFixed(1, 1);
    grid.setDefaultColWidth(60);
    grid.setDefaultRowHeight(30);
    grid.setRangeSelect(true);
    grid.setCurrent(1, 1);
    // Called for each attempt to move the current cell; it logs how the move was made, and setting
    // canSelect to false keeps the grid where it was, as the Ctrl+End case shows for cell (5,5).
    grid.onSelectCell = [this](forms::DrawGrid& g, int col, int row, bool& canSelect) {
      inputs.push_back(g.selectionInput());
      canSelect = col != 5 || row != 5;  // one cell refuses
    };
    grid.onGetEditText = [](forms::DrawGrid&, int col, int row, std::string& text) {
      text = std::to_string(col) + "," + std::to_string(row);
    };
    // Logs each text the editor hands back; typing "ab" logs "a" and then "ab", one entry per key.
    grid.onSetEditText = [this](forms::DrawGrid&, int, int, const std::string& text) { edits.push_back(text); };
    grid.onDrawCell = [](forms::DrawGrid& g, int col, int row, const forms::Rect& rect, int state) {
      // Only cells painted with the selected state get clHighlight, which is how the paint test
      // counts selected cells.
      g.canvas()->setBrushColor(state & forms::grid_state::kSelected ? forms::clHighlight : forms::clWindow);
      g.canvas()->fillRect(rect);
      g.canvas()->textRect(rect, rect.left, rect.top, std::to_string(col) + "," + std::to_string(row));
    };
  }
  forms::MyDrawGrid& grid;
  std::vector<forms::GridInput> inputs;
  std::vector<std::string> edits;
};

struct DrawGridTest : ::testing::Test {
  // Members are built in declaration order, so the backend exists before the application that uses
  // it, and the application before the form.
  simhost::HeadlessForms ui;
  forms::Application app{ui};
  GridForm form{app};
  forms::DrawGrid& grid = form.grid;
  void act(std::vector<UserAction> actions) { ui.perform(form, actions); }
};

TEST_F(DrawGridTest, AClickSelectsAndASecondClickOpensTheEditor) {
  act({UserAction::cell("Grid", 2, 3)});
  EXPECT_EQ(grid.col(), 2);
  EXPECT_EQ(grid.row(), 3);
  EXPECT_EQ(grid.selection(), (forms::GridRect{2, 3, 2, 3}));
  EXPECT_FALSE(grid.editorMode()) << "not editable yet";
  // Only after editing is allowed does a click on the current cell open the editor, filled by
  // onGetEditText.
  grid.setEditing(true);
  act({UserAction::cell("Grid", 2, 3)});
  ASSERT_TRUE(grid.editorMode());
  EXPECT_EQ(grid.editorText(), "2,3");
  act({UserAction::key("Grid", vk::escape)});
  EXPECT_FALSE(grid.editorMode());
  // The second click landed on the cell that was already current, so only the first click asked
  // onSelectCell.
  EXPECT_EQ(form.inputs, (std::vector<forms::GridInput>{forms::GridInput::MousePress}));
}

TEST_F(DrawGridTest, ADragSelectsARangeAndKeepsThePressedCellCurrent) {
  act({UserAction::drag("Grid", 2, 1, 2, 4)});
  EXPECT_EQ(grid.selection(), (forms::GridRect{2, 1, 2, 4}));
  // The drag started in row 1, so row 1 stays current while the selection reaches row 4.
  EXPECT_EQ(grid.row(), 1);
  // Shift and an arrow move the far corner on.
  act({UserAction::key("Grid", vk::down, true)});
  EXPECT_EQ(grid.selection(), (forms::GridRect{2, 1, 2, 5}));
  // A plain arrow moves the current cell and collapses the selection.
  act({UserAction::key("Grid", vk::right)});
  EXPECT_EQ(grid.selection(), (forms::GridRect{3, 1, 3, 1}));
  EXPECT_EQ(form.inputs.back(), forms::GridInput::Keyboard);
}

TEST_F(DrawGridTest, KeysAndTheWheelMoveWithinTheScrollingCells) {
  struct Case {
    const char* name;
    UserAction action;
    int col, row;
  } cases[] = {
      {"left stops at the fixed column", UserAction::key("Grid", vk::left), 1, 1},
      {"up stops at the fixed row", UserAction::key("Grid", vk::up), 1, 1},
      {"end goes to the last column", UserAction::key("Grid", vk::end), 5, 1},
      {"ctrl end goes to the last cell but that one refuses", UserAction::key("Grid", vk::end, false, true), 1, 1},
      {"a wheel notch towards the user moves down", UserAction::wheel("Grid", -1), 1, 2},
      {"page down moves by a page", UserAction::key("Grid", forms::grid_key::kPageDown), 1, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts again from (1,1), so a case's result does not depend on the cases before
    // it.
    grid.setCurrent(1, 1);
    act({c.action});
    EXPECT_EQ(grid.col(), c.col);
    EXPECT_EQ(grid.row(), c.row);
  }
}

TEST_F(DrawGridTest, TypingOpensTheEditorWithTheTypedCharacters) {
  act({UserAction::typeCell("Grid", "ab")});
  EXPECT_FALSE(grid.editorMode()) << "a grid that is not editable takes no typing";
  grid.setEditing(true);
  act({UserAction::typeCell("Grid", "ab"), UserAction::key("Grid", vk::enter)});
  EXPECT_EQ(form.edits, (std::vector<std::string>{"a", "ab"}));
  EXPECT_FALSE(grid.editorMode());
  act({UserAction::key("Grid", forms::grid_key::kF2)});
  EXPECT_TRUE(grid.editorMode());
  EXPECT_EQ(grid.editorText(), "1,1");
}

TEST_F(DrawGridTest, APaintDrawsTheCellsInViewAndAChangeAsksForOne) {
  const int before = grid.repaintRequests();
  act({UserAction::cell("Grid", 3, 2)});
  // Compared with the count taken just before the click, so requests made while the form was set
  // up do not count.
  EXPECT_GT(grid.repaintRequests(), before);
  std::vector<std::string> texts;
  int selectedFills = 0;
  for (const simhost::CanvasCall& call : ui.drawing(grid)) {
    if (call.kind == simhost::CanvasCall::Kind::Text) texts.push_back(call.text);
    else if (call.color == forms::clHighlight) ++selectedFills;
  }
  // 400 x 200 pixels show the fixed cells and 5 columns, 5 rows of 61 x 31 pixels.
  EXPECT_EQ(texts.size(), 36u);
  // Drawing starts at the fixed corner cell.
  EXPECT_EQ(texts.front(), "0,0");
  EXPECT_EQ(selectedFills, 1);
  // Each column takes 60 pixels plus 1 for the grid line and each row 30 plus 1, so column 3 runs
  // from 3 x 61 = 183 to 243 and row 2 from 2 x 31 = 62 to 92; 6 x 61 = 366 and 6 x 31 = 186 fit
  // in 400 x 200, hence all 36 texts.
  EXPECT_EQ(grid.cellRect(3, 2), (forms::Rect{183, 62, 243, 92}));
}

TEST_F(DrawGridTest, AScriptNamingACellOutsideTheGridIsRefused) {
  // The six columns are numbered 0 to 5, so column 6 is outside the grid and the script is
  // rejected instead of clicking nothing.
  EXPECT_THROW(act({UserAction::cell("Grid", 6, 1)}), simhost::ScriptError);
  EXPECT_EQ(simhost::keyCodeNamed("PageDown"), forms::grid_key::kPageDown);
  // A key name the backend does not know gives -1.
  EXPECT_EQ(simhost::keyCodeNamed("Hyper"), -1);
}

}  // namespace
