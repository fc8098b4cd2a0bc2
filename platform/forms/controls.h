#pragma once
// The standard controls and the non-visual timer. Class names are the names the
// stored form states use; controls of the project's own (controls/) derive from
// these and pass their own class name.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/forms/component.h"

namespace forms {

class Label : public Control {
 public:
  Label(Form& owner, std::string name);
  enum class Alignment { Left, Right, Center };
  Alignment alignment() const { return alignment_; }
  void setAlignment(Alignment alignment) { alignment_ = alignment; }
  bool wordWrap() const { return wordWrap_; }
  void setWordWrap(bool wrap) { wordWrap_ = wrap; }
  // The control the label's accelerator moves the focus to.
  Control* focusControl() const { return focusControl_; }
  void setFocusControl(Control* control) { focusControl_ = control; }
  bool canFocus() const override { return false; }
  void accelerate() override;

 private:
  Alignment alignment_ = Alignment::Left;
  bool wordWrap_ = false;
  Control* focusControl_ = nullptr;
};

class Button : public Control {
 public:
  Button(Form& owner, std::string name);
  // Set as the form's modal result when clicked (mrNone: the form stays).
  int modalResult() const { return modalResult_; }
  void setModalResult(int result) { modalResult_ = result; }
  // The button Enter presses / the button Escape presses.
  bool isDefault() const { return default_; }
  void setDefault(bool value) { default_ = value; }
  bool isCancel() const { return cancel_; }
  void setCancel(bool value) { cancel_ = value; }
  // Sets the form's modal result, then fires OnClick (which may set it back).
  void click() override;
  void accelerate() override { click(); }

 private:
  int modalResult_ = mrNone;
  bool default_ = false;
  bool cancel_ = false;
};

enum class CheckState { Unchecked, Checked, Grayed };

class CheckBox : public Control {
 public:
  CheckBox(Form& owner, std::string name);
  CheckState state() const { return state_; }
  // Fires OnClick when the state changes.
  void setState(CheckState state);
  bool checked() const { return state_ == CheckState::Checked; }
  void setChecked(bool checked) { setState(checked ? CheckState::Checked : CheckState::Unchecked); }
  bool allowGrayed() const { return allowGrayed_; }
  void setAllowGrayed(bool allow) { allowGrayed_ = allow; }
  // A user's click: unchecked -> (grayed when allowed) -> checked -> unchecked.
  void click() override;
  void accelerate() override;

 protected:
  CheckBox(Form& owner, std::string name, std::string className);

 private:
  CheckState state_ = CheckState::Unchecked;
  bool allowGrayed_ = false;
};

// The component pack's check box: same behaviour, its own state encoding.
class LMDCheckBox : public CheckBox {
 public:
  LMDCheckBox(Form& owner, std::string name);
};

class RadioGroup : public Control {
 public:
  RadioGroup(Form& owner, std::string name);
  const std::vector<std::string>& items() const { return items_; }
  void setItems(std::vector<std::string> items);
  int itemCount() const { return static_cast<int>(items_.size()); }
  int itemIndex() const { return itemIndex_; }
  // Clamps to -1..count-1 and fires OnClick when the selection changes.
  void setItemIndex(int index);
  void clickItem(int index) { setItemIndex(index); }
  int columns() const { return columns_; }
  void setColumns(int columns) { columns_ = columns < 1 ? 1 : columns; }

 protected:
  RadioGroup(Form& owner, std::string name, std::string className);

 private:
  std::vector<std::string> items_;
  int itemIndex_ = -1;
  int columns_ = 1;
};

class LMDRadioGroup : public RadioGroup {
 public:
  LMDRadioGroup(Form& owner, std::string name);
};

class Edit : public Control {
 public:
  Edit(Form& owner, std::string name);
  bool readOnly() const { return readOnly_; }
  void setReadOnly(bool value) { readOnly_ = value; }
  // A stored form state restores the text only together with the window position.
  bool restoreOnlyWithPositions() const { return restoreOnlyWithPositions_; }
  void setRestoreOnlyWithPositions(bool value) { restoreOnlyWithPositions_ = value; }
  // The user replaces the text (refused when read-only).
  void type(const std::string& text);

 protected:
  Edit(Form& owner, std::string name, std::string className);
  void textChanged() override { fire(onChange); }

 private:
  bool readOnly_ = false;
  bool restoreOnlyWithPositions_ = false;
};

class ComboBox : public Control {
 public:
  ComboBox(Form& owner, std::string name);
  enum class Style { DropDown, DropDownList };
  Style style() const { return style_; }
  void setStyle(Style style) { style_ = style; }
  const std::vector<std::string>& items() const { return items_; }
  void setItems(std::vector<std::string> items);
  int itemIndex() const { return itemIndex_; }
  // Selects an item (-1: none) and shows its text; fires nothing.
  void setItemIndex(int index);
  // Shows a text as a stored state restores it: selects the item with that text
  // (-1 when none); a drop-down list shows only its items' texts. Fires nothing.
  void setTextMatching(const std::string& text);
  // The user picks an item from the list: fires OnSelect, then OnChange.
  void select(int index);
  // The user types into the edit part (DropDown style only): fires OnChange.
  void type(const std::string& text);
  NotifyEvent onSelect;

