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

const std::vector<std::string> kSearchItems = {"arco", "col", "con", "pizz", "senza", "("};
constexpr Texts kEmptySearchItem = {"(empty expressions)", "(leere Bezeichnungen)"};
const std::vector<std::string> kUsageItemsEnglish = {"used", "unused", ">=                  x", "1 to                x",
                                                     "any"};
const std::vector<std::string> kUsageItemsGerman = {"verwendet", "nicht verwendet", ">=           x", "1 bis", "egal"};
constexpr int kAnyUsage = 4;
constexpr int kAtLeastItem = 2;
constexpr int kAtMostItem = 3;

// The grid's font in the one-dimensional view: "MS Sans Serif", 10 points.
const forms::Font kGridFont{"MS Sans Serif", 13};
// The fixed row and column of the two-dimensional view stay this small.
constexpr int kTwoDimFixedSize = 6;
constexpr int kScrollBarHeight = 16;
// Smallest grid the window keeps when it is resized.
constexpr int kGridMinimumWidth = 160;
constexpr int kMetatoolPoints = 6;
constexpr int kMaxZoom = 20;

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
  xColCount.setItemIndex(4);
  xShrinkToFit.setChecked(true);
  xTwoDim.setChecked(true);
  FontBox.setVisible(false);
  OkBtn.setModalResult(forms::mrOk);
  CancelBtn.setCancel(true);
  setCaptions();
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
    if (!grid.editorMode()) editStartText_ = editText(grid.col(), grid.row());
  };
  Grid.onDblClick = [this](forms::Control&) { OkBtn.click(); };
  Grid.onTopLeftChanged = [this](forms::Control&) { computeRowHeights(); };

  xTextual.onClick = [this](forms::Control&) { filterBoxClicked(xTextual, xMusical); };
  xMusical.onClick = [this](forms::Control&) { filterBoxClicked(xMusical, xTextual); };
  for (forms::CheckBox* box : {&xMeta, &xPlayback, &xSearch})
    box->onClick = [this](forms::Control&) { refilter(); };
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
    if (xUsage.itemIndex() != kAnyUsage) countUsesOnce();
    refilter();
  };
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
  xCalcUsage.onClick = [this](forms::Control&) {
    catalogue_.countUsage();
    lastFlags_ = -2;
    refilter();
  };
  for (forms::CheckBox* box : {&dFonts, &dPlayback, &dOthers}) box->onClick = [this](forms::Control&) { buildView(); };
  dAllStyles.onClick = [this](forms::Control&) {
    if (dAllStyles.checked() && !dFonts.checked()) dFonts.setChecked(true);
    buildView();
  };
  dAllBtn.onClick = [this](forms::Control&) {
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
    buildView();
  };
  designDone();
  --building_;
  open();
}

