#pragma once
// A grid of cells whose owner draws every cell. Rows and columns at the top and
// the left can be fixed (they stay when the rest scrolls); every column and row
// has its own width and height; the user selects one cell or, with range
// selection, a rectangle of cells by dragging or with Shift and the arrow keys;
// an editable grid shows a one-line cell editor on the current cell.
//
// The user-level operations (pressCell, dragTo, releaseMouse, clickCell,
// dragCells, pressKey, typeChar, typeIntoEditor, wheel, dblClickCell) act as a
// user would and fire what the user's action fires. Drawing: paint() calls
// OnDrawCell for every cell in view; invalidate() asks the backend to draw again.
#include <functional>
#include <string>
#include <vector>

#include "platform/forms/canvas.h"
#include "platform/forms/component.h"

namespace forms {

// Virtual key codes the grid handles beside the platform's named ones.
namespace grid_key {
inline constexpr int kPageUp = 0x21;
inline constexpr int kPageDown = 0x22;
inline constexpr int kF2 = 0x71;
}  // namespace grid_key

// What a cell is when it is drawn (OnDrawCell's state bits).
namespace grid_state {
inline constexpr int kSelected = 1;
inline constexpr int kFocused = 2;
inline constexpr int kFixed = 4;
}  // namespace grid_state

// Columns left..right and rows top..bottom, inclusive.
struct GridRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool contains(int col, int row) const { return col >= left && col <= right && row >= top && row <= bottom; }
  bool single() const { return left == right && top == bottom; }
  bool operator==(const GridRect&) const = default;
};

// What moved the current cell last.
enum class GridInput { Program, MousePress, Keyboard, Wheel };

class DrawGrid : public Control {
 public:
  DrawGrid(Form& owner, std::string name);

  // --- size
  int colCount() const { return colCount_; }
  int rowCount() const { return rowCount_; }
  // Changing the counts keeps the current cell, the selection and the top-left
  // cell inside them; new columns and rows get the default width and height.
  void setCounts(int colCount, int rowCount);
  int fixedCols() const { return fixedCols_; }
  int fixedRows() const { return fixedRows_; }
  // At most one less than the counts.
  void setFixed(int cols, int rows);
  int defaultColWidth() const { return defaultColWidth_; }
  int defaultRowHeight() const { return defaultRowHeight_; }
  // Sets every column's width (every row's height) to the new default.
  void setDefaultColWidth(int width);
  void setDefaultRowHeight(int height);
  int colWidth(int col) const;
  int rowHeight(int row) const;
  void setColWidth(int col, int width);
  void setRowHeight(int row, int height);
  int gridLineWidth() const { return 1; }
  enum class ScrollBars { None, Horizontal, Vertical, Both };
  ScrollBars scrollBars() const { return scrollBars_; }
  void setScrollBars(ScrollBars bars) { scrollBars_ = bars; }
  // The area cells are drawn in: the control less its scroll bars and border.
  int clientWidth() const;
  int clientHeight() const;

  // --- scrolling
  int topRow() const { return topRow_; }
  int leftCol() const { return leftCol_; }
  // The first scrolling column and row in view; kept at or after the fixed ones.
  void setTopLeft(int leftCol, int topRow);
  // Scrolling columns (rows) that fit completely from leftCol (topRow), at least 1.
  int visibleColCount() const;
  int visibleRowCount() const;
  // Scrolls so that the cell is in view.
  void scrollIntoView(int col, int row);
  // The cell's place in the grid's client area; an empty rectangle when not in view.
  Rect cellRect(int col, int row) const;

  // --- current cell and selection
  int row() const { return row_; }
  int col() const { return col_; }
  // Makes the cell current and the only selected one (outside the grid or in a
  // fixed row or column: ignored). Fires nothing.
  void setCurrent(int col, int row);
  // What moved the current cell (or asks to move it, inside OnSelectCell).
  GridInput selectionInput() const { return input_; }
  const GridRect& selection() const { return selection_; }
  // Selects a rectangle (clamped to the scrolling cells); the current cell stays.
  void setSelection(const GridRect& rect);
  bool rangeSelect() const { return rangeSelect_; }
  void setRangeSelect(bool on) { rangeSelect_ = on; }

  // --- the cell editor
  bool editing() const { return editing_; }
  // Whether the current cell may be edited; switching it off closes the editor.
  void setEditing(bool on);
  bool editorMode() const { return editorMode_; }
  const std::string& editorText() const { return editorText_; }
  // Opens the editor on the current cell with OnGetEditText's text (when editing is on).
  void showEditor();
  // Closes the editor; the cell keeps what was typed.
  void hideEditor();

