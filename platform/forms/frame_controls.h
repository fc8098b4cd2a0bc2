#pragma once
// Controls beside the standard ones of controls.h: the group box, the panel and
// the up-down button.
#include <string>

#include "platform/forms/controls.h"

namespace forms {

// A frame with a caption around other controls.
class GroupBox : public Control {
 public:
  GroupBox(Form& owner, std::string name);
  bool canFocus() const override { return false; }
};

// A plain area that holds other controls.
class Panel : public Control {
 public:
  Panel(Form& owner, std::string name);
  bool canFocus() const override { return false; }
};

// Up and down arrows beside an edit: each step moves the position by one within
// minimum..maximum and writes it into the associated edit (firing its OnChange).
// Before a step the position is read from the edit's text when it holds a number.
class UpDown : public Control {
 public:
  UpDown(Form& owner, std::string name);
  int minimum() const { return minimum_; }
  int maximum() const { return maximum_; }
  void setRange(int minimum, int maximum);
  int position() const { return position_; }
  // Clamped to the range; written into the associated edit.
  void setPosition(int position);
  Edit* associate() const { return associate_; }
  void setAssociate(Edit* edit) { associate_ = edit; }
  void stepUp() { step(1); }
  void stepDown() { step(-1); }
  // A click is a click on the up arrow.
  void click() override { stepUp(); }
  bool canFocus() const override { return false; }

 private:
  void step(int by);
  int minimum_ = 0, maximum_ = 100, position_ = 0;
  Edit* associate_ = nullptr;
};

}  // namespace forms