void TTextExprForm::layoutControls() {
  setClientSize(800, 580);
  const int cw = clientWidth(), ch = clientHeight();
  const int x0 = cw - 186;
  const forms::Anchors right{false, true, true, false};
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

int32_t TTextExprForm::customNumber(int index) {
  if (index == 0) return 1;
  return index == 1 ? zoom_ : 0;
}

void TTextExprForm::setCustomNumber(int index, int32_t value) {
  if (index == 1) zoom_ = value >= 1 && value <= kMaxZoom ? value : kDefaultZoom;
}

// ------------------------------------------------------------------ opening and showing

void TTextExprForm::open() {
  sorter_.setMode(TTextExprSorter::Mode::DisplayOptions);
  sorter_.loadState(false, sorter_.stateSuffix());
  sorter_.setDeletingAllowed(false);
  ++building_;
  settling_ = true;
  loadState(false);
  settling_ = false;
  --building_;
  if (QuickMode.checked()) catalogue_.ensureCurrent(true);
  else catalogue_.load(true, true);
  if (!catalogue_.sorted() && xSorted.checked()) sorter_.Apply(false);
  sorter_.ReadOptions();
}

void TTextExprForm::FormShow() {
  ++building_;
  settling_ = true;
  setCaptions();
  resetFilters();
  for (forms::CheckBox* box : {&dFonts, &dAllStyles, &dPlayback, &dOthers}) box->setChecked(true);
  loadState(false);
  settling_ = false;
  twoDim_ = xTwoDim.checked();
  cellsPerRow_ = browser::cellsPerRowFrom(xColCount.text());
  adjustWidth_ = xColCount.itemIndex() == int(xColCount.items().size()) - 1;
  if (adjustWidth_) xShrinkToFit.setChecked(false);
  const forms::ScreenInfo screen = context().app.backend().screen();
  if (top() + height() > screen.height) setTop(0);
  if (left() + width() > screen.width) setLeft(0);
  xColCount.setVisible(twoDim_);
  DetailBox.setVisible(!twoDim_);
  if (xUsage.itemIndex() != kAnyUsage) countUsesOnce();
  --building_;
  lastFlags_ = -2;
  const int col = Grid.col(), row = Grid.row();
  buildView();
  if (col < Grid.colCount() && row < Grid.rowCount()) Grid.setCurrent(col, row);
  Grid.setEditing(canEdit(Grid.col(), Grid.row()));
  setActiveControl(&Grid);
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
  choice.usageItem = xUsage.itemIndex() < 0 ? kAnyUsage : xUsage.itemIndex();
  return choice;
}

void TTextExprForm::resetFilters() {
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
  if (settling_ || building_) return;
  buildView();
}

void TTextExprForm::applyFilter() {
  const int flags = browser::filterFlags(filterChoice());
  if (flags == browser::kNoFiltering) {
    filtered_ = false;
    lastFlags_ = flags;
    shown_.clear();
    for (int i = 0; i < catalogue_.count(); ++i) shown_.push_back(i);
    return;
  }
  if (flags != lastFlags_ || !filtered_) {
    catalogue_.filter(flags, xSearchText.text(), browser::integerOrZero(xAtMost.text()),
                      browser::integerOrZero(xAtLeast.text()));
    lastFlags_ = flags;
    filtered_ = true;
    shown_.clear();
    for (int k = 0; k < catalogue_.markedCount(); ++k) shown_.push_back(catalogue_.at(k).viewIndex - 1);
  }
  // The same filter as before: definitions appended since stay in view after the marked ones.
}

// ------------------------------------------------------------------ the view

int TTextExprForm::pixelsOf(int zoomedPoints) const {
  return std::max(1, zoomedPoints * context().app.backend().screen().pixelsPerInch / 72);
}

int TTextExprForm::zoomedSize(const textexpr::TTxtExprRec& definition) const {
  return std::max(1, int(uint8_t(definition.size())) * zoom_ / 10);
}

std::pair<int, int> TTextExprForm::cellOf(int k) const {
  if (twoDim_) return {layout_.colOf(k), layout_.rowOf(k)};
  return {1, k + 1};
}

int TTextExprForm::gridColumnOf(int logical) const {
  for (size_t i = 0; i < columns_.size(); ++i)
    if (columns_[i] == logical) return int(i);
  return -1;
}

void TTextExprForm::buildView() {
  if (building_) return;
  ++building_;
  try {
    if (zoom_ < 1 || zoom_ > kMaxZoom) zoom_ = kDefaultZoom;
    applyFilter();
    const int shownCount = int(shown_.size());
    const int cellHeight = zoom_ * 36 / 10;
    if (twoDim_) {
      Grid.setScrollBars(forms::DrawGrid::ScrollBars::Horizontal);
      layout_ = browser::twoDimLayout(Grid.clientHeight(), kTwoDimFixedSize, kScrollBarHeight, cellHeight, shownCount);
      Grid.setCounts(layout_.cols, layout_.rows);
      Grid.setFixed(1, 1);
      Grid.setDefaultRowHeight(cellHeight);
      Grid.setRowHeight(0, kTwoDimFixedSize);
      const int cellWidth = std::max(8, (Grid.clientWidth() - kTwoDimFixedSize - 4) / std::max(1, cellsPerRow_) - 1);
      Grid.setDefaultColWidth(cellWidth);
      Grid.setColWidth(0, kTwoDimFixedSize);
      columns_ = {column::kText};
    } else {
      Grid.setScrollBars(forms::DrawGrid::ScrollBars::Both);
      columns_ = browser::visibleColumns({dFonts.checked(), dAllStyles.checked(), dPlayback.checked(), dOthers.checked()});
      Grid.setCounts(int(columns_.size()), std::max(2, shownCount + 2));
      Grid.setFixed(1, 1);
      for (size_t i = 0; i < columns_.size(); ++i) {
        const int logical = columns_[i];
        int width = 0;
        if (logical == column::kNumber) width = textWidth(" 99999", kGridFont);
        else if (logical == column::kText) width = Grid.clientWidth() / 4;
        else width = textWidth(browser::columnInfo(logical).widthSample, kGridFont);
        Grid.setColWidth(int(i), width);
      }
      rowHeightDone_.assign(size_t(Grid.rowCount()), false);
      Grid.setRowHeight(0, kGridFont.height + 4);
      computeRowHeights();
    }
    Grid.invalidate();
  } catch (const std::exception&) {
    // A view that could not be built stays as it was; its cells stay empty.
  }
  --building_;
}

int TTextExprForm::rowHeightFor(int row) {
  const int k = row - 1;
  const int size = k >= 0 && k < int(shown_.size()) ? int(uint8_t(catalogue_.at(shown_[size_t(k)]).size())) : 10;
  const int pixels =
      std::max(10, size * zoom_ / 10 * context().app.backend().screen().pixelsPerInch / 72);
  return std::min(pixels, height() / 2) + 4;
}

void TTextExprForm::computeRowHeights() {
  if (twoDim_) return;
  rowHeightDone_.resize(size_t(Grid.rowCount()), false);
  const int screen = std::max(1, Grid.visibleRowCount());
  const int first = std::max(1, Grid.topRow() - screen);
  const int last = std::min(Grid.rowCount() - 1, Grid.topRow() + 2 * screen);
  for (int row = first; row <= last; ++row) {
    if (rowHeightDone_[size_t(row)]) continue;
    Grid.setRowHeight(row, rowHeightFor(row));
    rowHeightDone_[size_t(row)] = true;
  }
}

TGridDrawCell TTextExprForm::resolve(int col, int row) {
  TGridDrawCell cell;
  int k = -1;
  if (twoDim_) {
    k = layout_.indexOf(col, row);
    cell.logical = k < 0 ? column::kNumber : column::kText;
  } else {
    if (col < 0 || col >= int(columns_.size())) return cell;
    cell.logical = columns_[size_t(col)];
    k = row - 1;
  }
  if (k < 0) return cell;
  if (k >= int(shown_.size())) {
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
  const bool de = german();
  switch (cell.logical) {
    case column::kNumber: return " " + std::to_string(cell.position + 1);
    case column::kText: return d->text;
    case column::kFont: return cell.fontName;
    case column::kSize: return std::to_string(int(uint8_t(d->size())));
    case column::kPlaybackType: return cell.playback ? (de ? cell.playback->german : cell.playback->english) : "";
    case column::kUsage: return catalogue_.usageCounted() ? std::to_string(d->usageCount) : "";
    case column::kMetatool: return d->metatoolKey ? std::string(1, char(d->metatoolKey)) : "";
    default: break;
  }
  if (const int bit = browser::styleBitOf(cell.logical)) {
    if (!(d->styleWord & bit)) return {};
    const browser::ColumnInfo& info = browser::columnInfo(cell.logical);
    return de ? info.german : info.english;
  }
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
    canvas->setBrushColor(fixed ? forms::clSilver : (state & forms::grid_state::kSelected) ? forms::clHighlight : forms::clWindow);
    canvas->setTextColor((state & forms::grid_state::kSelected) ? forms::clHighlightText : forms::clWindowText);
    canvas->fillRect(rect);
    canvas->setFont({kGridFont.name, kGridFont.height});
    if (fixed && twoDim_) return;
    if (!twoDim_ && row == 0) {
      if (col == 0) return;
      const browser::ColumnInfo& info = browser::columnInfo(columns_[size_t(col)]);
      canvas->textRect(rect, rect.left + 2, rect.top + 2, german() ? info.german : info.english);
      return;
    }
    const TGridDrawCell cell = resolve(col, row);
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
  font.bold = cell.style & 1;
  font.italic = cell.style & 2;
  font.underline = cell.style & 4;
  font.strikeout = cell.style & 32;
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
  rules.adjustWidth = !twoDim_ && adjustWidth_;
  const browser::Fitting fit =
      browser::fitText(cell.definition->text, pixelsOf(cell.size), rect.width(), rect.height(), rules, measure, lineHeight);
  if (fit.widenTo > Grid.colWidth(col)) Grid.setColWidth(col, fit.widenTo);
  font.height = fit.size;
  canvas.setFont(font);
  const int line = canvas.textHeight("Ag");
  int y = rect.top + (rect.height() - line * int(fit.lines.size())) / 2;
  for (const std::string& text : fit.lines) {
    canvas.textRect(rect, rect.left + fit.size / 4, y, text);
    y += line;
  }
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
  if (!cell.writable() && !cell.newPlace) return false;
  if (twoDim_) return true;
  switch (cell.logical) {
    case column::kText: return Grid.selection().single() || !Grid.selection().contains(col, row);
    case column::kSize:
    case column::kMetatool: return cell.writable();
    default: break;
  }
  if (cell.logical >= column::kFirstParameter && cell.logical <= column::kLastParameter)
    return cell.writable() && cell.parameters[size_t(cell.logical - column::kFirstParameter)].has_value();
  return false;
}

void TTextExprForm::selectCell(int col, int row, bool& canSelect) {
  canSelect = true;
  FontBox.setVisible(false);
  pressMovedCurrent_ = col != Grid.col() || row != Grid.row();
  const TGridDrawCell cell = resolve(col, row);
  // A style cell chosen with the mouse toggles; one reached by keys or the wheel does not.
  if (!twoDim_ && Grid.selectionInput() == forms::GridInput::MousePress && cell.writable()) {
    if (const int bit = browser::styleBitOf(cell.logical)) toggleStyle(cell.position, bit);
  }
  Grid.setEditing(canEdit(col, row));
}

void TTextExprForm::gridMouseDown(int col, int row) {
  if (!twoDim_ && !pressMovedCurrent_ && col == Grid.col() && row == Grid.row()) {
    const TGridDrawCell cell = resolve(col, row);
    if (cell.logical == column::kFont && cell.writable()) showFontBox();
  }
  pressMovedCurrent_ = false;
}

void TTextExprForm::gridMouseUp() {
  const forms::GridRect selection = Grid.selection();
  if (!twoDim_ && selection.left == selection.right && selection.top != selection.bottom) {
    const TGridDrawCell current = resolve(Grid.col(), Grid.row());
    if (const int bit = browser::styleBitOf(current.logical); bit && current.definition)
      styleToSelection(bit, (current.style & bit) != 0);
  }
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
    if (text.empty()) return;
    appendNew();
    cell = resolve(col, row);
  }
  if (!cell.writable()) return;
  const std::vector<int> targets = cell.logical == column::kMetatool ? std::vector<int>{cell.position} : editTargets();
  for (int position : targets) {
    textexpr::TTxtExprRec& d = catalogue_.at(position);
    const bool music = catalogue_.isMusicFont(catalogue_.fontNameOf(d));
    if (cell.logical == column::kText) {
      if (text.empty()) continue;
      catalogue_.setText(d, text);
    } else if (cell.logical == column::kSize) {
      const int size = browser::sizeFromText(text);
      catalogue_.setFontWord(d, int16_t(uint16_t(d.fontNumber() | (size << 8))));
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
      if (!browser::setPlaybackValue(d, cell.logical - column::kFirstParameter, browser::integerOrZero(text))) continue;
      d.changed = true;
    } else {
      continue;
    }
    noteChange(position);
  }
  if (!twoDim_ && row >= 0 && row < int(rowHeightDone_.size())) {
    rowHeightDone_[size_t(row)] = false;
    computeRowHeights();
  }
  Grid.invalidate();
}

void TTextExprForm::noteChange(int position) {
  if (position == lastChanged_) return;
  ++changes_;
  lastChanged_ = position;
}

void TTextExprForm::toggleStyle(int position, int bit) {
  textexpr::TTxtExprRec& d = catalogue_.at(position);
  catalogue_.setStyleWord(d, int16_t(d.styleWord ^ bit));
  noteChange(position);
  Grid.invalidate();
}

void TTextExprForm::styleToSelection(int bit, bool on) {
  for (int position : editTargets()) {
    textexpr::TTxtExprRec& d = catalogue_.at(position);
    const int16_t style = int16_t(on ? d.styleWord | bit : d.styleWord & ~bit);
    if (style == d.styleWord) continue;
    catalogue_.setStyleWord(d, style);
    noteChange(position);
  }
  Grid.invalidate();
}

int TTextExprForm::appendNew() {
  textexpr::TTxtExprRec& d = catalogue_.append();
  d.writtenInOlderFormat = true;
  int font = d.fontNumber(), size = int(uint8_t(d.size()));
  if (!newFontName_.empty())
    if (const std::optional<int> number = catalogue_.fontNumber(newFontName_); number && *number >= 0 && *number <= 255)
      font = *number;
  if (newSize_ > 0) size = newSize_;
  d.setFont(font, size);
  d.changed = d.textChanged = true;
  const int position = catalogue_.count() - 1;
  shown_.push_back(position);
  noteChange(position);
  // The grid grows by a column (two-dimensional, new cell in the last row) or a row.
  const int col = Grid.col(), row = Grid.row();
  buildView();
  Grid.setCurrent(col, row);
  Grid.setEditing(true);
  return position;
}

void TTextExprForm::showFontBox() {
  std::vector<std::string> fonts;
  for (int n = 0; n <= 255; ++n) {
    std::string name = catalogue_.fontName(n);
    if (!name.empty() && std::find(fonts.begin(), fonts.end(), name) == fonts.end()) fonts.push_back(std::move(name));
  }
  FontBox.setItems(fonts);
  const forms::Rect rect = Grid.cellRect(Grid.col(), Grid.row());
  FontBox.setBounds(Grid.left() + rect.left, Grid.top() + rect.top, std::max(rect.width(), 140), 21);
  FontBox.setTextMatching(resolve(Grid.col(), Grid.row()).fontName);
  FontBox.setVisible(true);
  setActiveControl(&FontBox);
}

void TTextExprForm::applyFont(const std::string& name) {
  if (name.size() < 2) return;
  std::vector<std::string> items = FontBox.items();
  if (std::find(items.begin(), items.end(), name) == items.end()) {
    items.push_back(name);
    FontBox.setItems(items);
    FontBox.setTextMatching(name);
  }
  const std::optional<int> number = catalogue_.fontNumber(name);
  if (!number || *number < 0 || *number > 255) return;
  const bool music = catalogue_.isMusicFont(name);
  for (int position : editTargets()) {
    textexpr::TTxtExprRec& d = catalogue_.at(position);
    catalogue_.setFontWord(d, int16_t(uint16_t((*number & 0xFF) | (uint8_t(d.size()) << 8))));
    d.usesMusicFont = music;
    noteChange(position);
  }
  if (!music) newFontName_ = name;
  FontBox.setVisible(false);
  setActiveControl(&Grid);
  Grid.invalidate();
}

// ------------------------------------------------------------------ buttons

int TTextExprForm::currentPosition() { return resolve(Grid.col(), Grid.row()).position; }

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
  const textexpr::TTxtExprRec source = *cell.definition;
  textexpr::TTxtExprRec& copy = catalogue_.append();
  const int16_t number = copy.number;
  copy = source;
  copy.number = number;
  copy.newNumber = number;
  copy.changed = true;
  copy.metatoolKey = 0;
  copy.keepFormattedText = true;
  copy.viewMark = false;
  // The copy gets a text block of its own when it is written.
  copy.setTextBlockNumber(0);
  const int position = catalogue_.count() - 1;
  shown_.push_back(position);
  ++changes_;
  lastChanged_ = position;
  buildView();
  selectPosition(position);
}