 private:
  Style style_ = Style::DropDown;
  std::vector<std::string> items_;
  int itemIndex_ = -1;
};

class ListBox : public Control {
 public:
  ListBox(Form& owner, std::string name);
  const std::vector<std::string>& items() const { return items_; }
  void setItems(std::vector<std::string> items);
  int itemCount() const { return static_cast<int>(items_.size()); }
  int itemIndex() const { return itemIndex_; }
  // The focused item (-1: none); in single selection also the selected one.
  void setItemIndex(int index);
  bool multiSelect() const { return multiSelect_; }
  void setMultiSelect(bool value) { multiSelect_ = value; }
  // With multiple selection: Shift and Ctrl extend the selection (else a click toggles).
  bool extendedSelect() const { return extendedSelect_; }
  void setExtendedSelect(bool value) { extendedSelect_ = value; }
  bool selected(int index) const;
  void setSelected(int index, bool selected);
  int selectedCount() const;
  int topIndex() const { return topIndex_; }
  void setTopIndex(int index);
  // The user clicks an item: it becomes the only selected item (a multiple selection
  // without extended selection toggles it instead); fires OnClick.
  void clickItem(int index);

 protected:
  ListBox(Form& owner, std::string name, std::string className);

 private:
  std::vector<std::string> items_;
  std::vector<bool> selected_;
  int itemIndex_ = -1;
  int topIndex_ = 0;
  bool multiSelect_ = false;
  bool extendedSelect_ = true;
};

// A list whose lines carry a tick each (a check list box).
class CheckListBox : public ListBox {
 public:
  CheckListBox(Form& owner, std::string name);
  void setItems(std::vector<std::string> items);
  bool checked(int index) const;
  void setChecked(int index, bool checked);
  // The user clicks the tick of a line: it toggles; fires OnClickCheck.
  void toggleItem(int index);
  NotifyEvent onClickCheck;

 private:
  std::vector<bool> checked_;
};

class Memo : public Control {
 public:
  Memo(Form& owner, std::string name);
  // The text as lines (the text joins them with CR LF).
  std::vector<std::string> lines() const;
  void setLines(const std::vector<std::string>& lines);
  bool readOnly() const { return readOnly_; }
  void setReadOnly(bool value) { readOnly_ = value; }
  bool wordWrap() const { return wordWrap_; }
  void setWordWrap(bool value) { wordWrap_ = value; }
  enum class ScrollBars { None, Horizontal, Vertical, Both };
  ScrollBars scrollBars() const { return scrollBars_; }
  void setScrollBars(ScrollBars bars) { scrollBars_ = bars; }

 protected:
  void textChanged() override { fire(onChange); }

 private:
  bool readOnly_ = false;
  bool wordWrap_ = true;
  ScrollBars scrollBars_ = ScrollBars::None;
};

class TabSheet;

class PageControl : public Control {
 public:
  PageControl(Form& owner, std::string name);
  int pageCount() const { return static_cast<int>(pages_.size()); }
  TabSheet& page(int index) const { return *pages_.at(static_cast<size_t>(index)); }
  int activePageIndex() const { return activePage_; }
  TabSheet* activePage() const;
  // Shows that page (-1: none; other indexes out of range are ignored); fires nothing.
  void setActivePageIndex(int index);
  // The user clicks a visible tab: fires OnChange when the page changes.
  void selectTab(int index);

 private:
  friend class TabSheet;
  std::vector<TabSheet*> pages_;
  int activePage_ = -1;
};

class TabSheet : public Control {
 public:
  TabSheet(Form& owner, std::string name);
  // A tab sheet's parent must be a page control; the sheet becomes its last page
  // (the first page becomes the active one).
  void setParent(Control* parent) override;
  PageControl* pageControl() const { return pageControl_; }
  int pageIndex() const;
  bool tabVisible() const { return tabVisible_; }
  void setTabVisible(bool visible) { tabVisible_ = visible; }
  int imageIndex() const { return imageIndex_; }
  void setImageIndex(int index) { imageIndex_ = index; }
  bool showing() const override;

 private:
  PageControl* pageControl_ = nullptr;
  bool tabVisible_ = true;
  int imageIndex_ = -1;
};

class Bevel : public Control {
 public:
  Bevel(Form& owner, std::string name);
  enum class Shape { Box, Frame, TopLine, BottomLine, LeftLine, RightLine, Spacer };
  Shape shape() const { return shape_; }
  void setShape(Shape shape) { shape_ = shape; }
  bool raised() const { return raised_; }
  void setRaised(bool raised) { raised_ = raised; }
  bool canFocus() const override { return false; }

 private:
  Shape shape_ = Shape::Box;
  bool raised_ = false;
};

class Image : public Control {
 public:
  Image(Form& owner, std::string name);
  // Names the picture shown (the backend maps it to an image).
  const std::string& picture() const { return picture_; }
  void setPicture(std::string picture) { picture_ = std::move(picture); }
  bool canFocus() const override { return false; }

 private:
  std::string picture_;
};

// Calls OnTimer every `interval` milliseconds while enabled, through the
// application's clock (never without one).
class Timer : public Component {
 public:
  Timer(Form& owner, std::string name);
  ~Timer() override;
  uint32_t interval() const { return interval_; }
  void setInterval(uint32_t ms);
  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool running() const { return timerId_ != 0; }
  void setOnTimer(std::function<void(Timer&)> handler);

 private:
  void restart();
  void stop();
  uint32_t interval_ = 1000;
  bool enabled_ = true;
  std::function<void(Timer&)> onTimer_;
  platform::TimerId timerId_ = 0;
};

}  // namespace forms

// The draw grid lives in its own header; users of the standard controls get it too.
#include "platform/forms/draw_grid.h"
