#pragma once
// The text expression browser (menu command 5): every definition of the
// document's catalogue drawn in its own font, size and style, as a field of cells
// (two-dimensional view) or as a table with detail columns (one-dimensional
// view). It filters, searches, sorts for display and counts uses; texts, fonts,
// sizes, styles, playback values and metatool keys are edited in place, also for
// many definitions at once; New and Duplicate add definitions. Ok writes every
// change and gives the selected definition the browser's metatool key; Cancel
// writes nothing.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "commands/expressions/browser_cells.h"
#include "commands/expressions/text_expr_sorter.h"
#include "framework/nvform.h"
#include "platform/forms/controls.h"
#include "platform/forms/frame_controls.h"
#include "textexpr/catalogue/text_expressions.h"

namespace framework {
class Messages;
}

namespace commands::expressions {

// What the browser takes from the running plug-in besides the catalogue.
struct BrowserSettings {
  framework::Messages* messages = nullptr;  // the Cancel question; null: Cancel never asks
  // The key Ok gives the selected definition ("ExplorerMetatool"); nothing: no key.
  std::optional<char> metatoolKey = '1';
  // This invocation found no "InfoLevel" setting: the help window opens first.
  bool firstRun = false;
};

// What a grid cell stands for (the cell resolver).
struct TGridDrawCell {
  int logical = -1;        // logical column (browser::column); the text column in the two-dimensional view
  int position = -1;       // list position of the definition, -1 for none
  bool newPlace = false;   // the place for a new definition
  textexpr::TTxtExprRec* definition = nullptr;
  std::string fontName;
  int size = 0;            // points, scaled by the zoom
  int16_t style = 0;
  bool musicFont = false;
  const browser::PlaybackType* playback = nullptr;
  std::array<std::optional<int>, 4> parameters{};
  bool writable() const { return definition && !definition->notWritable && !definition->placeholder; }
};

class TTextExprForm : public framework::NVForm {
 public:
  static constexpr const char* kName = "TextExprForm";
  static constexpr int kDefaultZoom = 10;
  static constexpr int kMaxZoom = 20;
  // The grid's font in the one-dimensional view: "MS Sans Serif", 10 points.
  static constexpr const char* kGridFontName = "MS Sans Serif";
  static constexpr int kGridFontHeight = 13;
  // The fixed row and column of the two-dimensional view stay this small.
  static constexpr int kTwoDimFixedSize = 6;
  static constexpr int kScrollBarHeight = 16;
  static constexpr int kMetatoolPoints = 6;

  // The sorter gives the display sorting its options; the browser puts it into
  // display-options mode with deleting forbidden.
  TTextExprForm(framework::FormContext& context, textexpr::TTextExpressions& catalogue, TTextExprSorter& sorter,
                BrowserSettings settings);

  // --- what the view shows
  bool twoDimensional() const { return twoDim_; }
  int zoom() const { return zoom_; }
  int cellsPerRow() const { return cellsPerRow_; }
  bool adjustWidth() const { return adjustWidth_; }
  // List positions of the shown definitions, in view order.
  const std::vector<int>& shown() const { return shown_; }
  int changes() const { return changes_; }
  bool cancelled() const { return cancelled_; }
  bool helpShown() const { return helpShown_; }
  // The grid cell of the k-th shown definition (k = shown().size(): the new place).
  std::pair<int, int> cellOf(int k) const;
  TGridDrawCell resolve(int col, int row);
  // The logical columns of the one-dimensional view, in display order.
  const std::vector<int>& columns() const { return columns_; }
  // The grid column of a logical column in the one-dimensional view, -1 when hidden.
  int gridColumnOf(int logical) const;
  // Builds the view again (filters, layout, row heights); ignored while it runs.
  void buildView();

  // Values the stored state keeps that no control holds: 1 zoom.
  int32_t customNumber(int index) override;
  void setCustomNumber(int index, int32_t value) override;

