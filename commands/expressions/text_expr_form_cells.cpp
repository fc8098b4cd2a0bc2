// The browser's grid: building the view, what a cell stands for, drawing the
// cells, and selecting and editing them (the form itself: text_expr_form.cpp).
#include <algorithm>

#include "commands/expressions/text_expr_form.h"
#include "platform/forms/backend.h"
#include "platform/keyboard.h"

namespace commands::expressions {
namespace {

namespace column = browser::column;
namespace vk = platform::vk;

// The grid font for the header row, the detail columns and the metatool key; buildView measures
// column widths with it and drawCell draws with it, so the widths and the drawn text agree.
const forms::Font kGridFont{TTextExprForm::kGridFontName, TTextExprForm::kGridFontHeight};

}  // namespace

// ------------------------------------------------------------------ the view

int TTextExprForm::pixelsOf(int zoomedPoints) const {
  // Converts points that are already zoomed into screen pixels as points × pixelsPerInch / 72,
  // with a floor of 1; for example, 12 points at 96 pixels per inch give 16 pixels.
  return std::max(1, zoomedPoints * context().app.backend().screen().pixelsPerInch / 72);
}

// The size byte is read as unsigned (0–255) and scaled by zoom_/10: zoom 10 keeps 12 at 12, zoom
// 15 makes it 18, and zoom 1 makes 8 into 0, which the floor raises to 1.
int TTextExprForm::zoomedSize(const textexpr::TTxtExprRec& definition) const {
  return std::max(1, int(uint8_t(definition.size())) * zoom_ / 10);
}

std::pair<int, int> TTextExprForm::cellOf(int k) const {
  // In the one-dimensional view every definition sits in grid column 1, just right of the fixed
  // column, one row below the header, so k = 0 is row 1.
  if (twoDim_) return {layout_.colOf(k), layout_.rowOf(k)};
  return {1, k + 1};
}

int TTextExprForm::gridColumnOf(int logical) const {
  // columns_ lists logical columns in grid order, so the index where one is found is its grid
  // column.
  for (size_t i = 0; i < columns_.size(); ++i)
    if (columns_[i] == logical) return int(i);
  return -1;
}

void TTextExprForm::buildView() {
  // building_ makes nested calls return at once, and drawCell draws nothing while it is set, so no
  // cell is drawn from a layout or column list that is only partly rebuilt.
  if (building_) return;
  ++building_;
  try {
    // A zoom outside 1..kMaxZoom falls back to the default before anything is sized from it.
    if (zoom_ < 1 || zoom_ > kMaxZoom) zoom_ = kDefaultZoom;
    // The filter runs first because the counts and the layout below are derived from the size of
    // shown_.
    applyFilter();
    const int shownCount = int(shown_.size());
    // The cell height in pixels grows with the zoom: 36 at zoom 10, 54 at zoom 15, 3 at zoom 1.
    const int cellHeight = zoom_ * 36 / 10;
    if (twoDim_) {
      Grid.setScrollBars(forms::DrawGrid::ScrollBars::Horizontal);
      // The layout is derived from the grid's height, the thin fixed row, the scroll bar and the
      // cell height, and its column and row counts become the grid's.
      layout_ = browser::twoDimLayout(Grid.clientHeight(), kTwoDimFixedSize, kScrollBarHeight, cellHeight, shownCount);
      Grid.setCounts(layout_.cols, layout_.rows);
      Grid.setFixed(1, 1);
      Grid.setDefaultRowHeight(cellHeight);
      Grid.setRowHeight(0, kTwoDimFixedSize);
      // The client width minus the fixed column and 4 pixels is shared among cellsPerRow_ cells
      // (at least 1), less one pixel per cell, with a floor of 8; for example, 806 pixels and 5
      // cells give (806 − 6 − 4) / 5 − 1 = 157.
      const int cellWidth = std::max(8, (Grid.clientWidth() - kTwoDimFixedSize - 4) / std::max(1, cellsPerRow_) - 1);
      Grid.setDefaultColWidth(cellWidth);
      Grid.setColWidth(0, kTwoDimFixedSize);
      // Only the text column exists in this view, so gridColumnOf returns -1 for every other
      // logical column.
      columns_ = {column::kText};
    } else {
      Grid.setScrollBars(forms::DrawGrid::ScrollBars::Both);
      columns_ = browser::visibleColumns({dFonts.checked(), dAllStyles.checked(), dPlayback.checked(), dOthers.checked()});
      // One row per shown definition plus the header row and the new place; the minimum of 2 keeps
      // one scrollable row below the fixed one even when nothing is shown.
      Grid.setCounts(int(columns_.size()), std::max(2, shownCount + 2));
      Grid.setFixed(1, 1);
      for (size_t i = 0; i < columns_.size(); ++i) {
        const int logical = columns_[i];
        int width = 0;
        // Wide enough for up to five digits after the leading space that cellText puts before the
        // number.
        if (logical == column::kNumber) width = textWidth(" 99999", kGridFont);
        else if (logical == column::kText) width = Grid.clientWidth() / 4;
        else width = textWidth(browser::columnInfo(logical).widthSample, kGridFont);
        Grid.setColWidth(int(i), width);
      }
      // Row heights are set lazily; every flag is cleared because rows may now hold other
      // definitions.
      rowHeightDone_.assign(size_t(Grid.rowCount()), false);
      Grid.setRowHeight(0, kGridFont.height + 4);
      // Only the rows near the visible ones get their height now.
      computeRowHeights();
    }
    Grid.invalidate();
  } catch (const std::exception&) {
    // A view that could not be built stays as it was; its cells stay empty.
  }
  // The guard is released outside the try, so a failed build does not block later builds.
  --building_;
}

int TTextExprForm::rowHeightFor(int row) {
  const int k = row - 1;
  // Rows without a definition (the header and the new place) use 10 points; the size byte is
  // unzoomed here and is zoomed on the next line.
  const int size = k >= 0 && k < int(shown_.size()) ? int(uint8_t(catalogue_.at(shown_[size_t(k)]).size())) : 10;
  const int pixels =
      std::max(10, size * zoom_ / 10 * context().app.backend().screen().pixelsPerInch / 72);
  return std::min(pixels, height() / 2) + 4;
}

void TTextExprForm::computeRowHeights() {
  if (twoDim_) return;
  // resize, unlike assign, keeps the flags of rows already sized and adds unset flags for any rows
  // added since.
  rowHeightDone_.resize(size_t(Grid.rowCount()), false);
  const int screen = std::max(1, Grid.visibleRowCount());
  // The window runs from one screenful above the top row to two screenfuls below it, clamped to
  // rows 1..rowCount−1, so the header keeps its own height; rows already sized are skipped, so
  // later calls size only rows newly reached.
  const int first = std::max(1, Grid.topRow() - screen);
  const int last = std::min(Grid.rowCount() - 1, Grid.topRow() + 2 * screen);
  for (int row = first; row <= last; ++row) {
    if (rowHeightDone_[size_t(row)]) continue;
    Grid.setRowHeight(row, rowHeightFor(row));
    rowHeightDone_[size_t(row)] = true;
  }
}

// Maps a grid cell to its shown index k (from the layout, or row − 1), then to the definition at
// that list position, filling in the font, zoomed size, style, music-font flag, playback type and
// the four playback values.
TGridDrawCell TTextExprForm::resolve(int col, int row) {
  TGridDrawCell cell;
  int k = -1;
  if (twoDim_) {
    k = layout_.indexOf(col, row);
    // Cells the layout maps to no definition get the number column and no definition, so canEdit
    // refuses them and drawCell leaves them empty.
    cell.logical = k < 0 ? column::kNumber : column::kText;
  } else {
    // A column outside columns_ yields a cell with logical -1, which nothing draws or edits.
    if (col < 0 || col >= int(columns_.size())) return cell;
    cell.logical = columns_[size_t(col)];
    k = row - 1;
  }
  if (k < 0) return cell;
  if (k >= int(shown_.size())) {
    // Only the first index past the list is the new place: with 7 shown, k = 7 is the new place
    // and k = 8 is an empty cell.
    cell.newPlace = k == int(shown_.size());
    return cell;
  }
  cell.position = shown_[size_t(k)];
  cell.definition = &catalogue_.at(cell.position);
  cell.fontName = catalogue_.fontNameOf(*cell.definition);
  cell.size = zoomedSize(*cell.definition);
  cell.style = cell.definition->styleWord;
  cell.musicFont = catalogue_.isMusicFont(cell.fontName);
  cell.playback = browser::playbackTypeOf(*cell.definition);
  for (int i = 0; i < 4; ++i) cell.parameters[size_t(i)] = browser::playbackValue(*cell.definition, i);
  return cell;
}

// ------------------------------------------------------------------ drawing

std::string TTextExprForm::cellText(const TGridDrawCell& cell) const {
  const textexpr::TTxtExprRec* d = cell.definition;
  if (!d) return {};
  // Chooses between German and English for playback names and style column names.
  const bool de = german();
  switch (cell.logical) {
    // The list position is shown 1-based.
    case column::kNumber: return " " + std::to_string(cell.position + 1);
    case column::kText: return d->text;
    case column::kFont: return cell.fontName;
    case column::kSize: return std::to_string(int(uint8_t(d->size())));
    case column::kPlaybackType: return cell.playback ? (de ? cell.playback->german : cell.playback->english) : "";
    // The usage column stays blank until uses have been counted.
    case column::kUsage: return catalogue_.usageCounted() ? std::to_string(d->usageCount) : "";
    case column::kMetatool: return d->metatoolKey ? std::string(1, char(d->metatoolKey)) : "";
    default: break;
  }
  // Style columns are the ones styleBitOf maps to a nonzero bit; such a cell shows the column's
  // own name when that bit is set, and nothing otherwise.
  if (const int bit = browser::styleBitOf(cell.logical)) {
    if (!(d->styleWord & bit)) return {};
    const browser::ColumnInfo& info = browser::columnInfo(cell.logical);
    return de ? info.german : info.english;
  }
  // A parameter cell is blank when the definition's playback type has no value at that index.
  if (cell.logical >= column::kFirstParameter && cell.logical <= column::kLastParameter) {
    const std::optional<int>& value = cell.parameters[size_t(cell.logical - column::kFirstParameter)];
    return value ? std::to_string(*value) : "";
  }
  return {};
}

void TTextExprForm::drawCell(forms::DrawGrid& grid, int col, int row, const forms::Rect& rect, int state) {
  if (building_) return;
  forms::Canvas* canvas = grid.canvas();
  if (!canvas) return;
  try {
    const bool fixed = state & forms::grid_state::kFixed;
    // The cell is filled first so that empty cells are cleared: fixed cells in silver, selected
    // cells in the highlight colour, the rest in the window colour.
    canvas->setBrushColor(fixed ? forms::clSilver : (state & forms::grid_state::kSelected) ? forms::clHighlight : forms::clWindow);
    canvas->setTextColor((state & forms::grid_state::kSelected) ? forms::clHighlightText : forms::clWindowText);
    canvas->fillRect(rect);
    canvas->setFont({kGridFont.name, kGridFont.height});
    // In the two-dimensional view the fixed row and column are thin bars without text.
    if (fixed && twoDim_) return;
    // The header row of the one-dimensional view names each column; the top-left cell stays blank.
    if (!twoDim_ && row == 0) {
      if (col == 0) return;
      const browser::ColumnInfo& info = browser::columnInfo(columns_[size_t(col)]);
      canvas->textRect(rect, rect.left + 2, rect.top + 2, german() ? info.german : info.english);
      return;
    }
    const TGridDrawCell cell = resolve(col, row);
    // Text cells are drawn in the definition's own font; every other cell uses the grid font,
    // centred vertically.
    if (cell.logical == column::kText) {
      drawText(*canvas, rect, cell, col);
      return;
    }
    const std::string text = cellText(cell);
    if (!text.empty()) canvas->textRect(rect, rect.left + 2, rect.top + (rect.height() - kGridFont.height) / 2, text);
  } catch (const std::exception&) {
    // The cell stays empty.
  }
}

void TTextExprForm::drawText(forms::Canvas& canvas, const forms::Rect& rect, const TGridDrawCell& cell, int col) {
  if (!cell.definition) return;
  forms::CanvasFont font;
  font.name = cell.fontName;
  // Style word bits 1, 2, 4 and 32 become bold, italic, underline and strikeout.
  font.bold = cell.style & 1;
  font.italic = cell.style & 2;
  font.underline = cell.style & 4;
  font.strikeout = cell.style & 32;
  // measure and lineHeight let fitText try candidate sizes on this canvas; each call leaves the
  // canvas set to the size last tried.
  const auto measure = [&](int size, std::string_view text) {
    font.height = size;
    canvas.setFont(font);
    return canvas.textWidth(text);
  };
  const auto lineHeight = [&](int size) {
    font.height = size;
    canvas.setFont(font);
    return canvas.textHeight("Ag");
  };
  browser::FitRules rules;
  rules.shrinkToFit = xShrinkToFit.checked();
  // Widening the column is allowed only in the one-dimensional view, and only when adjustWidth_ is
  // set.
  rules.adjustWidth = !twoDim_ && adjustWidth_;
  const browser::Fitting fit =
      browser::fitText(cell.definition->text, pixelsOf(cell.size), rect.width(), rect.height(), rules, measure, lineHeight);
  // The column only grows here; it is never narrowed.
  if (fit.widenTo > Grid.colWidth(col)) Grid.setColWidth(col, fit.widenTo);
  font.height = fit.size;
  canvas.setFont(font);
  const int line = canvas.textHeight("Ag");
  // The lines are centred vertically: a rect 36 high with two lines of 16 starts at top + 2.
  int y = rect.top + (rect.height() - line * int(fit.lines.size())) / 2;
  for (const std::string& text : fit.lines) {
    canvas.textRect(rect, rect.left + fit.size / 4, y, text);
    y += line;
  }
  // The metatool key is drawn at 6 points in the top-right corner, over the text.
  if (cell.definition->metatoolKey) {
    forms::CanvasFont small{kGridFont.name, pixelsOf(kMetatoolPoints)};
    canvas.setFont(small);
    const std::string key(1, char(cell.definition->metatoolKey));
    canvas.textRect(rect, rect.right - canvas.textWidth(key) - 1, rect.top, key);
  }
}

// ------------------------------------------------------------------ selecting and editing

bool TTextExprForm::canEdit(int col, int row) {
  const TGridDrawCell cell = resolve(col, row);
  // Only writable definitions and the new place can be edited; in the two-dimensional view that
  // always means editing the text.
  if (!cell.writable() && !cell.newPlace) return false;
  if (twoDim_) return true;
  switch (cell.logical) {
    // A text cell inside a selection of several cells does not open the editor.
    case column::kText: return Grid.selection().single() || !Grid.selection().contains(col, row);
    case column::kSize:
    // Size and metatool cells need a real writable definition; the new place is excluded because
    // its writable() is false.
    case column::kMetatool: return cell.writable();
    default: break;
  }
  if (cell.logical >= column::kFirstParameter && cell.logical <= column::kLastParameter)
    return cell.writable() && cell.parameters[size_t(cell.logical - column::kFirstParameter)].has_value();
  // Font and style cells are never edited as text: the font goes through the font box and styles
  // are toggled.
  return false;
}

void TTextExprForm::selectCell(int col, int row, bool& canSelect) {
  canSelect = true;
  FontBox.setVisible(false);
  // Records whether this press moves the current cell, so that gridMouseDown can tell a first
  // click on a cell from a second one.
  pressMovedCurrent_ = col != Grid.col() || row != Grid.row();
  const TGridDrawCell cell = resolve(col, row);
  // A style cell chosen with the mouse toggles; one reached by keys or the wheel does not.
  if (!twoDim_ && Grid.selectionInput() == forms::GridInput::MousePress && cell.writable()) {
    if (const int bit = browser::styleBitOf(cell.logical)) toggleStyle(cell.position, bit);
  }
  // The editor is allowed only where canEdit agrees.
  Grid.setEditing(canEdit(col, row));
}

void TTextExprForm::gridMouseDown(int col, int row) {
  // A second click on the current font cell of a writable definition opens the font box.
  if (!twoDim_ && !pressMovedCurrent_ && col == Grid.col() && row == Grid.row()) {
    const TGridDrawCell cell = resolve(col, row);
    if (cell.logical == column::kFont && cell.writable()) showFontBox();
  }
  pressMovedCurrent_ = false;
}

void TTextExprForm::gridMouseUp() {
  const forms::GridRect selection = Grid.selection();
  // After a drag over several rows of one column, the current cell's state of that style bit is
  // copied to every selected writable row.
  if (!twoDim_ && selection.left == selection.right && selection.top != selection.bottom) {
    const TGridDrawCell current = resolve(Grid.col(), Grid.row());
    if (const int bit = browser::styleBitOf(current.logical); bit && current.definition)
      styleToSelection(bit, (current.style & bit) != 0);
  }
  // In the one-dimensional view, a selection of several cells whose current cell is in the text
  // column keeps the editor closed.
  Grid.setEditing(canEdit(Grid.col(), Grid.row()) && (twoDim_ || selection.single() ||
                                                       resolve(Grid.col(), Grid.row()).logical != column::kText));
}

void TTextExprForm::gridKeyDown(int& key) {
  if (Grid.editorMode()) {
    // Esc puts back the text the cell had when its editing began.
    if (key == vk::escape) setEditText(Grid.col(), Grid.row(), editStartText_);
    return;
  }
  if (key == vk::enter) {
    // The key is cleared so the grid does not act on it as well.
    key = 0;
    OkBtn.click();
  } else if (key == vk::escape) {
    key = 0;
    CancelBtn.click();
  } else if (key == vk::space && !twoDim_) {
    const TGridDrawCell current = resolve(Grid.col(), Grid.row());
    const int bit = browser::styleBitOf(current.logical);
    if (!bit || !current.writable()) return;
    key = 0;
    const forms::GridRect selection = Grid.selection();
    if (selection.left == selection.right && selection.top != selection.bottom)
      styleToSelection(bit, (current.style & bit) == 0);
    else
      toggleStyle(current.position, bit);
  }
}

// Gives the editor the same text that cellText shows for text, size, metatool and parameter cells;
// every other column yields an empty string.
std::string TTextExprForm::editText(int col, int row) {
  const TGridDrawCell cell = resolve(col, row);
  const textexpr::TTxtExprRec* d = cell.definition;
  if (!d) return {};
  switch (cell.logical) {
    case column::kText: return d->text;
    case column::kSize: return std::to_string(int(uint8_t(d->size())));
    case column::kMetatool: return d->metatoolKey ? std::string(1, char(d->metatoolKey)) : "";
    default: break;
  }
  if (cell.logical >= column::kFirstParameter && cell.logical <= column::kLastParameter) {
    const std::optional<int>& value = cell.parameters[size_t(cell.logical - column::kFirstParameter)];
    return value ? std::to_string(*value) : "";
  }
  return {};
}

std::vector<int> TTextExprForm::editTargets() {
  std::vector<int> targets;
  const forms::GridRect selection = Grid.selection();
  // A selection of several rows in one column reaches every writable row in it and skips read-only
  // rows; otherwise only the current definition is reached. The result may be empty.
  if (!twoDim_ && selection.left == selection.right && selection.top != selection.bottom) {
    for (int row = selection.top; row <= selection.bottom; ++row) {
      const TGridDrawCell cell = resolve(selection.left, row);
      if (cell.writable()) targets.push_back(cell.position);
    }
    return targets;
  }
  const TGridDrawCell cell = resolve(Grid.col(), Grid.row());
  if (cell.writable()) targets.push_back(cell.position);
  return targets;
}

void TTextExprForm::setEditText(int col, int row, const std::string& text) {
  TGridDrawCell cell = resolve(col, row);
  if (cell.newPlace) {
    // Empty text in the new place creates nothing; any other text appends a definition, and the
    // cell is resolved again so that it refers to the new one.
    if (text.empty()) return;
    appendNew();
    cell = resolve(col, row);
  }
  if (!cell.writable()) return;
  // A metatool key goes only to the current definition, because setting one clears the same key
  // from every other definition.
  const std::vector<int> targets = cell.logical == column::kMetatool ? std::vector<int>{cell.position} : editTargets();
  for (int position : targets) {
    textexpr::TTxtExprRec& d = catalogue_.at(position);
    const bool music = catalogue_.isMusicFont(catalogue_.fontNameOf(d));
    if (cell.logical == column::kText) {
      // Empty text never replaces a definition's text.
      if (text.empty()) continue;
      catalogue_.setText(d, text);
    } else if (cell.logical == column::kSize) {
      const int size = browser::sizeFromText(text);
      // The font word holds the font number in its low byte and the size in its high byte: font 3
      // at size 14 gives 3 | 14 << 8 = 3587.
      catalogue_.setFontWord(d, int16_t(uint16_t(d.fontNumber() | (size << 8))));
      // A size chosen for a definition in a non-music font becomes the size for later new
      // definitions.
      if (!music) newSize_ = size;
    } else if (cell.logical == column::kMetatool) {
      const std::optional<char> key = browser::metatoolKeyFromText(text);
      if (!key) continue;
      for (int i = 0; i < catalogue_.count(); ++i) {
        textexpr::TTxtExprRec& other = catalogue_.at(i);
        if (i == position || other.metatoolKey != uint8_t(*key)) continue;
        other.metatoolKey = 0;
        other.changed = true;
      }
      d.metatoolKey = uint8_t(*key);
      d.changed = true;
    } else if (cell.logical >= column::kFirstParameter && cell.logical <= column::kLastParameter) {
      // Text that is not a number writes 0; indices the playback type does not accept are skipped
      // without counting a change.
      if (!browser::setPlaybackValue(d, cell.logical - column::kFirstParameter, browser::integerOrZero(text))) continue;
      d.changed = true;
    } else {
      // Other columns (font, style) are not changed by typed text.
      continue;
    }
    noteChange(position);
  }
  // Only the edited row's height is set again; the other flags stay.
  if (!twoDim_ && row >= 0 && row < int(rowHeightDone_.size())) {
    rowHeightDone_[size_t(row)] = false;
    computeRowHeights();
  }
  Grid.invalidate();
}

void TTextExprForm::noteChange(int position) {
  // Consecutive changes to the same definition count once: changes to 4, 4, 7 and 4 count 3.
  if (position == lastChanged_) return;
  ++changes_;
  lastChanged_ = position;
}

void TTextExprForm::toggleStyle(int position, int bit) {
  textexpr::TTxtExprRec& d = catalogue_.at(position);
  // XOR flips the one bit and leaves the other style bits as they were.
  catalogue_.setStyleWord(d, int16_t(d.styleWord ^ bit));
  noteChange(position);
  Grid.invalidate();
}

void TTextExprForm::styleToSelection(int bit, bool on) {
  for (int position : editTargets()) {
    textexpr::TTxtExprRec& d = catalogue_.at(position);
    const int16_t style = int16_t(on ? d.styleWord | bit : d.styleWord & ~bit);
    // Only definitions whose style actually changes are written and counted.
    if (style == d.styleWord) continue;
    catalogue_.setStyleWord(d, style);
    noteChange(position);
  }
  Grid.invalidate();
}

int TTextExprForm::appendNew() {
  textexpr::TTxtExprRec& d = catalogue_.append();
  // The new definition takes the last non-music font and size chosen in the browser, when there
  // are any; the font only applies if its number is in 0..255.
  d.writtenInOlderFormat = true;
  int font = d.fontNumber(), size = int(uint8_t(d.size()));
  if (!newFontName_.empty())
    if (const std::optional<int> number = catalogue_.fontNumber(newFontName_); number && *number >= 0 && *number <= 255)
      font = *number;
  if (newSize_ > 0) size = newSize_;
  d.setFont(font, size);
  d.changed = d.textChanged = true;
  const int position = catalogue_.count() - 1;
  // The new definition is shown even when the filters would hide it.
  shown_.push_back(position);
  noteChange(position);
  // The grid grows by a column (two-dimensional, new cell in the last row) or a row.
  const int col = Grid.col(), row = Grid.row();
  // The current cell is put back after the rebuild, because changing the counts can move it, and
  // the editor opens so typing goes on in the new definition.
  buildView();
  Grid.setCurrent(col, row);
  Grid.setEditing(true);
  return position;
}

void TTextExprForm::showFontBox() {
  std::vector<std::string> fonts;
  // Collects the distinct non-empty font names of numbers 0..255 in number order.
  for (int n = 0; n <= 255; ++n) {
    std::string name = catalogue_.fontName(n);
    if (!name.empty() && std::find(fonts.begin(), fonts.end(), name) == fonts.end()) fonts.push_back(std::move(name));
  }
  FontBox.setItems(fonts);
  const forms::Rect rect = Grid.cellRect(Grid.col(), Grid.row());
  // The box covers the current cell, at least 140 pixels wide and 21 high, and starts at the
  // cell's current font.
  FontBox.setBounds(Grid.left() + rect.left, Grid.top() + rect.top, std::max(rect.width(), 140), 21);
  FontBox.setTextMatching(resolve(Grid.col(), Grid.row()).fontName);
  FontBox.setVisible(true);
  setActiveControl(&FontBox);
}

void TTextExprForm::applyFont(const std::string& name) {
  // Names shorter than two characters are ignored.
  if (name.size() < 2) return;
  std::vector<std::string> items = FontBox.items();
  // A typed name that is not in the list is added to it.
  if (std::find(items.begin(), items.end(), name) == items.end()) {
    items.push_back(name);
    FontBox.setItems(items);
    FontBox.setTextMatching(name);
  }
  const std::optional<int> number = catalogue_.fontNumber(name);
  // Only fonts whose number is in 0..255 are applied, since the number must fit the low byte of
  // the font word; the size in the high byte is kept.
  if (!number || *number < 0 || *number > 255) return;
  const bool music = catalogue_.isMusicFont(name);
  for (int position : editTargets()) {
    textexpr::TTxtExprRec& d = catalogue_.at(position);
    catalogue_.setFontWord(d, int16_t(uint16_t((*number & 0xFF) | (uint8_t(d.size()) << 8))));
    d.usesMusicFont = music;
    noteChange(position);
  }
  // A non-music font becomes the font for later new definitions.
  if (!music) newFontName_ = name;
  FontBox.setVisible(false);
  setActiveControl(&Grid);
  Grid.invalidate();
}

}  // namespace commands::expressions
