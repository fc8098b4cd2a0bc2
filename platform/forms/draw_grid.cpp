/*
 * Implements an owner-drawn grid whose state is made of counts, per-column widths and per-row
 * heights, fixed leading rows and columns, a scroll origin (leftCol_, topRow_), a current cell
 * with a far corner and a selection rectangle, and an editor flag with its text. The setters clamp
 * this state into the scrolling region, and the layout methods (visibleColCount, cellRect) derive
 * pixel positions from it. The mouse and keyboard methods go through moveCurrent, which asks
 * OnSelectCell, closes the editor, scrolls and requests a repaint. paint() walks the cells in view
 * and passes each cell's rectangle and state bits to OnDrawCell.
 */
#include "platform/forms/draw_grid.h"

#include <algorithm>

#include "platform/forms/form.h"
#include "platform/keyboard.h"

namespace forms {
namespace {

// The window system's scroll bar thickness and the grid's sunken border.
constexpr int kScrollBarSize = 16;
// Subtracted once per side, so a control loses 4 pixels in each direction to the border.
constexpr int kBorder = 2;
// One notch of the mouse wheel as the window system counts it.
constexpr int kWheelNotch = 120;

}  // namespace

// Public construction registers the class name "TDrawGrid"; derived grids use the protected
// constructor to pass their own.
DrawGrid::DrawGrid(Form& owner, std::string name) : DrawGrid(owner, std::move(name), "TDrawGrid") {}

DrawGrid::DrawGrid(Form& owner, std::string name, std::string className)
    : Control(owner, std::move(name), std::move(className)) {
  setColor(clWindow);
}

// Same as a plain DrawGrid except for the class name it registers.
MyDrawGrid::MyDrawGrid(Form& owner, std::string name) : DrawGrid(owner, std::move(name), "MyDrawGrid") {}

// ------------------------------------------------------------------ size

void DrawGrid::setCounts(int colCount, int rowCount) {
  // Negative counts become 0, an empty grid.
  colCount_ = std::max(0, colCount);
  rowCount_ = std::max(0, rowCount);
  // resize keeps the widths of existing columns and gives only the added ones the default.
  colWidths_.resize(size_t(colCount_), defaultColWidth_);
  rowHeights_.resize(size_t(rowCount_), defaultRowHeight_);
  // At most count-1 fixed columns, so a non-empty grid keeps at least one scrolling column.
  fixedCols_ = std::clamp(fixedCols_, 0, std::max(0, colCount_ - 1));
  fixedRows_ = std::clamp(fixedRows_, 0, std::max(0, rowCount_ - 1));
  // Taking the max keeps hi >= lo for std::clamp even when a count is 0: colCount 0 gives lastCol
  // = max(0, -1) = 0.
  const int lastCol = std::max(fixedCols_, colCount_ - 1), lastRow = std::max(fixedRows_, rowCount_ - 1);
  col_ = std::clamp(col_, fixedCols_, lastCol);
  row_ = std::clamp(row_, fixedRows_, lastRow);
  leftCol_ = std::clamp(leftCol_, fixedCols_, lastCol);
  topRow_ = std::clamp(topRow_, fixedRows_, lastRow);
  selection_ = {std::clamp(selection_.left, fixedCols_, lastCol), std::clamp(selection_.top, fixedRows_, lastRow),
                std::clamp(selection_.right, fixedCols_, lastCol), std::clamp(selection_.bottom, fixedRows_, lastRow)};
  // When the clamped selection no longer holds the current cell, it collapses to that cell.
  // Example: rows shrink to 3, selection rows 2..4 become 2..2, and a current row 1 is outside, so
  // the selection becomes just the current cell.
  if (!selection_.contains(col_, row_)) selection_ = {col_, row_, col_, row_};
  cornerCol_ = std::clamp(cornerCol_, fixedCols_, lastCol);
  cornerRow_ = std::clamp(cornerRow_, fixedRows_, lastRow);
}

void DrawGrid::setFixed(int cols, int rows) {
  fixedCols_ = std::clamp(cols, 0, std::max(0, colCount_ - 1));
  fixedRows_ = std::clamp(rows, 0, std::max(0, rowCount_ - 1));
  // Re-running setCounts with unchanged counts pulls the current cell, top-left cell and selection
  // out of the newly fixed area.
  setCounts(colCount_, rowCount_);
}

void DrawGrid::setDefaultColWidth(int width) {
  defaultColWidth_ = std::max(0, width);
  // Overwrites widths set with setColWidth as well.
  std::fill(colWidths_.begin(), colWidths_.end(), defaultColWidth_);
}

void DrawGrid::setDefaultRowHeight(int height) {
  defaultRowHeight_ = std::max(0, height);
  std::fill(rowHeights_.begin(), rowHeights_.end(), defaultRowHeight_);
}

int DrawGrid::colWidth(int col) const {
  // An index outside the grid yields the default rather than failing, so the layout loops need no
  // range checks.
  return col >= 0 && col < colCount_ ? colWidths_[size_t(col)] : defaultColWidth_;
}

int DrawGrid::rowHeight(int row) const {
  return row >= 0 && row < rowCount_ ? rowHeights_[size_t(row)] : defaultRowHeight_;
}

void DrawGrid::setColWidth(int col, int width) {
  if (col >= 0 && col < colCount_) colWidths_[size_t(col)] = std::max(0, width);
}

void DrawGrid::setRowHeight(int row, int height) {
  if (row >= 0 && row < rowCount_) rowHeights_[size_t(row)] = std::max(0, height);
}

int DrawGrid::clientWidth() const {
  // A vertical bar takes width. Example: width 100 with Both gives 100 - 4 - 16 = 80.
  const bool bar = scrollBars_ == ScrollBars::Vertical || scrollBars_ == ScrollBars::Both;
  return std::max(0, width() - 2 * kBorder - (bar ? kScrollBarSize : 0));
}

int DrawGrid::clientHeight() const {
  const bool bar = scrollBars_ == ScrollBars::Horizontal || scrollBars_ == ScrollBars::Both;
  return std::max(0, height() - 2 * kBorder - (bar ? kScrollBarSize : 0));
}

// ------------------------------------------------------------------ scrolling

void DrawGrid::setTopLeft(int leftCol, int topRow) {
  const int col = std::clamp(leftCol, fixedCols_, std::max(fixedCols_, colCount_ - 1));
  const int row = std::clamp(topRow, fixedRows_, std::max(fixedRows_, rowCount_ - 1));
  // Unchanged origin: no OnTopLeftChanged and no repaint request.
  if (col == leftCol_ && row == topRow_) return;
  leftCol_ = col;
  topRow_ = row;
  fire(onTopLeftChanged);
  invalidate();
}

int DrawGrid::visibleColCount() const {
  int used = 0;
  // Fixed columns are always drawn, so their widths and grid lines are spent first.
  for (int c = 0; c < fixedCols_; ++c) used += colWidth(c) + gridLineWidth();
  int count = 0;
  for (int c = leftCol_; c < colCount_; ++c) {
    used += colWidth(c) + gridLineWidth();
    // A column counts only when it and its trailing grid line fit. With clientWidth 80 and
    // 64-pixel columns, the first uses 65 and counts, the second reaches 130 and stops the loop.
    if (used > clientWidth()) break;
    ++count;
  }
  // Reports 1 even when not one column fits, so paging and scrolling still move.
  return std::max(1, count);
}

int DrawGrid::visibleRowCount() const {
  int used = 0;
  for (int r = 0; r < fixedRows_; ++r) used += rowHeight(r) + gridLineWidth();
  int count = 0;
  for (int r = topRow_; r < rowCount_; ++r) {
    used += rowHeight(r) + gridLineWidth();
    if (used > clientHeight()) break;
    ++count;
  }
  return std::max(1, count);
}

void DrawGrid::scrollIntoView(int col, int row) {
  int left = leftCol_, top = topRow_;
  // Fixed cells are always in view, so they never move the origin; the check skips them.
  if (col >= fixedCols_ && col < left) left = col;
  if (row >= fixedRows_ && row < top) top = row;
  // Scrolls forward so the cell becomes the last fully visible one. Example: left 1, three
  // visible, col 5 gives 5 >= 4, so left = 5 - 3 + 1 = 3 and columns 3..5 show.
  if (col >= left + visibleColCount()) left = col - visibleColCount() + 1;
  if (row >= top + visibleRowCount()) top = row - visibleRowCount() + 1;
  setTopLeft(left, top);
}

Rect DrawGrid::cellRect(int col, int row) const {
  if (col < 0 || col >= colCount_ || row < 0 || row >= rowCount_) return {};
  const bool colShown = col < fixedCols_ || (col >= leftCol_ && col < leftCol_ + visibleColCount() + 1);
  const bool rowShown = row < fixedRows_ || (row >= topRow_ && row < topRow_ + visibleRowCount() + 1);
  if (!colShown || !rowShown) return {};
  int x = 0;
  for (int c = 0; c < fixedCols_ && c < col; ++c) x += colWidth(c) + gridLineWidth();
  // For a fixed column this loop does not run, since leftCol_ >= fixedCols_ > col.
  for (int c = leftCol_; c < col; ++c) x += colWidth(c) + gridLineWidth();
  int y = 0;
  for (int r = 0; r < fixedRows_ && r < row; ++r) y += rowHeight(r) + gridLineWidth();
  for (int r = topRow_; r < row; ++r) y += rowHeight(r) + gridLineWidth();
  if (x >= clientWidth() || y >= clientHeight()) return {};
  // Coordinates are relative to the client area. Example: 64-pixel columns, no fixed ones, leftCol
  // 0, col 1: x = 65 and right = min(129, clientWidth).
  return {x, y, std::min(x + colWidth(col), clientWidth()), std::min(y + rowHeight(row), clientHeight())};
}

// ------------------------------------------------------------------ current cell and selection

void DrawGrid::setCurrent(int col, int row) {
  // Unlike moveCurrent, this neither asks OnSelectCell, scrolls nor closes the editor.
  if (col < fixedCols_ || col >= colCount_ || row < fixedRows_ || row >= rowCount_) return;
  col_ = cornerCol_ = col;
  row_ = cornerRow_ = row;
  selection_ = {col, row, col, row};
  input_ = GridInput::Program;
  invalidate();
}

void DrawGrid::setSelection(const GridRect& rect) {
  const int lastCol = std::max(fixedCols_, colCount_ - 1), lastRow = std::max(fixedRows_, rowCount_ - 1);
  // min/max first put a reversed rectangle in order: left 5, right 2 becomes columns 2..5. The
  // current cell and far corner are left alone.
  selection_ = {std::clamp(std::min(rect.left, rect.right), fixedCols_, lastCol),
                std::clamp(std::min(rect.top, rect.bottom), fixedRows_, lastRow),
                std::clamp(std::max(rect.left, rect.right), fixedCols_, lastCol),
                std::clamp(std::max(rect.top, rect.bottom), fixedRows_, lastRow)};
  invalidate();
}

bool DrawGrid::moveCurrent(int col, int row, bool extend, GridInput input) {
  col = std::clamp(col, fixedCols_, std::max(fixedCols_, colCount_ - 1));
  row = std::clamp(row, fixedRows_, std::max(fixedRows_, rowCount_ - 1));
  // After clamping, this is only true for a zero count, where the clamp yields 0 but no cell 0
  // exists.
  if (col >= colCount_ || row >= rowCount_) return false;
  // Extending keeps the current cell as the anchor, moves only the far corner, and skips
  // OnSelectCell and input_.
  if (extend && rangeSelect_) {
    cornerCol_ = col;
    cornerRow_ = row;
    selection_ = {std::min(col_, col), std::min(row_, row), std::max(col_, col), std::max(row_, row)};
    scrollIntoView(col, row);
    invalidate();
    return true;
  }
  // Set before OnSelectCell so the handler can read which input asks for the move.
  input_ = input;
  bool canSelect = true;
  if (onSelectCell) onSelectCell(*this, col, row, canSelect);
  if (!canSelect) return false;
  // Runs before col_ and row_ change, so hideEditor repaints the old cell.
  if (editorMode_ && (col != col_ || row != row_)) hideEditor();
  col_ = cornerCol_ = col;
  row_ = cornerRow_ = row;
  selection_ = {col, row, col, row};
  scrollIntoView(col, row);
  invalidate();
  return true;
}

// ------------------------------------------------------------------ the cell editor

void DrawGrid::setEditing(bool on) {
  editing_ = on;
  // An open editor closes at once; its text stays in editorText_.
  if (!on && editorMode_) hideEditor();
}

void DrawGrid::showEditor() {
  if (!editing_ || editorMode_) return;
  std::string text;
  // Without a handler, or when it leaves the text alone, the editor opens empty.
  if (onGetEditText) onGetEditText(*this, col_, row_, text);
  editorText_ = text;
  editorMode_ = true;
  invalidateCell(col_, row_);
}

void DrawGrid::hideEditor() {
  if (!editorMode_) return;
  editorMode_ = false;
  // Unlike setEditorText, closing fires no OnSetEditText.
  invalidateCell(col_, row_);
}

void DrawGrid::setEditorText(const std::string& text) {
  editorText_ = text;
  // Each text change reaches OnSetEditText, which gets the stored copy.
  if (onSetEditText) onSetEditText(*this, col_, row_, editorText_);
}

// ------------------------------------------------------------------ drawing

void DrawGrid::paint(Canvas& canvas) {
  if (!onDrawCell) return;
  // One column beyond the visible count is included, as in cellRect, for a partly shown column; it
  // is bounded by the last column.
  const int lastCol = std::min(colCount_ - 1, leftCol_ + visibleColCount());
  const int lastRow = std::min(rowCount_ - 1, topRow_ + visibleRowCount());
  auto drawRow = [&](int r) {
    auto drawCell = [&](int c) {
      const Rect rect = cellRect(c, r);
      // Zero-sized cells, and cells cellRect reports as out of view, are not passed to the
      // handler.
      if (rect.width() <= 0 || rect.height() <= 0) return;
      int state = 0;
      // Fixed cells get kFixed alone and never kSelected, even inside the selection rectangle.
      if (c < fixedCols_ || r < fixedRows_) state |= grid_state::kFixed;
      else if (selection_.contains(c, r)) state |= grid_state::kSelected;
      if (c == col_ && r == row_ && focused()) state |= grid_state::kFocused;
      onDrawCell(*this, c, r, rect, state);
    };
    for (int c = 0; c < fixedCols_; ++c) drawCell(c);
    for (int c = leftCol_; c <= lastCol; ++c) drawCell(c);
  };
  // canvas() returns this canvas only while the handlers run; on an exception it is cleared before
  // rethrowing, so it never points to a canvas after paint.
  canvas_ = &canvas;
  try {
    for (int r = 0; r < fixedRows_; ++r) drawRow(r);
    for (int r = topRow_; r <= lastRow; ++r) drawRow(r);
  } catch (...) {
    canvas_ = nullptr;
    throw;
  }
  canvas_ = nullptr;
}

void DrawGrid::invalidateCell(int col, int row) {
  // Only cells in view request a repaint, and the request is counted for the whole grid.
  if (cellRect(col, row).width() > 0) invalidate();
}

// ------------------------------------------------------------------ the user

void DrawGrid::pressCell(int col, int row, bool shift) {
  // Presses outside the grid are ignored entirely: no focus and no OnMouseDown.
  if (col < 0 || col >= colCount_ || row < 0 || row >= rowCount_) return;
  setFocus();
  // Set for fixed cells too, so dragTo and releaseMouse still see a pressed button.
  mouseDown_ = true;
  if (col >= fixedCols_ && row >= fixedRows_) {
    // A repeated press on the current cell opens the editor only for a single-cell selection
    // without Shift; otherwise Shift extends the selection.
    if (col == col_ && row == row_ && editing_ && !shift && selection_.single()) showEditor();
    else moveCurrent(col, row, shift, GridInput::MousePress);
  }
  // Fires even when the press hit a fixed cell or OnSelectCell refused the move.
  if (onMouseDown) onMouseDown(*this, col, row);
}

void DrawGrid::dragTo(int col, int row) {
  if (!mouseDown_) return;
  if (col < fixedCols_ || row < fixedRows_ || col >= colCount_ || row >= rowCount_) return;
  // cornerCol_ and cornerRow_ hold the last cell reached, so staying on a cell does nothing.
  if (col == cornerCol_ && row == cornerRow_) return;
  if (rangeSelect_) moveCurrent(col, row, true, GridInput::MousePress);
  else moveCurrent(col, row, false, GridInput::MousePress);
}

void DrawGrid::releaseMouse() {
  if (!mouseDown_) return;
  mouseDown_ = false;
  // Reports the current cell, which can differ from where the pointer was released.
  if (onMouseUp) onMouseUp(*this, col_, row_);
  fire(onClick);
}

void DrawGrid::clickCell(int col, int row, bool shift) {
  pressCell(col, row, shift);
  releaseMouse();
}

void DrawGrid::dragCells(int fromCol, int fromRow, int toCol, int toRow) {
  pressCell(fromCol, fromRow);
  // The pointer passes every row and column between the two cells.
  int col = fromCol, row = fromRow;
  while (col != toCol || row != toRow) {
    // Steps diagonally until one coordinate matches, then straight. Example: (1,1) to (3,2) passes
    // (2,2), then (3,2).
    col += toCol > col ? 1 : toCol < col ? -1 : 0;
    row += toRow > row ? 1 : toRow < row ? -1 : 0;
    dragTo(col, row);
  }
  releaseMouse();
}

void DrawGrid::dblClickCell(int col, int row) {
  clickCell(col, row);
  dblClick();
}

void DrawGrid::pressKey(int key, bool shift, bool ctrl) {
  if (onKeyDown) onKeyDown(*this, key, shift, ctrl, false);
  // A key of 0 ends the handling here.
  if (key == 0) return;
  namespace vk = platform::vk;
  if (editorMode_) {
    // Enter and Escape close the editor and return below; Up and Down fall through, and
    // moveCurrent closes the editor when the cell changes.
    if (key == vk::enter || key == vk::escape) hideEditor();
    // Other keys move the caret inside the editor; the arrows up and down leave it.
    if (key != vk::up && key != vk::down) return;
  }
  const int page = std::max(1, visibleRowCount());
  const bool extend = shift && rangeSelect_;
  // Extending starts from the far corner so repeated Shift+arrows grow the rectangle. Example:
  // current (1,1), corner (2,1), Shift+Right gives col 3 and selection columns 1..3.
  int col = extend ? cornerCol_ : col_, row = extend ? cornerRow_ : row_;
  switch (key) {
    case vk::left: --col; break;
    case vk::right: ++col; break;
    case vk::up: --row; break;
    case vk::down: ++row; break;
    // Overshoot is clamped by moveCurrent: Page Up from row 2 with a page of 10 gives row -8,
    // which becomes the first scrolling row.
    case grid_key::kPageUp: row -= page; break;
    case grid_key::kPageDown: row += page; break;
    // Without Ctrl, the row stays.
    case vk::home:
      col = fixedCols_;
      if (ctrl) row = fixedRows_;
      break;
    case vk::end:
      col = colCount_ - 1;
      if (ctrl) row = rowCount_ - 1;
      break;
    case grid_key::kF2: showEditor(); return;
    default: return;
  }
  moveCurrent(col, row, extend, GridInput::Keyboard);
}

void DrawGrid::typeChar(char c) {
  if (onKeyPress) onKeyPress(*this, c);
  // The check runs after OnKeyPress, so it applies to the character as the handler left it;
  // characters below a space (control characters) are dropped.
  if (c == 0 || static_cast<unsigned char>(c) < 0x20) return;
  if (editorMode_) {
    setEditorText(editorText_ + c);
    return;
  }
  if (!editing_) return;
  // The typed character replaces the cell's text.
  editorMode_ = true;
  setEditorText(std::string(1, c));
  invalidateCell(col_, row_);
}

void DrawGrid::typeIntoEditor(const std::string& text) {
  if (!editorMode_) showEditor();
  // When editing is off, showEditor does nothing, so the text is left unchanged.
  if (!editorMode_) return;
  setEditorText(text);
}

void DrawGrid::wheel(int notches) {
  bool handled = false;
  // The handler gets raw wheel units: 2 notches become 240.
  if (onMouseWheel) onMouseWheel(*this, notches * kWheelNotch, handled);
  if (handled || notches == 0) return;
  // Positive notches move up: 2 notches from row 5 go to row 3.
  moveCurrent(col_, row_ - notches, false, GridInput::Wheel);
}

}  // namespace forms
