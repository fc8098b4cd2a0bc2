/*
 * Implements the check list box, which keeps one flag per line in checked_ alongside the base
 * list's lines. Reading past the end gives false, and setChecked grows the flags when needed.
 */
#include "platform/forms/list_controls.h"

namespace forms {

CheckListBox::CheckListBox(Form& owner, std::string name) : ListBox(owner, std::move(name), "TCheckListBox") {}

void CheckListBox::setItems(std::vector<std::string> items) {
  // Sized before the call because items is moved into the base list afterwards.
  checked_.assign(items.size(), false);
  ListBox::setItems(std::move(items));
}

bool CheckListBox::checked(int index) const {
  return index >= 0 && index < static_cast<int>(checked_.size()) && checked_[static_cast<size_t>(index)];
}

void CheckListBox::setChecked(int index, bool checked) {
  if (index < 0 || index >= itemCount()) return;
  // Pads with unchecked flags when there are more lines than flags, so the write below stays in
  // bounds.
  if (checked_.size() < static_cast<size_t>(itemCount())) checked_.resize(static_cast<size_t>(itemCount()), false);
  checked_[static_cast<size_t>(index)] = checked;
}

void CheckListBox::clickCheck(int index) {
  if (index < 0 || index >= itemCount()) return;
  setChecked(index, !checked(index));
  fire(onClickCheck);
}

Panel::Panel(Form& owner, std::string name) : Control(owner, std::move(name), "TPanel") {}

}  // namespace forms
