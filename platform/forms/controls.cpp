/*
 * Gives each standard control its behaviour: programmatic setters that fire or stay silent, and
 * user-level operations (click, select, type, clickItem, toggleItem, selectTab) that fire what a
 * user's action would. Tab sheets and their page control share pages_ and activePage_, which
 * TabSheet::setParent edits, so the active page shifts as sheets come and go. The timer holds at
 * most one clock timer and rebuilds it through restart() after every setting change.
 */
#include "platform/forms/controls.h"

#include <algorithm>
#include <stdexcept>

#include "platform/forms/application.h"
#include "platform/forms/form.h"

namespace forms {

// --- Label

Label::Label(Form& owner, std::string name) : Control(owner, std::move(name), "TLabel") {}

// A label cannot take the focus itself, so its accelerator passes the focus on; without a focus
// control nothing happens.
void Label::accelerate() {
  if (focusControl_) focusControl_->setFocus();
}

// --- Button

Button::Button(Form& owner, std::string name) : Control(owner, std::move(name), "TButton") {}

// The modal result is set before OnClick so the handler can reset it and keep the form open;
// mrNone leaves the form's result as it was.
void Button::click() {
  if (modalResult_ != mrNone) owner().setModalResult(modalResult_);
  fire(onClick);
}

// --- CheckBox

CheckBox::CheckBox(Form& owner, std::string name) : CheckBox(owner, std::move(name), "TCheckBox") {}

CheckBox::CheckBox(Form& owner, std::string name, std::string className)
    : Control(owner, std::move(name), std::move(className)) {}

// An unchanged state returns early, so setChecked with the current value fires no OnClick.
void CheckBox::setState(CheckState state) {
  if (state == state_) return;
  state_ = state;
  fire(onClick);
}

// Every branch changes the state, so each user click fires OnClick exactly once through setState.
void CheckBox::click() {
  switch (state_) {
    case CheckState::Unchecked:
      setState(allowGrayed_ ? CheckState::Grayed : CheckState::Checked);
      break;
    case CheckState::Checked:
      setState(CheckState::Unchecked);
      break;
    case CheckState::Grayed:
      setState(CheckState::Checked);
      break;
  }
}

void CheckBox::accelerate() {
  setFocus();
  click();
}

LMDCheckBox::LMDCheckBox(Form& owner, std::string name) : CheckBox(owner, std::move(name), "TLMDCheckBox") {}

// --- RadioGroup

RadioGroup::RadioGroup(Form& owner, std::string name) : RadioGroup(owner, std::move(name), "TRadioGroup") {}

RadioGroup::RadioGroup(Form& owner, std::string name, std::string className)
    : Control(owner, std::move(name), std::move(className)) {}

// Keeps the selection only while it still indexes an item; otherwise it drops to -1 without
// OnClick.
void RadioGroup::setItems(std::vector<std::string> items) {
  items_ = std::move(items);
  if (itemIndex_ >= itemCount()) itemIndex_ = -1;
}

void RadioGroup::setItemIndex(int index) {
  // Example: with three items, 7 becomes 2 and -4 becomes -1; with no items every index becomes
  // -1.
  index = std::clamp(index, -1, itemCount() - 1);
  if (index == itemIndex_) return;
  itemIndex_ = index;
  fire(onClick);
}

LMDRadioGroup::LMDRadioGroup(Form& owner, std::string name)
    : RadioGroup(owner, std::move(name), "TLMDRadioGroup") {}

// --- Edit

Edit::Edit(Form& owner, std::string name) : Edit(owner, std::move(name), "TEdit") {}

Edit::Edit(Form& owner, std::string name, std::string className)
    : Control(owner, std::move(name), std::move(className)) {}

void Edit::type(const std::string& text) {
  if (!readOnly_) setText(text);
}

// --- ComboBox

ComboBox::ComboBox(Form& owner, std::string name) : Control(owner, std::move(name), "TComboBox") {}

// Replacing the items drops the selection but leaves the shown text as it was.
void ComboBox::setItems(std::vector<std::string> items) {
  items_ = std::move(items);
  itemIndex_ = -1;
}

void ComboBox::setItemIndex(int index) {
  // Out-of-range indexes are ignored rather than clamped; -1 clears the text, and the change fires
  // nothing because ComboBox does not override textChanged.
  if (index < -1 || index >= static_cast<int>(items_.size())) return;
  itemIndex_ = index;
  setText(index < 0 ? std::string() : items_[static_cast<size_t>(index)]);
}

void ComboBox::setTextMatching(const std::string& text) {
  const auto found = std::find(items_.begin(), items_.end(), text);
  itemIndex_ = found == items_.end() ? -1 : static_cast<int>(found - items_.begin());
  // Example: items "A", "B": "B" selects 1 and shows "B"; "C" selects -1 and shows "C" in DropDown
  // style but an empty text in DropDownList.
  if (style_ == Style::DropDownList && itemIndex_ < 0) setText(std::string());
  else setText(text);
}

void ComboBox::select(int index) {
  setItemIndex(index);
  fire(onSelect);
  fire(onChange);
}

// The index follows the typed text, matching an item exactly or becoming -1; OnChange fires even
// when the text did not change.
void ComboBox::type(const std::string& text) {
  if (style_ == Style::DropDownList) return;
  setText(text);
  const auto found = std::find(items_.begin(), items_.end(), text);
  itemIndex_ = found == items_.end() ? -1 : static_cast<int>(found - items_.begin());
  fire(onChange);
}

// --- ListBox

ListBox::ListBox(Form& owner, std::string name) : Control(owner, std::move(name), "TListBox") {}
ListBox::ListBox(Form& owner, std::string name, std::string className)
    : Control(owner, std::move(name), std::move(className)) {}

void ListBox::setItems(std::vector<std::string> items) {
  items_ = std::move(items);
  // selected_ holds one flag per item; new items also reset the focus and the scroll position.
  selected_.assign(items_.size(), false);
  itemIndex_ = -1;
  topIndex_ = 0;
}

void ListBox::setItemIndex(int index) {
  if (index < -1 || index >= itemCount()) return;
  itemIndex_ = index;
  // Only single selection ties the selection to the focused item; in multiple selection moving the
  // focus leaves the flags alone.
  if (!multiSelect_) {
    selected_.assign(items_.size(), false);
    if (index >= 0) selected_[static_cast<size_t>(index)] = true;
  }
}

bool ListBox::selected(int index) const {
  return index >= 0 && index < itemCount() && selected_[static_cast<size_t>(index)];
}

void ListBox::setSelected(int index, bool selected) {
  if (index < 0 || index >= itemCount()) return;
  // In single selection, selecting goes through setItemIndex, which clears the other flags;
  // deselecting clears just that flag and keeps itemIndex.
  if (!multiSelect_ && selected) {
    setItemIndex(index);
    return;
  }
  selected_[static_cast<size_t>(index)] = selected;
}

int ListBox::selectedCount() const { return static_cast<int>(std::count(selected_.begin(), selected_.end(), true)); }

void ListBox::setTopIndex(int index) {
  // Through max(1, ...), an empty list still accepts 0, so the top index can be reset there.
  if (index >= 0 && index < std::max(1, itemCount())) topIndex_ = index;
}

void ListBox::clickItem(int index) {
  if (index < 0 || index >= itemCount()) return;
  // Only multiple selection without extended select toggles; every other mode makes the clicked
  // item the only selected one.
  if (multiSelect_ && !extendedSelect_) {
    selected_[static_cast<size_t>(index)] = !selected_[static_cast<size_t>(index)];
  } else {
    selected_.assign(items_.size(), false);
    selected_[static_cast<size_t>(index)] = true;
  }
  itemIndex_ = index;
  fire(onClick);
}

// --- CheckListBox

CheckListBox::CheckListBox(Form& owner, std::string name) : ListBox(owner, std::move(name)) {}

void CheckListBox::setItems(std::vector<std::string> items) {
  // The ticks are sized first because items is moved away in the next call.
  checked_.assign(items.size(), false);
  ListBox::setItems(std::move(items));
}

bool CheckListBox::checked(int index) const {
  // Checks against checked_ too: ListBox::setItems is not virtual, so a call through the base can
  // change the items without resizing the ticks.
  return index >= 0 && index < itemCount() && size_t(index) < checked_.size() && checked_[size_t(index)];
}

void CheckListBox::setChecked(int index, bool checked) {
  if (index < 0 || index >= itemCount()) return;
  // Pads with unticked lines up to the item count first, for the same reason.
  checked_.resize(items().size(), false);
  checked_[size_t(index)] = checked;
}

void CheckListBox::toggleItem(int index) {
  if (index < 0 || index >= itemCount()) return;
  // Only the tick toggles; the selection and itemIndex stay as they were.
  setChecked(index, !checked(index));
  fire(onClickCheck);
}

// --- Memo

Memo::Memo(Form& owner, std::string name) : Control(owner, std::move(name), "TMemo") {}

// Example: "a\r\nb\n" gives "a", "b" and an empty last line; a bare LF splits too. An empty text
// gives no lines, not one empty line.
std::vector<std::string> Memo::lines() const {
  std::vector<std::string> result;
  const std::string& t = text();
  if (t.empty()) return result;
  size_t start = 0;
  while (true) {
    const size_t end = t.find('\n', start);
    std::string line = t.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    result.push_back(std::move(line));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return result;
}

void Memo::setLines(const std::vector<std::string>& lines) {
  std::string joined;
  for (size_t i = 0; i < lines.size(); ++i) {
    // No separator follows the last line, so an empty vector and a single empty line both give an
    // empty text.
    if (i > 0) joined += "\r\n";
    joined += lines[i];
  }
  setText(joined);
}

// --- PageControl and TabSheet

PageControl::PageControl(Form& owner, std::string name) : Control(owner, std::move(name), "TPageControl") {}

TabSheet* PageControl::activePage() const {
  // activePage_ is -1 or a valid index into pages_; the setters and TabSheet::setParent keep it in
  // range.
  return activePage_ < 0 ? nullptr : pages_[static_cast<size_t>(activePage_)];
}

void PageControl::setActivePageIndex(int index) {
  if (index >= -1 && index < pageCount()) activePage_ = index;
}

void PageControl::selectTab(int index) {
  // Hidden tabs cannot be clicked, and clicking the active tab fires nothing.
  if (index < 0 || index >= pageCount() || !pages_[static_cast<size_t>(index)]->tabVisible()) return;
  if (index == activePage_) return;
  activePage_ = index;
  fire(onChange);
}

TabSheet::TabSheet(Form& owner, std::string name) : Control(owner, std::move(name), "TTabSheet") {
  setAnchors(kAnchorAll);
}

void TabSheet::setParent(Control* parent) {
  auto* pageControl = dynamic_cast<PageControl*>(parent);
  if (parent && !pageControl) throw std::logic_error("tab sheet " + name() + " must be placed on a page control");
  // Removing the active page makes the first remaining page active, or none; removing an earlier
  // page shifts the index down to keep the same sheet. Example: pages A, B, C with C active at 2;
  // removing A makes it 1.
  if (pageControl_) {
    auto& pages = pageControl_->pages_;
    const int index = pageIndex();
    pages.erase(std::find(pages.begin(), pages.end(), this));
    if (pageControl_->activePage_ == index) pageControl_->activePage_ = pages.empty() ? -1 : 0;
    else if (pageControl_->activePage_ > index) --pageControl_->activePage_;
  }
  Control::setParent(parent);
  pageControl_ = pageControl;
  if (pageControl_) {
    pageControl_->pages_.push_back(this);
    // Joining a page control with no active page makes its first page active; otherwise the active
    // page stays.
    if (pageControl_->activePage_ < 0) pageControl_->activePage_ = 0;
  }
}

int TabSheet::pageIndex() const {
  if (!pageControl_) return -1;
  const auto& pages = pageControl_->pages_;
  return static_cast<int>(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

bool TabSheet::showing() const {
  // A sheet that is not its control's active page reports not showing, and so does every control
  // inside it through Control::showing.
  return Control::showing() && pageControl_ && pageControl_->activePage() == this;
}

// --- Bevel, Image

Bevel::Bevel(Form& owner, std::string name) : Control(owner, std::move(name), "TBevel") {}

Image::Image(Form& owner, std::string name) : Control(owner, std::move(name), "TImage") {}

// --- Timer

Timer::Timer(Form& owner, std::string name) : Component(owner, std::move(name), "TTimer") {}

// Stopping tells the clock to drop the callback, which captures this.
Timer::~Timer() { stop(); }

void Timer::setInterval(uint32_t ms) {
  interval_ = ms;
  restart();
}

void Timer::setEnabled(bool enabled) {
  enabled_ = enabled;
  restart();
}

void Timer::setOnTimer(std::function<void(Timer&)> handler) {
  onTimer_ = std::move(handler);
  restart();
}

void Timer::stop() {
  if (timerId_ != 0) {
    if (platform::Clock* clock = owner().app().clock()) clock->stopTimer(timerId_);
    timerId_ = 0;
  }
}

void Timer::restart() {
  stop();
  platform::Clock* clock = owner().app().clock();
  // The timer runs only with a clock, enabled, a nonzero interval and a handler; missing any of
  // them leaves it stopped.
  if (!clock || !enabled_ || interval_ == 0 || !onTimer_) return;
  timerId_ = clock->startTimer(interval_, [this] {
    // The copy keeps the callable alive while it runs, since the handler may call setOnTimer and
    // replace onTimer_.
    auto handler = onTimer_;  // the handler may replace itself
    if (handler) handler(*this);
  });
}

}  // namespace forms
