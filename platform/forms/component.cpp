/*
 * Gives components and controls their base behaviour: parent links, geometry with anchor-driven
 * layout of children, visibility and reachability, text changes and focus. A control keeps no list
 * of children; children() scans the owning form's components for those whose parent is this one.
 * setBounds hands a size change to each child's parentResized, which calls setBounds again, so one
 * resize walks down the whole tree. The focus is held by the form, not by the control.
 */
#include "platform/forms/component.h"

#include "platform/forms/form.h"

namespace forms {

Component::Component(Form& owner, std::string name, std::string className)
    : owner_(owner), name_(std::move(name)), className_(std::move(className)) {}

Control::Control(Form& owner, std::string name, std::string className)
    : Component(owner, std::move(name), std::move(className)) {}

void Control::setParent(Control* parent) {
  // Walks up from the new parent; finding this control drops the change and keeps the old parent.
  for (Control* p = parent; p; p = p->parent()) {
    if (p == this) return;  // a control cannot contain itself
  }
  parent_ = parent;
}

std::vector<Control*> Control::children() const {
  std::vector<Control*> result;
  for (int i = 0; i < owner().componentCount(); ++i) {
    // The cast skips components that are not controls, such as timers.
    auto* control = dynamic_cast<Control*>(&owner().component(i));
    if (control && control->parent() == this) result.push_back(control);
  }
  return result;
}

void Control::setBounds(int left, int top, int width, int height) {
  const int dw = width - width_;
  const int dh = height - height_;
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  if (dw != 0 || dh != 0) {
    for (Control* child : children()) child->parentResized(dw, dh);
  }
}

void Control::parentResized(int dw, int dh) {
  int left = left_, top = top_, width = width_, height = height_;
  if (anchors_.right) {
    if (anchors_.left) width += dw;
    else left += dw;
  } else if (!anchors_.left) {
    // Example: the parent widens by 10; right-only moves left by 10, left and right grows the
    // width by 10, and neither moves left by 5.
    left += dw / 2;  // anchored to neither side: stays centred
  }
  if (anchors_.bottom) {
    if (anchors_.top) height += dh;
    else top += dh;
  } else if (!anchors_.top) {
    top += dh / 2;
  }
  setBounds(left, top, width, height);
}

bool Control::showing() const {
  if (!visible_) return false;
  return parent_ ? parent_->showing() : true;
}

bool Control::usable() const {
  if (!showing()) return false;
  for (const Control* c = this; c; c = c->parent()) {
    if (!c->enabled()) return false;
  }
  return true;
}

void Control::setText(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  textChanged();
}

bool Control::focused() const { return owner().activeControl() == this; }

void Control::setFocus() {
  if (canFocus()) owner().setActiveControl(this);
}

void Control::click() { fire(onClick); }

void Control::dblClick() { fire(onDblClick); }

// Example: "Save && E&xit" skips the literal pair and returns 'x'; a final '&' has no letter after
// it and is never read.
char Control::acceleratorKey() const {
  for (size_t i = 0; i + 1 < text_.size(); ++i) {
    if (text_[i] != '&') continue;
    if (text_[i + 1] != '&') return text_[i + 1];
    ++i;  // "&&" is a literal ampersand
  }
  return 0;
}

void Control::accelerate() { setFocus(); }

}  // namespace forms