  // --- drawing
  // Calls OnDrawCell for every cell in view, fixed cells first; meanwhile canvas()
  // is the canvas to draw on.
  void paint(Canvas& canvas);
  Canvas* canvas() const { return canvas_; }
  // Asks for the whole grid (or one cell) to be drawn again; the window system's
  // backend draws on its next paint, the replacement host counts the requests.
  void invalidate() { ++repaintRequests_; }
  void invalidateCell(int col, int row);
  int repaintRequests() const { return repaintRequests_; }

  // --- the user
  // The mouse goes down on a cell: a second press on the current cell of an
  // editable grid opens the editor, otherwise the cell becomes current (when
  // OnSelectCell allows it). Fires OnMouseDown after that.
  void pressCell(int col, int row, bool shift = false);
  // The pressed mouse moves onto a cell: with range selection the selection
  // spans from the pressed (current) cell to it, otherwise the cell becomes current.
  void dragTo(int col, int row);
  // The mouse is released over the current cell: OnMouseUp, then OnClick.
  void releaseMouse();
  void clickCell(int col, int row, bool shift = false);
  void dragCells(int fromCol, int fromRow, int toCol, int toRow);
  void dblClickCell(int col, int row);
  // A key goes down: OnKeyDown first (it may take the key by setting it to 0),
  // then the grid: arrows, Page Up/Down, Home and End move the current cell (with
  // Shift and range selection they extend the selection), F2 opens the editor,
  // Enter and Esc close it.
  void pressKey(int key, bool shift = false, bool ctrl = false);
  // A character is typed: OnKeyPress first; then an open editor takes it, or an
  // editable grid opens its editor with just that character.
  void typeChar(char c);
  // The editor's text is replaced (the editor opens first when it is closed).
  void typeIntoEditor(const std::string& text);
  // The wheel turns by `notches` (positive: away from the user): OnMouseWheel may
  // take it, otherwise the current cell moves that many rows up (down when negative).
  void wheel(int notches);

  std::function<void(DrawGrid& grid, int col, int row, const Rect& rect, int state)> onDrawCell;
  std::function<void(DrawGrid& grid, int col, int row, bool& canSelect)> onSelectCell;
  std::function<void(DrawGrid& grid, int col, int row, std::string& text)> onGetEditText;
  std::function<void(DrawGrid& grid, int col, int row, const std::string& text)> onSetEditText;
  std::function<void(DrawGrid& grid, int col, int row)> onMouseDown, onMouseUp;
  std::function<void(DrawGrid& grid, char& key)> onKeyPress;
  std::function<void(DrawGrid& grid, int notches, bool& handled)> onMouseWheel;
  NotifyEvent onTopLeftChanged;

 protected:
  DrawGrid(Form& owner, std::string name, std::string className);

 private:
  // Moves the current cell there when OnSelectCell allows it; true when it moved.
  // Extending a range selection keeps the current cell and moves the far corner.
  bool moveCurrent(int col, int row, bool extend, GridInput input);
  void setEditorText(const std::string& text);
  int firstScrollingCol() const { return fixedCols_; }
  int firstScrollingRow() const { return fixedRows_; }

  int colCount_ = 5, rowCount_ = 5;
  int fixedCols_ = 0, fixedRows_ = 0;
  int defaultColWidth_ = 64, defaultRowHeight_ = 24;
  std::vector<int> colWidths_ = std::vector<int>(5, 64);
  std::vector<int> rowHeights_ = std::vector<int>(5, 24);
  ScrollBars scrollBars_ = ScrollBars::Both;
  int topRow_ = 0, leftCol_ = 0;
  int row_ = 0, col_ = 0;
  GridRect selection_;
  int cornerCol_ = 0, cornerRow_ = 0;  // the far corner of a range selection
  GridInput input_ = GridInput::Program;
  bool rangeSelect_ = false;
  bool editing_ = false;
  bool editorMode_ = false;
  bool mouseDown_ = false;
  std::string editorText_;
  Canvas* canvas_ = nullptr;
  int repaintRequests_ = 0;
};

// The project's draw grid: a draw grid that repaints one cell on request.
class MyDrawGrid : public DrawGrid {
 public:
  MyDrawGrid(Form& owner, std::string name);
  void RepaintCell(int col, int row) { invalidateCell(col, row); }
};

}  // namespace forms
