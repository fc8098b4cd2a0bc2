/*
 * Implements the group box, the panel and the up-down control. The up-down keeps its position
 * clamped to minimum..maximum and, when an edit is associated, writes the position into it as
 * decimal text. A step first takes the edit's text as the position when the text parses completely
 * as an integer, then moves the position and fires onClick.
 */
#include "platform/forms/frame_controls.h"

#include <algorithm>
#include <charconv>

namespace forms {

GroupBox::GroupBox(Form& owner, std::string name) : Control(owner, std::move(name), "TGroupBox") {}

Panel::Panel(Form& owner, std::string name) : Control(owner, std::move(name), "TPanel") {}

// --- UpDown

UpDown::UpDown(Form& owner, std::string name) : Control(owner, std::move(name), "TUpDown") {}

void UpDown::setRange(int minimum, int maximum) {
  minimum_ = minimum;
  // A maximum below the minimum collapses the range, so setRange(10, 5) gives 10..10 and the
  // position becomes 10.
  maximum_ = maximum < minimum ? minimum : maximum;
  position_ = std::clamp(position_, minimum_, maximum_);
}

void UpDown::setPosition(int position) {
  position_ = std::clamp(position, minimum_, maximum_);
  if (associate_) associate_->setText(std::to_string(position_));
}

void UpDown::step(int by) {
  if (associate_) {
    const std::string& text = associate_->text();
    int value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Empty text, text like "12a" or a number outside int range leaves the stored position as it
    // was.
    if (ec == std::errc() && ptr == text.data() + text.size() && !text.empty()) position_ = std::clamp(value, minimum_, maximum_);
  }
  setPosition(position_ + by);
  fire(onClick);
}


}  // namespace forms
