#pragma once
// A list box whose lines carry check boxes, and the panel that holds other
// controls. Controls a form creates while it runs (fields added and removed with
// the form's size) come and go through Form::add and Form::destroy.
#include <string>
#include <vector>

#include "platform/forms/controls.h"

namespace forms {

class CheckListBox : public ListBox {
 public:
  CheckListBox(Form& owner, std::string name);
  // Replaces the lines; every line starts unchecked.
  void setItems(std::vector<std::string> items);
  bool checked(int index) const;
  // Sets a line's check mark as the program does: fires nothing. Ignored past the end.
  void setChecked(int index, bool checked);
  // Height of one line in pixels; how many lines the box shows at once.
  int itemHeight() const { return itemHeight_; }
  void setItemHeight(int height) { itemHeight_ = height < 1 ? 1 : height; }
  int visibleRows() const { return height() / itemHeight_; }
  // The user clicks a line's check box: the mark flips, OnClickCheck fires.
  void clickCheck(int index);
  NotifyEvent onClickCheck;

 private:
  std::vector<bool> checked_;
  int itemHeight_ = 13;
};

// A raised area that holds other controls.
class Panel : public Control {
 public:
  Panel(Form& owner, std::string name);
  bool canFocus() const override { return false; }
};

}  // namespace forms