void TTextExprForm::zoomBy(int steps) {
  zoom_ = std::clamp(zoom_ + steps, 1, kMaxZoom);
  std::fill(rowHeightDone_.begin(), rowHeightDone_.end(), false);
  buildView();
}

void TTextExprForm::colCountChanged() {
  if (settling_) return;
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
    if (cellsPerRow_ <= 12) xColCount.setItemIndex(cellsPerRow_ - 1);
    settling_ = false;
  }
  buildView();
}

void TTextExprForm::twoDimClicked() {
  if (settling_) return;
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
  if (changes_ > 0 && settings_.messages &&
      !settings_.messages->plainQuestion(kCancelQuestion.english, kCancelQuestion.german))
    return;
  catalogue_.load(true, true);
  changes_ = 0;
  lastChanged_ = -1;
  if (xSorted.checked()) sorter_.Apply(false);
  if (xUsage.itemIndex() != kAnyUsage) catalogue_.countUsage();
  lastFlags_ = -2;
  buildView();
}

void TTextExprForm::CancelBtnClick() {
  if (changes_ > 1 && settings_.messages &&
      !settings_.messages->plainQuestion(kCancelQuestion.english, kCancelQuestion.german)) {
    setModalResult(forms::mrNone);
    return;
  }
  cancelled_ = true;
  setModalResult(forms::mrCancel);
}

void TTextExprForm::closing() {
  saveState();
  catalogue_.clearChangesWritten();
  if (cancelled_) {
    if (changes_ > 0) catalogue_.markForReload();
    return;
  }
  catalogue_.writeChanged();
  const TGridDrawCell cell = resolve(Grid.col(), Grid.row());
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
  TTextExprSorter sorter(context, &catalogue, [&finale] { return finale.GetCurrentPartID() != 0; });
  const bool blockOpened = finale.StartFinaleEdit(kBrowserUndoName) != 0;
  int32_t result = 0;
  try {
    TTextExprForm browser(context, catalogue, sorter, settings);
    browser.showModal();
    result = catalogue.changesWritten() ? 1 : 0;
  } catch (...) {
    if (blockOpened) finale.EndFinaleEdit();
    throw;
  }
  if (blockOpened) finale.EndFinaleEdit();
  return result;
}

}  // namespace commands::expressions
