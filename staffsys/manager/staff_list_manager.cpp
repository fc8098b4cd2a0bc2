/*
 * Runs the staff list manager dialog: a checked list with one row per score staff, a column of
 * position fields beside it, navigation fields for page, system and measure, and buttons to reset,
 * optimize, revert, copy, scale or write the list. Every edit goes through the kernel. readFields
 * copies checks and field values into kernel_.checked and kernel_.positions and asks for a preview
 * or a write, and rebuild and showPositions copy the kernel's rows back. filledTop_ is the list
 * top the fields were last filled for; -1 forces a refill. A timer refills the fields after
 * scrolling and scrolls the score to the shown system.
 */
#include "staffsys/manager/staff_list_manager.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <tuple>

#include "framework/options/registry_values.h"
#include "platform/forms/application.h"
#include "platform/forms/backend.h"

namespace staffsys {

namespace {

constexpr int kClientWidth = 647;
constexpr int kClientHeight = 310;
constexpr int kMinimumWidth = 652;
constexpr int kMinimumHeight = 272;
// Used when the stored height is not a whole number.
constexpr int kUnparsableHeight = 672;
// Position fields are stacked this far apart, one per visible list row.
constexpr int kItemHeight = 13;
constexpr uint32_t kTimerInterval = 100;
// At 100 ms per tick, and with the count restarting at 1 when the first measure changes, the score
// scrolls about 900 ms after that change.
constexpr int kScrollEveryTicks = 10;
constexpr int kHintTitle = 8;     // "NV Staff List Manager"
constexpr int kHintMessage = 7;   // system 0 is the global list
constexpr int kScaleStaves = 14;  // kernel variants
constexpr int kCopyOpt = 16;
constexpr int32_t kCopyToLast = 9999;

const forms::Font kCourier{"Courier", 13, false, false};

// A whole number, or nothing for any other text.
std::optional<int32_t> parsed(const std::string& text) {
  int32_t value = 0;
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  // One leading plus is allowed, and from_chars takes a minus itself. "+12" gives 12, while "", "
  // 12", "12a" and a number beyond int32 give nothing.
  if (begin != end && *begin == '+') ++begin;
  const auto [ptr, ec] = std::from_chars(begin, end, value);
  if (begin == end || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

}  // namespace

TStaffListManager::TStaffListManager(framework::FormContext& context, ManagerServices services, int32_t presetSystem)
    : NVForm(context, "StaffListManager"),
      StaffListBox(add<forms::CheckListBox>("StaffListBox")),
      OnPage(add<forms::Label>("OnPage")),
      PgNum(add<forms::Edit>("PgNum")),
      UpDown2(add<forms::UpDown>("UpDown2")),
      SysDesc(add<forms::Label>("SysDesc")),
      SysNum(add<forms::Edit>("SysNum")),
      UpDown1(add<forms::UpDown>("UpDown1")),
      MeasTxt(add<forms::Label>("MeasTxt")),
      Measure(add<forms::Edit>("Measure")),
      UpDown3(add<forms::UpDown>("UpDown3")),
      MeasTo(add<forms::Label>("MeasTo")),
      PosiPanel(add<forms::Panel>("PosiPanel")),
      positions(add<forms::Label>("positions", &PosiPanel)),
      relative(add<forms::CheckBox>("relative", &PosiPanel)),
      dist1(add<forms::Edit>("dist1", &PosiPanel)),
      Reset(add<forms::Button>("Reset")),
      ReOptimize(add<forms::Button>("ReOptimize")),
      Revert(add<forms::Button>("Revert")),
      SpaceBtn(add<forms::Button>("SpaceBtn")),
      CopyFrom(add<forms::Button>("CopyFrom")),
      CopyTo(add<forms::Button>("CopyTo")),
      RedispBtn(add<forms::Button>("RedispBtn")),
      FindErrorBtn(add<forms::Button>("FindErrorBtn")),
      StaffListOk(add<forms::Button>("StaffListOk")),
      StaffListCancel(add<forms::Button>("StaffListCancel")),
      Timer1(add<forms::Timer>("Timer1")),
      services_(std::move(services)),
      kernel_(services_.host) {
  // presetSystem is read and cleared by FormShow.
  kernel_.presetSystem = presetSystem;
  // The kernel calls this when it first builds rows for system 0.
  kernel_.showSystemZeroHint = [this] {
    if (services_.messages) services_.messages->message(kHintMessage, kHintTitle, 0, true);
  };
  // The timer starts only in FormShow, once the rows exist.
  Timer1.setEnabled(false);
  Timer1.setInterval(kTimerInterval);
  setClientSize(kClientWidth, kClientHeight);

  // The navigation row.
  OnPage.setBounds(8, 12, 36, 13);
  OnPage.setCaption("page:");
  PgNum.setBounds(46, 8, 44, 21);
  UpDown2.setBounds(90, 8, 16, 21);
  SysDesc.setBounds(116, 12, 46, 13);
  SysDesc.setCaption("system:");
  SysNum.setBounds(164, 8, 44, 21);
  UpDown1.setBounds(208, 8, 16, 21);
  MeasTxt.setBounds(234, 12, 56, 13);
  MeasTxt.setCaption("measures:");
  Measure.setBounds(292, 8, 50, 21);
  UpDown3.setBounds(342, 8, 16, 21);
  MeasTo.setBounds(364, 12, 80, 13);
  MeasTo.setCaption("to XXXX");
  // Each up-down is tied to its edit with a range starting at 0, and the edit starts at 0.
  for (auto [arrows, edit, maximum] : {std::tuple{&UpDown1, &SysNum, 10000}, std::tuple{&UpDown2, &PgNum, 10000},
                                       std::tuple{&UpDown3, &Measure, 32767}}) {
    arrows->setRange(0, maximum);
    arrows->setAssociate(edit);
    edit->setText("0");
  }

  // The positions left of the list, one field per line.
  PosiPanel.setBounds(8, 34, 70, 206);
  PosiPanel.setAnchors({true, true, false, true});
  positions.setBounds(2, 0, 66, 13);
  positions.setCaption("Positions:");
  relative.setBounds(2, 13, 66, 13);
  relative.setCaption("re&lative");
  relative.setChecked(true);
  // dist1 is the first position field; addFields adds the rest below it.
  dist1.setBounds(2, 26, 64, kItemHeight);
  dist1.setText("dist1");
  StaffListBox.setBounds(80, 60, 559, 180);
  StaffListBox.setAnchors(forms::kAnchorAll);
  StaffListBox.setFont(kCourier);

  // The buttons below the list.
  int x = 8;
  // Seven buttons 86 wide are placed 90 apart from x = 8, so the last one starts at 548.
  for (auto [button, caption] : {std::pair{&Reset, "&Reset"}, std::pair{&ReOptimize, "&Optimize"},
                                 std::pair{&Revert, "Re&vert"}, std::pair{&SpaceBtn, "&Scale..."},
                                 std::pair{&CopyFrom, "Copy &from..."}, std::pair{&CopyTo, "&Copy to..."},
                                 std::pair{&RedispBtn, "Re&draw"}}) {
    button->setBounds(x, 246, 86, 23);
    button->setCaption(caption);
    button->setAnchors({true, false, false, true});
    x += 90;
  }
  FindErrorBtn.setBounds(8, 276, 200, 25);
  FindErrorBtn.setCaption("Find Optimization &Errors");
  FindErrorBtn.setAnchors({true, false, false, true});
  StaffListOk.setBounds(480, 276, 75, 25);
  StaffListOk.setCaption("&OK");
  StaffListOk.setDefault(true);
  StaffListOk.setAnchors({false, false, true, true});
  StaffListCancel.setBounds(564, 276, 75, 25);
  StaffListCancel.setCaption("&Cancel");
  StaffListCancel.setCancel(true);
  StaffListCancel.setAnchors({false, false, true, true});
  // fields_ always starts with dist1, so addFields has a previous field to copy bounds from.
  fields_.push_back(&dist1);

  StaffListBox.onClickCheck = [this](forms::Control&) { StaffListBoxClickCheck(); };
  PgNum.onExit = [this](forms::Control&) { PgNumChange(); };
  UpDown2.onClick = [this](forms::Control&) { PgNumChange(); };
  SysNum.onExit = [this](forms::Control&) { SysNumChange(); };
  UpDown1.onClick = [this](forms::Control&) { SysNumChange(); };
  Measure.onExit = [this](forms::Control&) { MeasureChange(); };
  UpDown3.onClick = [this](forms::Control&) { MeasureChange(); };
  relative.onClick = [this](forms::Control&) { relativeClick(); };
  Reset.onClick = [this](forms::Control&) { ResetClick(); };
  ReOptimize.onClick = [this](forms::Control&) { ReOptimizeClick(); };
  Revert.onClick = [this](forms::Control&) { RevertClick(); };
  SpaceBtn.onClick = [this](forms::Control&) { SpaceBtnClick(); };
  CopyFrom.onClick = [this](forms::Control&) { CopyFromClick(); };
  CopyTo.onClick = [this](forms::Control&) { CopyToClick(); };
  RedispBtn.onClick = [this](forms::Control&) { RedispBtnClick(); };
  FindErrorBtn.onClick = [this](forms::Control&) { FindErrorBtnClick(); };
  StaffListOk.onClick = [this](forms::Control&) { StaffListOkClick(); };
  StaffListCancel.onClick = [this](forms::Control&) { StaffListCancelClick(); };
  Timer1.setOnTimer([this](forms::Timer&) { TimerTick(); });
  onShow = [this] { FormShow(); };
  onCanResize = [this](int& w, int& h, bool& resize) { FormCanResize(w, h, resize); };

  // Grow the window until the list and the buttons fit (never past the screen).
  setCaption("Staff List Manager" + context.versionText);
  const forms::ScreenInfo screen = context.app.backend().screen();
  // constructing_ makes FormCanResize ignore these size changes, so they neither store a height
  // nor rebuild the fields.
  constructing_ = true;
  while (clientWidth() - 2 < StaffListBox.right() && width() < screen.width) setWidth(width() + 1);
  while (clientHeight() - 5 < StaffListCancel.bottom() && height() < screen.height) setHeight(height() + 1);
  // The final bounds are clipped to the screen.
  setBounds(left(), top(), std::min(width(), screen.width), std::min(height(), screen.height));
  constructing_ = false;

  // The height the user left the window at.
  if (context.settings) {
    if (const std::optional<std::string> stored =
            context.settings->readText(kSettingsKey, options::registry::kStaffListManagerHeight)) {
      // Unparsable text gives 672. A height that does not fit with 38 to spare becomes the screen
      // height less 100, and the result is at least 272; on a 768-high screen a stored 800 becomes
      // 668.
      int32_t wanted = parsed(*stored).value_or(kUnparsableHeight);
      if (screen.height < wanted + 38) wanted = screen.height - 100;
      wanted = std::max(wanted, kMinimumHeight);
      constructing_ = true;
      setHeight(wanted);
      constructing_ = false;
    }
  }
  updateEnabling();
  designDone();
}

// The timer is stopped so TimerTick is not called again while the form is torn down.
TStaffListManager::~TStaffListManager() { Timer1.setEnabled(false); }

void TStaffListManager::show(const char* english, const std::string& german, const std::string& tail) {
  if (!services_.messages) return;
  // The same tail follows both texts.
  services_.messages->plainMessage(std::string(english) + tail, german + tail, kHintTitle);
}

// --- showing and sizing

void TStaffListManager::FormShow() {
  loadState(false);
  // shown_ must be set before the navigation below, since SysNumChange does nothing until then.
  shown_ = true;
  ManagerState& state = managerState();
  // A preset system is used once. Otherwise the page the host reports, when positive, picks the
  // system, and failing that the system shown last.
  if (kernel_.presetSystem >= 0) {
    SysNum.setText(std::to_string(kernel_.presetSystem));
    kernel_.presetSystem = -1;
    // The system table and pages are read before navigating, since SysNumChange and PgNumChange
    // look systems and pages up.
    kernel_.loadSystems();
    SysNumChange();
  } else if (const int32_t page = services_.host.fx.GetCurrentPage(); page > 0) {
    kernel_.loadSystems();
    PgNum.setText(std::to_string(page));
    PgNumChange();
  } else {
    kernel_.loadSystems();
    SysNum.setText(std::to_string(state.currentSystem));
    SysNumChange();
  }
  kernel_.replaced = false;
  // Fields are added for the list's height as the constructor left it.
  addFields();
  filledTop_ = -1;
  // The reload together with filledTop_ = -1 makes the rows and fields match the chosen system.
  rebuild(true);
  Timer1.setEnabled(true);
  if (german()) applyGerman();
}

void TStaffListManager::applyGerman() {
  setCaption("Manager f\xFCr optimierte Akkoladen" + context().versionText);
  positions.setCaption("EVPUs:");
  relative.setCaption("relativ");
  OnPage.setCaption("Seite:");
  SysDesc.setCaption("Akkolade:");
  MeasTxt.setCaption("Takte:");
  RedispBtn.setCaption("Neu &zeichnen");
  RedispBtn.setWidth(100);
  Revert.setCaption("R\xFC" "ckg\xE4ngig");
  ReOptimize.setCaption("Optimieren");
  CopyFrom.setCaption("Kopieren von...");
  CopyTo.setCaption("Kopieren nach...");
  StaffListCancel.setCaption("&Abbrechen");
  SpaceBtn.setCaption("Skalieren...");
  Reset.setCaption("Zur\xFC" "cksetzen");
  FindErrorBtn.setCaption("Optimierungsfehler finden");
  for (forms::Button* button : {&Revert, &ReOptimize, &CopyFrom, &CopyTo, &SpaceBtn, &Reset}) {
    forms::Font font = button->font();
    font.height = 11;  // 8 points
    button->setFont(font);
  }
  // Only a caption still starting with the English "to " is changed, so an empty caption stays as
  // it is.
  if (MeasTo.caption().rfind("to ", 0) == 0) MeasTo.setCaption("bis " + MeasTo.caption().substr(3));
}

bool TStaffListManager::fieldsFit() const {
  // One more field fits while (fields + 1) × 13 stays within the list height; a 180-high list
  // takes 13 fields, since 14 × 13 = 182.
  return (int(fields_.size()) + 1) * kItemHeight <= StaffListBox.height();
}

void TStaffListManager::addFields() {
  while (int(fields_.size()) < kMaxPositionFields && fieldsFit()) {
    const forms::Edit& previous = *fields_.back();
    // New fields are named dist2, dist3 and so on, show their name until showPositions fills them,
    // and sit one item height below the previous one.
    forms::Edit& field = add<forms::Edit>("dist" + std::to_string(fields_.size() + 1), &PosiPanel);
    field.setBounds(previous.left(), previous.top() + kItemHeight, previous.width(), previous.height());
    field.setText(field.name());
    fields_.push_back(&field);
  }
}

void TStaffListManager::removeFields() {
  // Removes fields from the end until they fit, always keeping dist1.
  while (fields_.size() > 1 && int(fields_.size()) * kItemHeight > StaffListBox.height()) {
    forms::Edit* last = fields_.back();
    fields_.pop_back();
    destroy(*last);
  }
}

void TStaffListManager::FormCanResize(int& newWidth, int& newHeight, bool& resize) {
  // Ignores the sizing done in the constructor and any call that changes nothing.
  if (constructing_ || (newWidth == width() && newHeight == height())) return;
  newWidth = std::max(newWidth, kMinimumWidth);
  newHeight = std::max(newHeight, kMinimumHeight);
  // The new height is stored each time, so the next dialog opens at it.
  if (context().settings)
    context().settings->writeText(kSettingsKey, options::registry::kStaffListManagerHeight,
                                  std::to_string(newHeight));
  // The fields are read before they move or vanish, so values typed in them are kept.
  readFields(Then::nothing);
  // The anchors move the buttons and stretch the list and the panel.
  setBounds(left(), top(), newWidth, newHeight);
  // The size has been set here already; resize tells the form to accept it.
  resize = true;
  if (fieldsFit()) addFields();
  else removeFields();
  // The fields are refilled for the new field count.
  filledTop_ = -1;
  showPositions(false);
}

// --- the list and its fields

void TStaffListManager::rebuild(bool reload) {
  // The top row is kept across the refill, and the list is hidden while it is refilled.
  const int top = StaffListBox.topIndex();
  StaffListBox.setVisible(false);
  kernel_.loadList(reload);
  StaffListBox.setItems(kernel_.rowTexts);
  for (int row = 0; row < kernel_.rowCount(); ++row) StaffListBox.setChecked(row, kernel_.checked[size_t(row)]);
  StaffListBox.setTopIndex(top);
  StaffListBox.setEnabled(kernel_.hasRows());
  StaffListBox.setVisible(true);
  filledTop_ = -1;
  showPositions(false);
  updateEnabling();
}

void TStaffListManager::updateEnabling() {
  // Optimize needs a valid system; Copy to needs rows or the global list.
  ReOptimize.setEnabled(kernel_.systemValid());
  CopyTo.setEnabled(kernel_.hasRows() || kernel_.system() == 0);
}

void TStaffListManager::showPositions(bool checkConsistency) {
  const int top = StaffListBox.topIndex();
  // Nothing is done when the fields already show this top row; callers set filledTop_ to -1 to
  // force a refill.
  if (filledTop_ == top) return;
  const bool relativeMode = relative.checked();
  bool hasPrevious = false;
  int32_t previous = 0;
  // previous starts at the last checked row above the top, so the first visible field is measured
  // from it.
  for (int row = std::min(top, kernel_.rowCount()) - 1; row >= 0; --row)
    if (StaffListBox.checked(row)) {
      hasPrevious = true;
      previous = kernel_.positions[size_t(row)];
      break;
    }
  for (size_t i = 0; i < fields_.size(); ++i) {
    forms::Edit& field = *fields_[i];
    field.setTop(dist1.top() + int(i) * kItemHeight);
    const int row = top + int(i);
    if (!StaffListBox.enabled() || !kernel_.hasRows() || row >= kernel_.rowCount()) {
      field.setText("");
      field.setVisible(false);
      continue;
    }
    // A row whose check differs from the system list is previewed at once, so the inserted or
    // removed staff has a position to show.
    if (checkConsistency && StaffListBox.checked(row) != kernel_.inSystem(row)) {
      filledTop_ = top;
      readFields(Then::preview);
    }
    if (!StaffListBox.checked(row)) {
      field.setText("");
      field.setVisible(false);
      continue;
    }
    const int32_t position = kernel_.positions[size_t(row)];
    // Relative mode shows the distance down from the previous checked row, absolute mode the
    // negated position: with previous -200 and position -500, relative shows 300 and absolute 500.
    field.setText(std::to_string(relativeMode && hasPrevious ? previous - position : -position));
    field.setVisible(true);
    hasPrevious = true;
    previous = position;
  }
  filledTop_ = top;
  // The mode is remembered so that readFields reads the values back in the mode they were written
  // in.
  readingRelative_ = relativeMode;
}

void TStaffListManager::readFields(Then then) {
  if (!kernel_.hasRows()) return;
  const int rows = kernel_.rowCount();
  // The list's checks become the kernel's before any position is read.
  for (int row = 0; row < rows; ++row) kernel_.checked[size_t(row)] = StaffListBox.checked(row);
  // The fields belong to the top they were filled for, which may differ from the current top after
  // scrolling.
  const int top = filledTop_ >= 0 ? filledTop_ : StaffListBox.topIndex();
  const int below = std::min(rows, top + int(fields_.size()));
  auto lastCheckedBefore = [&](int end) -> int32_t {
    for (int row = std::min(end, rows) - 1; row >= 0; --row)
      if (kernel_.checked[size_t(row)]) return kernel_.positions[size_t(row)];
    return 0;
  };
  // This is the position of the last checked row in the field window before the read; its change
  // is later added to every row below the window.
  const int32_t oldEnd = lastCheckedBefore(below);
  int32_t running = lastCheckedBefore(top);
  for (size_t i = 0; i < fields_.size(); ++i) {
    const int row = top + int(i);
    if (row >= rows) break;
    if (!kernel_.checked[size_t(row)]) continue;
    const forms::Edit& field = *fields_[i];
    // A hidden field belongs to a row checked since the last fill and reads as 0.
    const int32_t value = field.visible() ? parsed(field.text()).value_or(0) : 0;
    int32_t& position = kernel_.positions[size_t(row)];
    // Relative values are subtracted one after another: with running at -200 and fields 300 and
    // 100, the rows get -500 and -600.
    if (readingRelative_) {
      running -= value;
      position = running;
    } else {
      // In absolute mode a newly checked row with no value shown goes 200 below the row above, or
      // to 0 for the window's first field.
      position = field.visible() ? -value : (i > 0 && row > 0 ? kernel_.positions[size_t(row - 1)] - 200 : 0);
      running = position;
    }
  }
  // Rows below the window move with the last edited one: if it went from -550 to -600, each row
  // below shifts by -50.
  if (running != oldEnd)
    for (int row = below; row < rows; ++row) kernel_.positions[size_t(row)] += running - oldEnd;
  if (then == Then::preview) kernel_.apply(false);
  if (then == Then::write) kernel_.apply(true);
}

// --- events

void TStaffListManager::StaffListBoxClickCheck() {
  // The new check is read, then the fields are refilled with the consistency check, which previews
  // the insert or removal.
  readFields(Then::nothing);
  filledTop_ = -1;
  showPositions(true);
}

// A preview is made, so the kernel's positions hold the values typed so far.
void TStaffListManager::relativeMouseDown() { readFields(Then::preview); }

void TStaffListManager::relativeClick() {
  // The fields still hold the values of the mode before the click.
  relativeMouseDown();
  filledTop_ = -1;
  showPositions(true);
}

void TStaffListManager::ResetClick() {
  if (kernel_.system() <= 0) return;
  kernel_.reset();
  // There is no reload, so the list shows the global list that reset took rather than the
  // document's list.
  rebuild(false);
}

void TStaffListManager::ReOptimizeClick() {
  // This runs only for a real system whose record is valid.
  if (kernel_.system() < 1 || !kernel_.systemValid()) return;
  kernel_.optimize();
  // The rows show the optimized list the preview made.
  StaffListBox.setItems(kernel_.rowTexts);
  for (int row = 0; row < kernel_.rowCount(); ++row) StaffListBox.setChecked(row, kernel_.checked[size_t(row)]);
  StaffListBox.setEnabled(kernel_.hasRows());
  filledTop_ = -1;
  showPositions(false);
  updateEnabling();
}

void TStaffListManager::RevertClick() {
  if (kernel_.system() <= 0) return;
  // The list is marked not writable, and the reload rereads the system from the document, dropping
  // previewed changes.
  managerState().listValid = false;
  rebuild(true);
}

void TStaffListManager::RedispBtnClick() {
  // Only a list read since the last write is written.
  if (!managerState().listValid) return;
  readFields(Then::write);
  const StaffSystem* current = kernel_.currentSystemRecord();
  // Scrolls to the system's first measure when the score was not last scrolled there; otherwise it
  // only redraws.
  if (kernel_.systemValid() && current && current->firstMeasure() != kernel_.lastScrolledMeasure) {
    services_.host.fx.ScrollTo(current->firstMeasure(), 1);
    kernel_.lastScrolledMeasure = current->firstMeasure();
  } else {
    services_.host.fx.RedrawMusic();
  }
  // Writing cleared listValid, so the list is read again.
  rebuild(true);
}

void TStaffListManager::SpaceBtnClick() {
  // Edits are written before the scale runs. The system table is read again afterwards, which also
  // makes the reload reread the score's list.
  if (managerState().listValid && kernel_.hasRows()) readFields(Then::write);
  if (services_.runKernel) services_.runKernel(kScaleStaves, nullptr);
  kernel_.loadSystems();
  rebuild(true);
}

void TStaffListManager::CopyFromClick() {
  if (!managerState().listValid) return;
  if (kernel_.hasRows()) readFields(Then::write);
  options::OptionValues values{};
  values[0].value = 0;
  values[1].value = kernel_.system();
  values[2].value = kernel_.system();
  values[3].value = 0;
  values[4].value = 1;
  // Without runKernel only the reload below happens.
  if (services_.runKernel) services_.runKernel(kCopyOpt, &values);
  kernel_.loadSystems();
  rebuild(true);
}

void TStaffListManager::CopyToClick() {
  if (!managerState().listValid || !kernel_.hasRows()) return;
  readFields(Then::write);
  options::OptionValues values{};
  values[0].value = kernel_.system();
  values[1].value = kernel_.system() + 1;
  values[2].value = kCopyToLast;
  values[3].value = 1;
  values[4].value = 0;
  if (services_.runKernel) services_.runKernel(kCopyOpt, &values);
  kernel_.loadSystems();
  rebuild(true);
}

void TStaffListManager::FindErrorBtnClick() {
  kernel_.searching = true;
  for (;;) {
    int errorRow = -1;
    // An error is a row marked * for a staff with notes whose box is unchecked.
    for (int row = 0; row < kernel_.rowCount() && errorRow < 0; ++row)
      if (!kernel_.rowTexts[size_t(row)].empty() && kernel_.rowTexts[size_t(row)][0] == '*' &&
          !StaffListBox.checked(row))
        errorRow = row;
    if (errorRow >= 0) {
      // The name is the 16 characters after the marker, padding included.
      const std::string name = kernel_.rowTexts[size_t(errorRow)].substr(1, kRowNameWidth - 1);
      show("Optimization error found in this system, instrument ", "Optimierungsfehler in diesem System, Instrument ",
           name);
      break;
    }
    const std::string before = SysNum.text();
    const int32_t previous = kernel_.system();
    // Moving on goes through SysNumChange, which writes the current list first and then loads the
    // next system.
    SysNum.setText(std::to_string(previous + 1));
    SysNumChange();
    // The search stops when the new system is not valid, or when the system number or the field
    // text stayed the same.
    if (!kernel_.systemValid() || kernel_.system() == previous || SysNum.text() == before) {
      show("No optimization errors found", "Keine Optimierungsfehler gefunden");
      break;
    }
  }
  kernel_.searching = false;
}

void TStaffListManager::StaffListOkClick() {
  // Pending edits are written before the extra fields are destroyed and the state is saved.
  if (managerState().listValid) readFields(Then::write);
  while (fields_.size() > 1) {
    forms::Edit* last = fields_.back();
    fields_.pop_back();
    destroy(*last);
  }
  saveState();
  setModalResult(forms::mrOk);
}

void TStaffListManager::StaffListCancelClick() {
  // Nothing is written here; clearing listValid makes later writes do nothing until a reload.
  managerState().listValid = false;
  setModalResult(forms::mrCancel);
}

// --- navigation

void TStaffListManager::SysNumChange() {
  ManagerState& state = managerState();
  // Does nothing before the form is shown, and makes no nested call while one runs.
  if (!shown_ || state.systemCounter > 0) return;
  ++state.systemCounter;
  const bool wasValid = state.listValid;
  // The list of the system being left is written first.
  if (state.listValid && state.currentSystem > 0) readFields(Then::write);
  const int32_t previous = state.currentSystem;
  // Text that is not a number keeps the current system; a number is clamped to the int16 range,
  // e.g. 70000 becomes 32767.
  if (const std::optional<int32_t> number = parsed(SysNum.text()))
    state.currentSystem = int16_t(std::clamp<int32_t>(*number, INT16_MIN, INT16_MAX));
  // Writing cleared listValid. When the system did not change, the rows already match, so they are
  // kept without a reload.
  if (state.currentSystem == previous && wasValid) state.listValid = true;
  else rebuild(true);
  const int32_t system = state.currentSystem;
  if (system != 0) {
    kernel_.pageNumber = kernel_.pages().pageOfSystem(system);
    const StaffSystem* current = kernel_.systems().at(system);
    if (current && current->valid()) {
      Measure.setText(std::to_string(current->firstMeasure()));
      // endMeasure is one past the last measure, so a system from 9 with end 13 shows 9 and "to
      // 12".
      MeasTo.setCaption((german() ? "bis " : "to ") + std::to_string(current->endMeasure() - 1));
    } else {
      Measure.setText("?");
      MeasTo.setCaption("");
    }
    PgNum.setText(kernel_.pageNumber > 0 ? std::to_string(kernel_.pageNumber) : "?");
  } else {
    // System 0 is the global list, which has no page or measures.
    kernel_.pageNumber = 0;
    Measure.setText("");
    MeasTo.setCaption("");
    PgNum.setText("0");
  }
  updateEnabling();
  --state.systemCounter;
}

void TStaffListManager::PgNumChange() {
  ManagerState& state = managerState();
  // Re-entry guard, as in SysNumChange.
  if (state.pageCounter > 0) return;
  ++state.pageCounter;
  // Text that is not a number counts as page 1, and a negative number as 0.
  int32_t page = std::max(0, parsed(PgNum.text()).value_or(1));
  // A page past the last one only corrects the text to the page count, without moving.
  if (page > kernel_.pages().count()) {
    PgNum.setText(std::to_string(kernel_.pages().count()));
  } else {
    // Page 0 means system 0, the global list; any other page shows its first system.
    const Page* chosen = page > 0 ? kernel_.pages().at(page) : nullptr;
    SysNum.setText(chosen ? std::to_string(chosen->firstSystem) : "0");
    SysNumChange();
  }
  --state.pageCounter;
}

void TStaffListManager::MeasureChange() {
  ManagerState& state = managerState();
  if (state.measureCounter > 0) return;
  ++state.measureCounter;
  // Text that is not a number counts as measure 1, and a negative number as 0.
  const int32_t measure = std::max(0, parsed(Measure.text()).value_or(1));
  const TStaffSystems& systems = kernel_.systems();
  int found = 0;
  for (int s = 1; s <= systems.count() && found == 0; ++s) {
    const StaffSystem* system = systems.at(s);
    const bool last = s == systems.count();
    // The first system whose measures hold the measure wins, and the last system also takes any
    // measure past its end. With systems of measures 1-4 and 5-8, measure 20 gives system 2.
    if (system->firstMeasure() <= measure && (measure < system->endMeasure() || last)) found = s;
  }
  if (found > 0) {
    SysNum.setText(std::to_string(found));
    SysNumChange();
    // SysNumChange set the field to the system's first measure, so the typed measure is put back.
    Measure.setText(std::to_string(measure));
  }
  --state.measureCounter;
}

// --- the timer

void TStaffListManager::TimerTick() {
  ManagerState& state = managerState();
  // A score without systems closes the dialog as if it were cancelled.
  if (kernel_.systems().count() == 0) {
    StaffListCancelClick();
    return;
  }
  // While the list is hidden during a rebuild, the scroll count starts over.
  if (!StaffListBox.visible()) {
    state.ticks = 0;
    return;
  }
  // After the user scrolls the list, the values are read for the old top and the fields refilled
  // for the new one.
  if (StaffListBox.topIndex() != filledTop_) {
    readFields(Then::nothing);
    filledTop_ = -1;
    showPositions(false);
  }
  ++state.ticks;
  const StaffSystem* current = kernel_.currentSystemRecord();
  if (kernel_.systemValid() && current) {
    const int32_t first = current->firstMeasure();
    // A new first measure restarts the count, so the scroll waits until the system stays put.
    if (first != kernel_.lastFirstMeasure) {
      kernel_.lastFirstMeasure = first;
      state.ticks = 1;
    }
    if (first != kernel_.lastScrolledMeasure && state.ticks % kScrollEveryTicks == 0) {
      services_.host.fx.ScrollTo(first, 1);
      kernel_.lastScrolledMeasure = first;
    }
  }
}

int runStaffListManager(framework::FormContext& context, ManagerServices services, int32_t presetSystem) {
  TStaffListManager manager(context, std::move(services), presetSystem);
  // The dialog's modal result is returned.
  return manager.showModal();
}

}  // namespace staffsys
