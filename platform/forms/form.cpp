/*
 * Implements a top-level window that owns its components in creation order, each component's
 * index_ matching its place in the list. Size changes go to top-level controls as deltas, and the
 * client size is the window size less the backend's frame and caption sizes. showModal drives the
 * backend's modal loop and re-runs it while OnCloseQuery or OnClose refuse; show, hide, close and
 * release keep the application and backend informed. The form also tracks the active control and
 * routes accelerator characters.
 */
#include "platform/forms/form.h"

#include <stdexcept>

#include "platform/forms/application.h"
#include "platform/forms/backend.h"
#include "platform/forms/controls.h"
#include "platform/forms/letters.h"

namespace forms {
namespace {

// The longest a form may refuse to close before the loop gives up.
constexpr int kMaxCloseRefusals = 100;

}  // namespace

Form::Form(Application& app, std::string name) : app_(app), name_(std::move(name)) {}

Form::~Form() {
  // Clears the application's hovered-control pointer when it targets a control of this form,
  // before the form's components go away.
  if (app_.hoveredControl() && &app_.hoveredControl()->owner() == this) app_.setHoveredControl(nullptr);
  app_.formDestroyed(*this);
  app_.backend().formDestroyed(*this);
}

void Form::setBounds(int left, int top, int width, int height) {
  // Deltas are taken before storing the new size. Example: width 320 to 400 gives dw 80.
  const int dw = width - width_;
  const int dh = height - height_;
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  // A pure move notifies no control.
  if (dw == 0 && dh == 0) return;
  for (auto& component : components_) {
    auto* control = dynamic_cast<Control*>(component.get());
    // Only controls without a parent get the delta.
    if (control && !control->parent()) control->parentResized(dw, dh);
  }
}

// A frame on each side.
int Form::nonClientWidth() const { return 2 * app_.backend().screen().frameWidth; }

int Form::nonClientHeight() const {
  const ScreenInfo screen = app_.backend().screen();
  return 2 * screen.frameHeight + screen.captionHeight;
}

// Not clamped, so it can go below zero for a small window.
int Form::clientWidth() const { return width_ - nonClientWidth(); }
int Form::clientHeight() const { return height_ - nonClientHeight(); }

void Form::setClientSize(int width, int height) {
  setBounds(left_, top_, width + nonClientWidth(), height + nonClientHeight());
}

int Form::textWidth(std::string_view text) const { return textWidth(text, font_); }

int Form::textWidth(std::string_view text, const Font& font) const {
  return app_.backend().textExtent(font, text).width;
}

int Form::textHeight(std::string_view text) const { return app_.backend().textExtent(font_, text).height; }

void Form::adopt(std::unique_ptr<Component> component) {
  // Set before the push, so the index equals the component's position.
  component->index_ = componentCount();
  components_.push_back(std::move(component));
}

void Form::destroy(Component& component) {
  if (auto* control = dynamic_cast<Control*>(&component)) {
    // Children go first, recursively.
    for (Control* child : control->children()) destroy(*child);
    if (activeControl_ == control) activeControl_ = nullptr;
    if (app_.hoveredControl() == control) app_.setHoveredControl(nullptr);
  }
  for (auto it = components_.begin(); it != components_.end(); ++it) {
    if (it->get() != &component) continue;
    // Erasing the owning unique_ptr frees the component.
    components_.erase(it);
    break;
  }
  // Renumbers the rest so each index_ again matches its position.
  for (size_t i = 0; i < components_.size(); ++i) components_[i]->index_ = static_cast<int>(i);
}

void Form::userResize(int width, int height) {
  bool resize = true;
  // The handler can change both sizes by reference or refuse the resize.
  if (onCanResize) onCanResize(width, height, resize);
  if (resize) setBounds(left_, top_, width, height);
}

Component* Form::findComponent(std::string_view name) const {
  for (auto& component : components_) {
    // The first component in creation order with that name wins.
    if (component->name() == name) return component.get();
  }
  return nullptr;
}

void Form::placeForShowing() {
  if (position_ != FormPosition::ScreenCenter) return;
  const ScreenInfo screen = app_.backend().screen();
  // Example: a 1024-pixel screen and a 320-pixel form give left 352; the size is unchanged, so no
  // control is resized.
  setBounds((screen.width - width_) / 2, (screen.height - height_) / 2, width_, height_);
}

int Form::showModal() {
  if (visible_) throw std::logic_error("form " + name_ + " is already showing and cannot be shown modally");
  // Remembered so activation returns to it on every way out.
  Form* previous = app_.activeForm();
  modal_ = true;
  modalResult_ = mrNone;
  placeForShowing();
  visible_ = true;
  if (onShow) onShow();
  app_.activate(this);
  CloseAction action = CloseAction::Hide;
  for (int attempt = 0;; ++attempt) {
    try {
      // The attempt number tells the backend how many times the loop has run already.
      app_.backend().runModal(*this, attempt);
    } catch (...) {
      visible_ = false;
      modal_ = false;
      app_.activate(previous);
      throw;
    }
    // Ending without a result counts as a cancel.
    if (modalResult_ == mrNone) modalResult_ = mrCancel;
    action = closeAction();
    if (action != CloseAction::None) break;
    // A refusal resets the result and runs the loop again.
    modalResult_ = mrNone;
    // The check comes after a refusal at attempt 100, so the loop runs at most 101 times before
    // throwing.
    if (attempt >= kMaxCloseRefusals) {
      visible_ = false;
      modal_ = false;
      app_.activate(previous);
      throw std::runtime_error("form " + name_ + " keeps refusing to close");
    }
  }
  visible_ = false;
  modal_ = false;
  if (onHide) onHide();
  app_.activate(previous);
  const int result = modalResult_;
  // Runs after the form is hidden and reactivation is done; the result was read beforehand.
  if (action == CloseAction::Free) release();
  return result;
}

void Form::show() {
  // A modal form is shown only by its own loop.
  if (modal_) return;
  if (!visible_) {
    placeForShowing();
    visible_ = true;
    app_.formShown(*this);
    app_.backend().formShown(*this);
    if (onShow) onShow();
  }
  // A form that is already showing is just activated again; OnShow fires only when it appears.
  app_.activate(this);
}

void Form::hide() {
  // A modal form can only be hidden by ending its loop.
  if (!visible_ || modal_) return;
  visible_ = false;
  if (app_.activeForm() == this) app_.activate(nullptr);
  app_.formHidden(*this);
  app_.backend().formHidden(*this);
  if (onHide) onHide();
}

CloseAction Form::closeAction() {
  bool canClose = true;
  if (onCloseQuery) onCloseQuery(canClose);
  // A veto skips OnClose.
  if (!canClose) return CloseAction::None;
  CloseAction action = CloseAction::Hide;
  if (onClose) onClose(action);
  return action;
}

void Form::close() {
  if (modal_) {
    if (modalResult_ == mrNone) modalResult_ = mrCancel;
    return;  // the modal loop asks OnCloseQuery and OnClose when it ends
  }
  switch (closeAction()) {
    case CloseAction::None:
      break;
    case CloseAction::Free:
      release();
      break;
    case CloseAction::Hide:
    // Minimize is handled the same way as hide.
    case CloseAction::Minimize:
      hide();
      break;
  }
}

void Form::release() {
  if (modal_) {
    // Ends a running modal loop with mrCancel unless a result is already set.
    if (modalResult_ == mrNone) modalResult_ = mrCancel;
  } else {
    hide();
  }
  // Freeing is scheduled, not done here, and only for forms the application owns.
  if (app_.owns(*this)) app_.scheduleRelease(*this);
}

bool Form::active() const { return app_.activeForm() == this; }

void Form::setActiveControl(Control* control) {
  if (control == activeControl_) return;
  Control* previous = activeControl_;
  // Updated before the events, so both handlers see the new active control.
  activeControl_ = control;
  if (previous && previous->onExit) previous->onExit(*previous);
  if (control && control->onEnter) control->onEnter(*control);
}

Button* Form::defaultButton() const {
  for (auto& component : components_) {
    auto* button = dynamic_cast<Button*>(component.get());
    // The first usable match in creation order is returned.
    if (button && button->isDefault() && button->usable()) return button;
  }
  return nullptr;
}

Button* Form::cancelButton() const {
  for (auto& component : components_) {
    auto* button = dynamic_cast<Button*>(component.get());
    if (button && button->isCancel() && button->usable()) return button;
  }
  return nullptr;
}

bool Form::dialogChar(char c) {
  const char wanted = upperCase1252(c);
  // A character that upperCase1252 maps to 0 matches nothing.
  if (wanted == 0) return false;
  for (auto& component : components_) {
    auto* control = dynamic_cast<Control*>(component.get());
    if (!control || !control->usable()) continue;
    const char key = control->acceleratorKey();
    // Both sides go through upperCase1252 before comparing; the first usable control in creation
    // order that matches takes the character.
    if (key != 0 && upperCase1252(key) == wanted) {
      control->accelerate();
      return true;
    }
  }
  return false;
}

void Form::activationChanged(bool activating) {
  if (activating) {
    if (onActivate) onActivate();
  } else {
    if (onDeactivate) onDeactivate();
  }
}

}  // namespace forms