  forms::MyDrawGrid& Grid;
  forms::GroupBox& ShowBox;
  forms::CheckBox& xTextual;
  forms::CheckBox& xMusical;
  forms::CheckBox& xMeta;
  forms::CheckBox& xPlayback;
  forms::CheckBox& xSearch;
  forms::ComboBox& xSearchText;
  forms::Button& xAll;
  forms::RadioGroup& xUsage;
  forms::Edit& xAtLeast;
  forms::UpDown& UpDown1;
  forms::Edit& xAtMost;
  forms::UpDown& UpDown2;
  forms::Button& xCalcUsage;
  forms::GroupBox& DetailBox;
  forms::CheckBox& dFonts;
  forms::CheckBox& dAllStyles;
  forms::CheckBox& dPlayback;
  forms::CheckBox& dOthers;
  forms::Button& dAllBtn;
  forms::GroupBox& SortBox;
  forms::CheckBox& xSorted;
  forms::Button& xOptions;
  forms::ComboBox& xColCount;
  forms::Button& xLarger;
  forms::Button& xSmaller;
  forms::CheckBox& xShrinkToFit;
  forms::CheckBox& xTwoDim;
  forms::Panel& Panel1;
  forms::Button& NewBtn;
  forms::Button& DuplicateBtn;
  forms::CheckBox& QuickMode;
  forms::Button& UpdateBtn;
  forms::Button& OkBtn;
  forms::Button& CancelBtn;
  forms::Button& BitBtn1;
  forms::ComboBox& FontBox;

 private:
  // --- opening and showing
  void open();
  void FormShow();
  void setCaptions();
  void layoutControls();
  void showHelp();

  // --- filters and the view
  browser::FilterChoice filterChoice() const;
  void applyFilter();
  void refilter();
  void countUsesOnce();
  void resetFilters();
  void filterBoxClicked(forms::CheckBox& box, forms::CheckBox& other);
  void computeRowHeights();
  int rowHeightFor(int row);
  int pixelsOf(int zoomedPoints) const;
  int zoomedSize(const textexpr::TTxtExprRec& definition) const;

  // --- drawing
  void drawCell(forms::DrawGrid& grid, int col, int row, const forms::Rect& rect, int state);
  void drawText(forms::Canvas& canvas, const forms::Rect& rect, const TGridDrawCell& cell, int col);
  std::string cellText(const TGridDrawCell& cell) const;

  // --- selecting and editing
  void selectCell(int col, int row, bool& canSelect);
  bool canEdit(int col, int row);
  void gridMouseDown(int col, int row);
  void gridMouseUp();
  void gridKeyDown(int& key);
  std::string editText(int col, int row);
  void setEditText(int col, int row, const std::string& text);
  // The definitions an edit of the current cell reaches: every selected writable
  // one when several rows of one column are selected, else the current one.
  std::vector<int> editTargets();
  void styleToSelection(int bit, bool on);
  void toggleStyle(int position, int bit);
  void noteChange(int position);
  // Appends a definition for the new place; its list position.
  int appendNew();
  void showFontBox();
  void applyFont(const std::string& name);

  // --- buttons
  void NewBtnClick();
  void DuplicateBtnClick();
  void zoomBy(int steps);
  void colCountChanged();
  void shrinkToFitClicked();
  void twoDimClicked();
  void sortOptionsClicked();
  void sortedClicked();
  void UpdateBtnClick();
  void CancelBtnClick();
  void closing();
  void selectPosition(int position);
  int currentPosition();

  textexpr::TTextExpressions& catalogue_;
  TTextExprSorter& sorter_;
  BrowserSettings settings_;
  bool twoDim_ = true;
  int zoom_ = kDefaultZoom;
  int cellsPerRow_ = 5;
  bool adjustWidth_ = false;
  int lastFlags_ = -2;
  bool filtered_ = false;
  std::vector<int> shown_;
  int changes_ = 0;
  int lastChanged_ = -1;
  bool cancelled_ = false;
  bool helpShown_ = false;
  std::string editStartText_;
  std::string newFontName_;
  int newSize_ = 0;
  std::vector<bool> rowHeightDone_;
  int building_ = 0;
  bool settling_ = false;       // the dialog changes its own controls
  bool pressMovedCurrent_ = false;
  std::vector<int> columns_;
  browser::TwoDimLayout layout_;
};

// Menu command 5: the browser (with the sorter for its display options) run
// modally inside one undo block. Returns the catalogue's changes-written flag.
int32_t runTextExprBrowser(framework::FormContext& context, textexpr::TTextExpressions& catalogue,
                           BrowserSettings settings, host::FinaleHost& finale);

}  // namespace commands::expressions
