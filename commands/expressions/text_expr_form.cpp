/*
 * Browses the text expression catalogue in a grid inside a modal form. The filter, usage, detail,
 * sort and layout controls each lead to buildView, and applyFilter keeps shown_ as the list of
 * catalogue positions currently in view. Two guards keep handlers from rebuilding while code sets
 * controls: the building_ counter and the settling_ flag. The constructor lays out and wires the
 * controls and then calls open, which loads the sorter and the catalogue. FormShow restores saved
 * state before the first view, and closing writes the changes unless the form was cancelled.
 */
#include "commands/expressions/text_expr_form.h"

#include <algorithm>

#include "commands/expressions/text_expr_info.h"
#include "framework/msgbox.h"
#include "framework/options/registry_values.h"
#include "platform/forms/backend.h"
#include "platform/keyboard.h"
#include "platform/settings_store.h"

namespace commands::expressions {
namespace {

namespace column = browser::column;
namespace vk = platform::vk;

// A caption in both languages; german() decides which one is used.
struct Texts {
  const char* english;
  const char* german;
};

constexpr Texts kCaption = {"NV Browser for Text Expressions", "Explorer f\xFCr Vortragsbezeichnungen"};
constexpr Texts kShowBox = {"show:", "anzeigen:"};
constexpr Texts kTextual = {"textual", "Text"};
constexpr Texts kMusical = {"musical", "Musik"};
constexpr Texts kMeta = {"metatools only", "nur Tastaturk\xFCrzel"};
constexpr Texts kPlayback = {"playback efx only", "nur Wiederg. efx"};
constexpr Texts kSearch = {"search for:", "suchen:"};
constexpr Texts kAll = {"All", "Alle"};
constexpr Texts kUsage = {"usage in document", "Verwendung"};
constexpr Texts kCalcUsage = {"calculate usage", "Verw. berechnen"};
constexpr Texts kDetailBox = {"details:", "Details:"};
constexpr Texts kFonts = {"fonts", "Schriftart"};
constexpr Texts kAllStyles = {"all styles", "alle Stile"};
constexpr Texts kPlaybackEfx = {"playback efx", "Wiedergabe"};
constexpr Texts kOthers = {"others", "weitere"};
constexpr Texts kSortBox = {"instant sorting", "Sofortsortierung"};
constexpr Texts kSorted = {"display sorted", "sortiert"};
constexpr Texts kOptions = {"Options...", "Einstellungen..."};
constexpr Texts kLarger = {"Larger", "Gr\xF6\xDF" "er"};
constexpr Texts kSmaller = {"Smaller", "Kleiner"};
constexpr Texts kShrink = {"shrink to fit", "einpassen"};
constexpr Texts kTwoDim = {"two dimensional", "zweidimensional"};
constexpr Texts kNew = {"New", "Neu"};
constexpr Texts kDuplicate = {"Duplicate", "Duplizieren"};
constexpr Texts kOk = {"Ok", "Ok"};
constexpr Texts kCancel = {"Cancel", "Abbruch"};
constexpr Texts kHelp = {"Help", "Hilfe"};
constexpr Texts kQuickMode = {"load only once", "nur 1x laden"};
constexpr Texts kUpdate = {"Reload now", "jetzt neu laden"};
constexpr Texts kCancelQuestion = {
    "You made changes to more than one text expression. Are you sure to cancel all changes?",
    "Sie haben mehr als eine Ver\xE4nderung vorgenommen. Wollen Sie wirklich abbrechen?"};

// Fixed search suggestions; the constructor appends the item for empty expressions in the current
// language.
const std::vector<std::string> kSearchItems = {"arco", "col", "con", "pizz", "senza", "("};
constexpr Texts kEmptySearchItem = {"(empty expressions)", "(leere Bezeichnungen)"};
// Usage radio items, whose indices must match kAnyUsage, kAtLeastItem and kAtMostItem; the blanks
// leave room for the edit boxes laid over rows 2 and 3.
const std::vector<std::string> kUsageItemsEnglish = {"used", "unused", ">=                  x", "1 to                x",
                                                     "any"};
const std::vector<std::string> kUsageItemsGerman = {"verwendet", "nicht verwendet", ">=           x", "1 bis", "egal"};
constexpr int kAnyUsage = 4;
constexpr int kAtLeastItem = 2;
constexpr int kAtMostItem = 3;

// Smallest grid width kept by onCanResize; see kGridMinimumWidth below.
const forms::Font kGridFont{TTextExprForm::kGridFontName, TTextExprForm::kGridFontHeight};
// Smallest grid the window keeps when it is resized.
constexpr int kGridMinimumWidth = 160;

// Item i holds i+1 columns, so "5 columns" is index 4. The last item selects width adjusting, and
// colCountChanged and FormShow recognise it only by being last.
std::vector<std::string> columnItems(bool german) {
  std::vector<std::string> items;
  for (int n = 1; n <= 12; ++n) {
    if (german) items.push_back(std::to_string(n) + (n == 1 ? " Spalte" : " Spalten"));
    else items.push_back(std::to_string(n) + (n == 1 ? " column" : " columns"));
  }
  items.push_back(german ? "anpassen" : "adjust width");
  return items;
}

}  // namespace

// ------------------------------------------------------------------ construction

TTextExprForm::TTextExprForm(framework::FormContext& context, textexpr::TTextExpressions& catalogue,
                             TTextExprSorter& sorter, BrowserSettings settings)
    : NVForm(context, kName),
      Grid(add<forms::MyDrawGrid>("Grid")),
      ShowBox(add<forms::GroupBox>("ShowBox")),
      xTextual(add<forms::CheckBox>("xTextual", &ShowBox)),
      xMusical(add<forms::CheckBox>("xMusical", &ShowBox)),
      xMeta(add<forms::CheckBox>("xMeta", &ShowBox)),
      xPlayback(add<forms::CheckBox>("xPlayback", &ShowBox)),
      xSearch(add<forms::CheckBox>("xSearch", &ShowBox)),
      xSearchText(add<forms::ComboBox>("xSearchText", &ShowBox)),
      xAll(add<forms::Button>("xAll", &ShowBox)),
      xUsage(add<forms::RadioGroup>("xUsage")),
      xAtLeast(add<forms::Edit>("xAtLeast")),
      UpDown1(add<forms::UpDown>("UpDown1")),
      xAtMost(add<forms::Edit>("xAtMost")),
      UpDown2(add<forms::UpDown>("UpDown2")),
      xCalcUsage(add<forms::Button>("xCalcUsage")),
      DetailBox(add<forms::GroupBox>("DetailBox")),
      dFonts(add<forms::CheckBox>("dFonts", &DetailBox)),
      dAllStyles(add<forms::CheckBox>("dAllStyles", &DetailBox)),
      dPlayback(add<forms::CheckBox>("dPlayback", &DetailBox)),
      dOthers(add<forms::CheckBox>("dOthers", &DetailBox)),
      dAllBtn(add<forms::Button>("dAllBtn", &DetailBox)),
      SortBox(add<forms::GroupBox>("SortBox")),
      xSorted(add<forms::CheckBox>("xSorted", &SortBox)),
      xOptions(add<forms::Button>("xOptions", &SortBox)),
      xColCount(add<forms::ComboBox>("xColCount")),
      xLarger(add<forms::Button>("xLarger")),
      xSmaller(add<forms::Button>("xSmaller")),
      xShrinkToFit(add<forms::CheckBox>("xShrinkToFit")),
      xTwoDim(add<forms::CheckBox>("xTwoDim")),
      Panel1(add<forms::Panel>("Panel1")),
      NewBtn(add<forms::Button>("NewBtn", &Panel1)),
      DuplicateBtn(add<forms::Button>("DuplicateBtn", &Panel1)),
      QuickMode(add<forms::CheckBox>("QuickMode", &Panel1)),
      UpdateBtn(add<forms::Button>("UpdateBtn", &Panel1)),
      OkBtn(add<forms::Button>("OkBtn", &Panel1)),
      CancelBtn(add<forms::Button>("CancelBtn", &Panel1)),
      BitBtn1(add<forms::Button>("BitBtn1", &Panel1)),
      FontBox(add<forms::ComboBox>("FontBox")),
      catalogue_(catalogue),
      sorter_(sorter),
      settings_(settings) {
  // building_ is a counter, so guarded sections can nest; refilter does nothing while it or
  // settling_ is set.
  ++building_;
  settling_ = true;
  layoutControls();
  xTextual.setChecked(true);
  xMusical.setChecked(true);
  xMeta.setChecked(true);
  std::vector<std::string> searchItems = kSearchItems;
  searchItems.push_back(german() ? kEmptySearchItem.german : kEmptySearchItem.english);
  xSearchText.setItems(searchItems);
  xUsage.setItems(german() ? kUsageItemsGerman : kUsageItemsEnglish);
  // "any" means no usage filter, so no counting is needed at start.
  xUsage.setItemIndex(kAnyUsage);
  xAtLeast.setText("15");
  xAtMost.setText("4");
  UpDown1.setRange(0, 9999);
  UpDown1.setAssociate(&xAtLeast);
  UpDown1.setPosition(15);
  UpDown2.setRange(1, 9999);
  UpDown2.setAssociate(&xAtMost);
  UpDown2.setPosition(4);
  for (forms::CheckBox* box : {&dFonts, &dAllStyles, &dPlayback, &dOthers}) box->setChecked(true);
  xColCount.setStyle(forms::ComboBox::Style::DropDownList);
  xColCount.setItems(columnItems(german()));
  // Index 4 is the "5 columns" item.
  xColCount.setItemIndex(4);
  xShrinkToFit.setChecked(true);
  xTwoDim.setChecked(true);
  FontBox.setVisible(false);
  OkBtn.setModalResult(forms::mrOk);
  // Cancel gets no modal result here: CancelBtnClick decides whether the form closes.
  CancelBtn.setCancel(true);
  setCaptions();
  // Handlers are attached only after the initial values are set, so none of the setters above can
  // reach them.
  settling_ = false;

  Grid.onDrawCell = [this](forms::DrawGrid& grid, int col, int row, const forms::Rect& rect, int state) {
    drawCell(grid, col, row, rect, state);
  };
  Grid.onSelectCell = [this](forms::DrawGrid&, int col, int row, bool& canSelect) { selectCell(col, row, canSelect); };
  Grid.onGetEditText = [this](forms::DrawGrid&, int col, int row, std::string& text) { text = editText(col, row); };
  Grid.onSetEditText = [this](forms::DrawGrid&, int col, int row, const std::string& text) {
    setEditText(col, row, text);
  };
  Grid.onMouseDown = [this](forms::DrawGrid&, int col, int row) { gridMouseDown(col, row); };
  Grid.onMouseUp = [this](forms::DrawGrid&, int, int) { gridMouseUp(); };
  Grid.onKeyDown = [this](forms::Control&, int& key, bool, bool, bool) { gridKeyDown(key); };
  Grid.onKeyPress = [this](forms::DrawGrid& grid, char&) {
    // Records the cell's text just before typing opens the editor.
    if (!grid.editorMode()) editStartText_ = editText(grid.col(), grid.row());
  };
  // A double-click confirms the form as the OK button does.
  Grid.onDblClick = [this](forms::Control&) { OkBtn.click(); };
  // Scrolling to a new top-left cell recomputes the row heights.
  Grid.onTopLeftChanged = [this](forms::Control&) { computeRowHeights(); };

  // The textual and musical boxes name each other as partner, so unchecking one can re-check the
  // other.
  xTextual.onClick = [this](forms::Control&) { filterBoxClicked(xTextual, xMusical); };
  xMusical.onClick = [this](forms::Control&) { filterBoxClicked(xMusical, xTextual); };
  for (forms::CheckBox* box : {&xMeta, &xPlayback, &xSearch})
    box->onClick = [this](forms::Control&) { refilter(); };
  // Choosing a search text checks xSearch. settling_ keeps that box's own handler from rebuilding
  // before lastFlags_ is reset.
  xSearchText.onChange = [this](forms::Control&) {
    if (settling_) return;
    settling_ = true;
    xSearch.setChecked(true);
    settling_ = false;
    lastFlags_ = -2;  // the search text is not part of the flags
    refilter();
  };
  xAll.onClick = [this](forms::Control&) {
    resetFilters();
    refilter();
  };
  xUsage.onClick = [this](forms::Control&) {
    if (settling_) return;
    // Usage items other than "any" need usage counts, which are computed at most once until a
    // reload.
    if (xUsage.itemIndex() != kAnyUsage) countUsesOnce();
    refilter();
  };
  // Editing an x value selects its usage item, makes sure counts exist and forces the catalogue to
  // filter again with the new number.
  const auto usageValueChanged = [this](int item) {
    if (settling_) return;
    settling_ = true;
    xUsage.setItemIndex(item);
    settling_ = false;
    countUsesOnce();
    lastFlags_ = -2;  // the x of the usage items is not part of the flags
    refilter();
  };
  xAtLeast.onChange = [usageValueChanged](forms::Control&) { usageValueChanged(kAtLeastItem); };
  xAtMost.onChange = [usageValueChanged](forms::Control&) { usageValueChanged(kAtMostItem); };
  // Counts again even when counts already exist, unlike countUsesOnce.
  xCalcUsage.onClick = [this](forms::Control&) {
    catalogue_.countUsage();
    // Setting lastFlags_ to -2 makes the next applyFilter run the catalogue's filter again instead
    // of reusing shown_.
    lastFlags_ = -2;
    refilter();
  };
  for (forms::CheckBox* box : {&dFonts, &dPlayback, &dOthers}) box->onClick = [this](forms::Control&) { buildView(); };
  dAllStyles.onClick = [this](forms::Control&) {
    // "all styles" needs the fonts detail, so checking it also checks fonts.
    if (dAllStyles.checked() && !dFonts.checked()) dFonts.setChecked(true);
    buildView();
  };
  dAllBtn.onClick = [this](forms::Control&) {
    // All four detail boxes are checked inside a raised building_ section, and then one buildView
    // follows.
    ++building_;
    for (forms::CheckBox* box : {&dFonts, &dAllStyles, &dPlayback, &dOthers}) box->setChecked(true);
    --building_;
    buildView();
  };
  xOptions.onClick = [this](forms::Control&) { sortOptionsClicked(); };
  xSorted.onClick = [this](forms::Control&) { sortedClicked(); };
  xColCount.onChange = [this](forms::Control&) { colCountChanged(); };
  xLarger.onClick = [this](forms::Control&) { zoomBy(1); };
  xSmaller.onClick = [this](forms::Control&) { zoomBy(-1); };
  xShrinkToFit.onClick = [this](forms::Control&) { shrinkToFitClicked(); };
  xTwoDim.onClick = [this](forms::Control&) { twoDimClicked(); };
  NewBtn.onClick = [this](forms::Control&) { NewBtnClick(); };
  DuplicateBtn.onClick = [this](forms::Control&) { DuplicateBtnClick(); };
  UpdateBtn.onClick = [this](forms::Control&) { UpdateBtnClick(); };
  CancelBtn.onClick = [this](forms::Control&) { CancelBtnClick(); };
  BitBtn1.onClick = [this](forms::Control&) { showHelp(); };
  FontBox.onSelect = [this](forms::Control&) { applyFont(FontBox.text()); };
  FontBox.onKeyDown = [this](forms::Control&, int& key, bool, bool, bool) {
    // Enter applies the typed font and Escape hides the box; setting key to 0 consumes either key.
    if (key == vk::enter) {
      applyFont(FontBox.text());
      key = 0;
    } else if (key == vk::escape) {
      FontBox.setVisible(false);
      key = 0;
    }
  };
  FontBox.onExit = [this](forms::Control&) { FontBox.setVisible(false); };
  onShow = [this] { FormShow(); };
  onClose = [this](forms::CloseAction&) { closing(); };
  // Refuses any size larger than the screen. Otherwise the width is raised to the right-hand
  // column plus 12 px plus the minimum grid width. Below that width plus 200 px, the minimum
  // height also keeps room for Panel1. The form then sets its bounds itself and reports resize
  // false.
  onCanResize = [this](int& newWidth, int& newHeight, bool& resize) {
    const forms::ScreenInfo screen = this->context().app.backend().screen();
    const int minWidth = nonClientWidth() + ShowBox.width() + 12 + kGridMinimumWidth;
    const int narrow = minWidth + 200;
    const int minHeight =
        nonClientHeight() + DetailBox.bottom() + 4 + (newWidth < narrow ? Panel1.height() : 0);
    if (newWidth > screen.width || newHeight > screen.height) {
      resize = false;
      return;
    }
    newWidth = std::max(newWidth, minWidth);
    newHeight = std::max(newHeight, minHeight);
    // The grid, the panel and the boxes follow by their anchors; the view is built for the new size.
    setBounds(left(), top(), newWidth, newHeight);
    resize = false;
    // The view is rebuilt for the new size after the bounds are set.
    buildView();
  };
  designDone();
  --building_;
  // open runs last, after building_ is lowered, because it raises and lowers the guard itself.
  open();
}

// Lays out an 800 by 580 client area. The right-hand column of 180-px controls starts at x0 = 800
// - 186 = 614. The grid and the 44-px button panel fill the rest.
void TTextExprForm::layoutControls() {
  setClientSize(800, 580);
  const int cw = clientWidth(), ch = clientHeight();
  const int x0 = cw - 186;
  const forms::Anchors right{false, true, true, false};
  // With the default size the grid is 606 wide (614 - 8) and 528 high (580 - 52).
  Grid.setBounds(4, 4, x0 - 8, ch - 52);
  Grid.setAnchors(forms::kAnchorAll);
  Grid.setFont(kGridFont);
  Grid.setRangeSelect(true);
  Panel1.setBounds(0, ch - 44, x0, 44);
  Panel1.setAnchors({true, false, true, true});
  NewBtn.setBounds(4, 10, 60, 25);
  DuplicateBtn.setBounds(68, 10, 76, 25);
  QuickMode.setBounds(152, 4, 120, 17);
  UpdateBtn.setBounds(152, 22, 110, 20);
  const int px = Panel1.width();
  // OK, Cancel and Help are placed from the panel's right edge, 80 px apart, and anchored right.
  OkBtn.setBounds(px - 252, 10, 76, 25);
  CancelBtn.setBounds(px - 172, 10, 76, 25);
  BitBtn1.setBounds(px - 92, 10, 76, 25);
  for (forms::Control* c : {&OkBtn, &CancelBtn, &BitBtn1}) c->setAnchors({false, true, true, false});

  ShowBox.setBounds(x0, 4, 180, 162);
  xTextual.setBounds(8, 18, 80, 17);
  xMusical.setBounds(92, 18, 80, 17);
  xMeta.setBounds(8, 38, 164, 17);
  xPlayback.setBounds(8, 58, 164, 17);
  xSearch.setBounds(8, 80, 164, 17);
  xSearchText.setBounds(8, 100, 164, 21);
  xAll.setBounds(8, 130, 60, 22);
  xUsage.setBounds(x0, 170, 180, 112);
  // Each usage edit sits over one radio row: group top 170, a 16-px caption and 18 px per row, so
  // row 2 is at y 222 and row 3 at y 240.
  xAtLeast.setBounds(x0 + 110, 170 + 16 + 2 * 18, 40, 19);
  UpDown1.setBounds(x0 + 150, 170 + 16 + 2 * 18, 15, 19);
  xAtMost.setBounds(x0 + 110, 170 + 16 + 3 * 18, 40, 19);
  UpDown2.setBounds(x0 + 150, 170 + 16 + 3 * 18, 15, 19);
  xCalcUsage.setBounds(x0, 286, 180, 22);
  SortBox.setBounds(x0, 312, 180, 48);
  xSorted.setBounds(8, 20, 84, 17);
  xOptions.setBounds(94, 17, 80, 22);
  xColCount.setBounds(x0, 366, 180, 21);
  xLarger.setBounds(x0, 392, 88, 22);
  xSmaller.setBounds(x0 + 92, 392, 88, 22);
  xShrinkToFit.setBounds(x0, 420, 180, 17);
  xTwoDim.setBounds(x0, 440, 180, 17);
  DetailBox.setBounds(x0, 462, 180, 112);
  dFonts.setBounds(8, 18, 164, 17);
  dAllStyles.setBounds(8, 36, 164, 17);
  dPlayback.setBounds(8, 54, 164, 17);
  dOthers.setBounds(8, 72, 164, 17);
  dAllBtn.setBounds(8, 90, 60, 18);
  for (forms::Control* c : {static_cast<forms::Control*>(&ShowBox), static_cast<forms::Control*>(&xUsage),
                            static_cast<forms::Control*>(&xAtLeast), static_cast<forms::Control*>(&UpDown1),
                            static_cast<forms::Control*>(&xAtMost), static_cast<forms::Control*>(&UpDown2),
                            static_cast<forms::Control*>(&xCalcUsage), static_cast<forms::Control*>(&SortBox),
                            static_cast<forms::Control*>(&xColCount), static_cast<forms::Control*>(&xLarger),
                            static_cast<forms::Control*>(&xSmaller), static_cast<forms::Control*>(&xShrinkToFit),
                            static_cast<forms::Control*>(&xTwoDim), static_cast<forms::Control*>(&DetailBox)})
    c->setAnchors(right);
}

// Chooses every caption by german(); the window caption also gets the context's version text
// appended.
void TTextExprForm::setCaptions() {
  const bool de = german();
  auto pick = [de](const Texts& texts) { return std::string(de ? texts.german : texts.english); };
  ShowBox.setCaption(pick(kShowBox));
  xTextual.setCaption(pick(kTextual));
  xMusical.setCaption(pick(kMusical));
  xMeta.setCaption(pick(kMeta));
  xPlayback.setCaption(pick(kPlayback));
  xSearch.setCaption(pick(kSearch));
  xAll.setCaption(pick(kAll));
  xUsage.setCaption(pick(kUsage));
  xCalcUsage.setCaption(pick(kCalcUsage));
  DetailBox.setCaption(pick(kDetailBox));
  dFonts.setCaption(pick(kFonts));
  dAllStyles.setCaption(pick(kAllStyles));
  dPlayback.setCaption(pick(kPlaybackEfx));
  dOthers.setCaption(pick(kOthers));
  dAllBtn.setCaption(pick(kAll));
  SortBox.setCaption(pick(kSortBox));
  xSorted.setCaption(pick(kSorted));
  xOptions.setCaption(pick(kOptions));
  xLarger.setCaption(pick(kLarger));
  xSmaller.setCaption(pick(kSmaller));
  xShrinkToFit.setCaption(pick(kShrink));
  xTwoDim.setCaption(pick(kTwoDim));
  NewBtn.setCaption(pick(kNew));
  DuplicateBtn.setCaption(pick(kDuplicate));
  OkBtn.setCaption(pick(kOk));
  CancelBtn.setCaption(pick(kCancel));
  BitBtn1.setCaption(pick(kHelp));
  QuickMode.setCaption(pick(kQuickMode));
  UpdateBtn.setCaption(pick(kUpdate));
  setCaption(pick(kCaption) + context().versionText);
}

// Slot 0 always reports 1, slot 1 reports the zoom, and any other slot reports 0.
int32_t TTextExprForm::customNumber(int index) {
  if (index == 0) return 1;
  return index == 1 ? zoom_ : 0;
}

void TTextExprForm::setCustomNumber(int index, int32_t value) {
  // A stored zoom outside 1..kMaxZoom falls back to kDefaultZoom; other slots are ignored.
  if (index == 1) zoom_ = value >= 1 && value <= kMaxZoom ? value : kDefaultZoom;
}

// ------------------------------------------------------------------ opening and showing

void TTextExprForm::open() {
  // Loads the sorter's state before the form's own state. The form's state is loaded under both
  // guards so that no handler rebuilds.
  sorter_.setMode(TTextExprSorter::Mode::DisplayOptions);
  sorter_.loadState(false, sorter_.stateSuffix());
  sorter_.setDeletingAllowed(false);
  ++building_;
  settling_ = true;
  loadState(false);
  settling_ = false;
  --building_;
  // With QuickMode checked, the catalogue is only ensured current rather than loaded again.
  if (QuickMode.checked()) catalogue_.ensureCurrent(true);
  else catalogue_.load(true, true);
  // An unsorted catalogue is sorted when "display sorted" comes back checked.
  if (!catalogue_.sorted() && xSorted.checked()) sorter_.Apply(false);
  sorter_.ReadOptions();
}

void TTextExprForm::FormShow() {
  ++building_;
  settling_ = true;
  setCaptions();
  // The filters and detail boxes are reset before loadState, so saved state overrides these
  // defaults.
  resetFilters();
  for (forms::CheckBox* box : {&dFonts, &dAllStyles, &dPlayback, &dOthers}) box->setChecked(true);
  loadState(false);
  settling_ = false;
  twoDim_ = xTwoDim.checked();
  cellsPerRow_ = browser::cellsPerRowFrom(xColCount.text());
  // The last column item means adjust width, which excludes shrink to fit.
  adjustWidth_ = xColCount.itemIndex() == int(xColCount.items().size()) - 1;
  if (adjustWidth_) xShrinkToFit.setChecked(false);
  const forms::ScreenInfo screen = context().app.backend().screen();
  // A saved position that reaches past the screen edge is moved back to 0 on that axis.
  if (top() + height() > screen.height) setTop(0);
  if (left() + width() > screen.width) setLeft(0);
  xColCount.setVisible(twoDim_);
  DetailBox.setVisible(!twoDim_);
  if (xUsage.itemIndex() != kAnyUsage) countUsesOnce();
  --building_;
  lastFlags_ = -2;
  // Remembers the current cell across the rebuild and restores it only if it still lies inside the
  // grid.
  const int col = Grid.col(), row = Grid.row();
  buildView();
  if (col < Grid.colCount() && row < Grid.rowCount()) Grid.setCurrent(col, row);
  Grid.setEditing(canEdit(Grid.col(), Grid.row()));
  setActiveControl(&Grid);
  // On the first run, help is shown at once and QuickMode starts unchecked.
  if (settings_.firstRun) {
    showHelp();
    QuickMode.setChecked(false);
    if (platform::SettingsStore* store = context().settings) {
      namespace reg = options::registry;
      // Invoke has written its own value by now; a lower one would undo it.
      if (!store->readText(reg::kSettingsKey, reg::kInfoLevel)) store->writeText(reg::kSettingsKey, reg::kInfoLevel, "1");
    }
  }
}

void TTextExprForm::showHelp() {
  TTextExprInfo info(context());
  info.showModal();
  helpShown_ = true;
}

// ------------------------------------------------------------------ filters

browser::FilterChoice TTextExprForm::filterChoice() const {
  browser::FilterChoice choice;
  choice.textual = xTextual.checked();
  choice.musical = xMusical.checked();
  choice.playbackOnly = xPlayback.checked();
  choice.search = xSearch.checked();
  choice.metatoolsOnly = xMeta.checked();
  // No selected usage item counts as "any".
  choice.usageItem = xUsage.itemIndex() < 0 ? kAnyUsage : xUsage.itemIndex();
  return choice;
}

void TTextExprForm::resetFilters() {
  // The previous settling_ value is restored, so a caller that is already settling stays settling.
  const bool wasSettling = settling_;
  settling_ = true;
  xTextual.setChecked(true);
  xMusical.setChecked(true);
  xPlayback.setChecked(false);
  xSearch.setChecked(false);
  xMeta.setChecked(false);
  xUsage.setItemIndex(kAnyUsage);
  settling_ = wasSettling;
}

void TTextExprForm::filterBoxClicked(forms::CheckBox& box, forms::CheckBox& other) {
  if (settling_) return;
  // Unchecking the last of the pair re-checks the other, so at least one of the two stays checked.
  if (!box.checked() && !other.checked()) {
    settling_ = true;
    other.setChecked(true);
    settling_ = false;
  }
  refilter();
}

void TTextExprForm::countUsesOnce() {
  if (!catalogue_.usageCounted()) catalogue_.countUsage();
}

void TTextExprForm::refilter() {
  // Handlers call this rather than buildView, so changes made by code under either guard rebuild
  // nothing.
  if (settling_ || building_) return;
  buildView();
}

void TTextExprForm::applyFilter() {
  const int flags = browser::filterFlags(filterChoice());
  // Without filtering, shown_ lists every catalogue position from 0 to count - 1 in order.
  if (flags == browser::kNoFiltering) {
    filtered_ = false;
    lastFlags_ = flags;
    shown_.clear();
    for (int i = 0; i < catalogue_.count(); ++i) shown_.push_back(i);
    return;
  }
  // The catalogue is filtered again only when the flags changed or the last view was unfiltered;
  // otherwise shown_ is kept as it is.
  if (flags != lastFlags_ || !filtered_) {
    // The at-most value is passed before the at-least value.
    catalogue_.filter(flags, xSearchText.text(), browser::integerOrZero(xAtMost.text()),
                      browser::integerOrZero(xAtLeast.text()));
    lastFlags_ = flags;
    filtered_ = true;
    shown_.clear();
    // viewIndex counts from 1, while shown_ holds positions counted from 0.
    for (int k = 0; k < catalogue_.markedCount(); ++k) shown_.push_back(catalogue_.at(k).viewIndex - 1);
  }
  // The same filter as before: definitions appended since stay in view after the marked ones.
}

// ------------------------------------------------------------------ buttons

int TTextExprForm::currentPosition() { return resolve(Grid.col(), Grid.row()).position; }

// Does nothing for a position that is not in view. In the one-dimensional layout the column
// becomes the text column, but never below 1.
void TTextExprForm::selectPosition(int position) {
  const auto found = std::find(shown_.begin(), shown_.end(), position);
  if (found == shown_.end()) return;
  auto [col, row] = cellOf(int(found - shown_.begin()));
  if (!twoDim_) col = std::max(1, gridColumnOf(column::kText));
  Grid.setCurrent(col, row);
  Grid.scrollIntoView(col, row);
  Grid.setEditing(canEdit(col, row));
}

void TTextExprForm::NewBtnClick() {
  // Selects the cell just past the last shown entry, so typing there creates a new expression.
  auto [col, row] = cellOf(int(shown_.size()));
  if (!twoDim_) col = std::max(1, gridColumnOf(column::kText));
  Grid.setCurrent(col, row);
  Grid.scrollIntoView(col, row);
  Grid.setEditing(canEdit(col, row));
  setActiveControl(&Grid);
}

void TTextExprForm::DuplicateBtnClick() {
  const TGridDrawCell cell = resolve(Grid.col(), Grid.row());
  if (!cell.definition) return;
  // Everything but the new record's own number comes from the source.
  const textexpr::TTxtExprRec source = *cell.definition;
  textexpr::TTxtExprRec& copy = catalogue_.append();
  const int16_t number = copy.number;
  copy = source;
  copy.number = number;
  copy.newNumber = number;
  copy.changed = true;
  // The copy gets no metatool key and no view mark.
  copy.metatoolKey = 0;
  copy.keepFormattedText = true;
  copy.viewMark = false;
  // The copy gets a text block of its own when it is written.
  copy.setTextBlockNumber(0);
  // The copy is the catalogue's last record. It is appended straight to shown_, so it stays in
  // view even when it would not pass the current filter.
  const int position = catalogue_.count() - 1;
  shown_.push_back(position);
  // changes_ counts edits for the Cancel and Reload questions; lastChanged_ remembers the latest
  // edited position.
  ++changes_;
  lastChanged_ = position;
  buildView();
  selectPosition(position);
}

void TTextExprForm::zoomBy(int steps) {
  // The zoom stays within 1..kMaxZoom, and every row height is marked for measuring again.
  zoom_ = std::clamp(zoom_ + steps, 1, kMaxZoom);
  std::fill(rowHeightDone_.begin(), rowHeightDone_.end(), false);
  buildView();
}

void TTextExprForm::colCountChanged() {
  if (settling_) return;
  // The last item turns on width adjusting and unchecks shrink to fit; any other item sets the
  // cells per row from its text.
  if (xColCount.itemIndex() == int(xColCount.items().size()) - 1) {
    adjustWidth_ = true;
    settling_ = true;
    xShrinkToFit.setChecked(false);
    settling_ = false;
  } else {
    cellsPerRow_ = browser::cellsPerRowFrom(xColCount.text());
    adjustWidth_ = false;
  }
  buildView();
}

void TTextExprForm::shrinkToFitClicked() {
  if (settling_) return;
  if (xShrinkToFit.checked()) {
    adjustWidth_ = false;
    settling_ = true;
    // Selects the item matching the current cell count; for example, 5 cells per row selects index
    // 4. Counts above 12 have no item.
    if (cellsPerRow_ <= 12) xColCount.setItemIndex(cellsPerRow_ - 1);
    settling_ = false;
  }
  buildView();
}

void TTextExprForm::twoDimClicked() {
  if (settling_) return;
  // The current position is read before switching layouts and selected again in the new one.
  const int position = currentPosition();
  twoDim_ = xTwoDim.checked();
  xColCount.setVisible(twoDim_);
  DetailBox.setVisible(!twoDim_);
  buildView();
  selectPosition(position);
}

void TTextExprForm::sortOptionsClicked() {
  const int position = currentPosition();
  sorter_.setMode(TTextExprSorter::Mode::DisplayOptions);
  sorter_.setDeletingAllowed(false);
  sorter_.showModal();
  // Go stored the options and sorted by them; unchecked "display sorted" keeps number order.
  sorter_.Apply(!xSorted.checked());
  lastFlags_ = -2;
  buildView();
  selectPosition(position);
}

void TTextExprForm::sortedClicked() {
  if (settling_) return;
  const int position = currentPosition();
  sorter_.Apply(!xSorted.checked());
  lastFlags_ = -2;
  buildView();
  selectPosition(position);
}

void TTextExprForm::UpdateBtnClick() {
  // Reloading discards every edit, so any change first needs a yes. Without a message service,
  // nothing is asked.
  if (changes_ > 0 && settings_.messages &&
      !settings_.messages->plainQuestion(kCancelQuestion.english, kCancelQuestion.german))
    return;
  catalogue_.load(true, true);
  changes_ = 0;
  lastChanged_ = -1;
  if (xSorted.checked()) sorter_.Apply(false);
  // Usage counts are taken again for the reloaded catalogue when a usage filter is active.
  if (xUsage.itemIndex() != kAnyUsage) catalogue_.countUsage();
  lastFlags_ = -2;
  buildView();
}

void TTextExprForm::CancelBtnClick() {
  // Cancel asks only from the second change on; a "no" sets mrNone, so the form stays open.
  if (changes_ > 1 && settings_.messages &&
      !settings_.messages->plainQuestion(kCancelQuestion.english, kCancelQuestion.german)) {
    setModalResult(forms::mrNone);
    return;
  }
  cancelled_ = true;
  setModalResult(forms::mrCancel);
}

void TTextExprForm::closing() {
  // State is saved first, so a cancelled form keeps its settings too.
  saveState();
  catalogue_.clearChangesWritten();
  if (cancelled_) {
    // After a cancel with edits, the catalogue is marked to be loaded again.
    if (changes_ > 0) catalogue_.markForReload();
    return;
  }
  catalogue_.writeChanged();
  const TGridDrawCell cell = resolve(Grid.col(), Grid.row());
  // A given metatool key is assigned to the expression under the cursor when the form closes.
  if (cell.definition && settings_.metatoolKey)
    catalogue_.assignMetatool(uint8_t(*settings_.metatoolKey), cell.position);
  saveState();
}

// ------------------------------------------------------------------ menu command 5

namespace {
// The undo block of menu command 5: its menu caption without "&" and "...".
constexpr const char* kBrowserUndoName = "NV Browser";
}  // namespace

int32_t runTextExprBrowser(framework::FormContext& context, textexpr::TTextExpressions& catalogue,
                           BrowserSettings settings, host::FinaleHost& finale) {
  // The sorter's callback reports whether the host has a current part, which is true when the part
  // ID is nonzero.
  TTextExprSorter sorter(context, &catalogue, [&finale] { return finale.GetCurrentPartID() != 0; });
  // The host edit block is ended on both the normal path and the exception path, and the exception
  // is then rethrown.
  const bool blockOpened = finale.StartFinaleEdit(kBrowserUndoName) != 0;
  int32_t result = 0;
  try {
    TTextExprForm browser(context, catalogue, sorter, settings);
    browser.showModal();
    // The result is 1 when the catalogue reports written changes, and 0 otherwise, including after
    // a cancel.
    result = catalogue.changesWritten() ? 1 : 0;
  } catch (...) {
    if (blockOpened) finale.EndFinaleEdit();
    throw;
  }
  if (blockOpened) finale.EndFinaleEdit();
  return result;
}

}  // namespace commands::expressions
