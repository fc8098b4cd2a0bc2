#pragma once
// Components of a form. Every component belongs to one form, has a name and an
// index (its place in the form's creation order), and a class name: the name the
// stored form states know its kind by (e.g. "TLMDCheckBox"). Controls add geometry,
// visibility, text, font and events.
//
// Programmatic changes follow the form library's habits: setting an edit's text
// fires OnChange, setting a check box or a radio group fires OnClick; setting a
// list's or a page control's index fires nothing. The user-level operations
// (click, clickItem, select, selectTab, type) act as a user would and fire what the
// user's action fires.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/forms/types.h"

namespace forms {

class Form;
class Control;

using NotifyEvent = std::function<void(Control& sender)>;
using KeyEvent = std::function<void(Control& sender, int& key, bool shift, bool ctrl, bool alt)>;

class Component {
 public:
  Component(Form& owner, std::string name, std::string className);
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  Form& owner() const { return owner_; }
  const std::string& name() const { return name_; }
  const std::string& className() const { return className_; }
  // Position among the owner's components, counting from 0 in creation order.
  int index() const { return index_; }

  int32_t tag() const { return tag_; }
  void setTag(int32_t tag) { tag_ = tag; }

 private:
  friend class Form;
  Form& owner_;
  std::string name_;
  std::string className_;
  int index_ = -1;
  int32_t tag_ = 0;
};

class Control : public Component {
 public:
  Control(Form& owner, std::string name, std::string className);

  // The containing control; null when the control sits directly on the form.
  Control* parent() const { return parent_; }
  virtual void setParent(Control* parent);
  // Controls whose parent is this one, in creation order.
  std::vector<Control*> children() const;

  int left() const { return left_; }
  int top() const { return top_; }
  int width() const { return width_; }
  int height() const { return height_; }
  int right() const { return left_ + width_; }
  int bottom() const { return top_ + height_; }
  // Moving and sizing; a size change moves and sizes the children by their anchors.
  void setBounds(int left, int top, int width, int height);
  void setLeft(int left) { setBounds(left, top_, width_, height_); }
  void setTop(int top) { setBounds(left_, top, width_, height_); }
  void setWidth(int width) { setBounds(left_, top_, width, height_); }
  void setHeight(int height) { setBounds(left_, top_, width_, height); }
  Anchors anchors() const { return anchors_; }
  void setAnchors(Anchors anchors) { anchors_ = anchors; }
  // Follows a change of the parent's size by dw, dh according to the anchors.
  void parentResized(int dw, int dh);

  bool visible() const { return visible_; }
  void setVisible(bool visible) { visible_ = visible; }
  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled) { enabled_ = enabled; }
  // Visible, every parent visible, and on the active page of a page control.
  virtual bool showing() const;
  // Showing and enabled, with every parent enabled: a user can reach it.
  bool usable() const;

  // Caption and text are one property, as on the window system's controls.
  const std::string& caption() const { return text_; }
  void setCaption(const std::string& caption) { setText(caption); }
  const std::string& text() const { return text_; }
  void setText(const std::string& text);

  const std::string& hint() const { return hint_; }
  void setHint(const std::string& hint) { hint_ = hint; }
  bool showHint() const { return showHint_; }
  void setShowHint(bool show) { showHint_ = show; }

  const Font& font() const { return font_; }
  void setFont(const Font& font) { font_ = font; }
  Color color() const { return color_; }
  void setColor(Color color) { color_ = color; }

  bool focused() const;
  virtual bool canFocus() const { return usable(); }
  void setFocus();

  // What a mouse click on the control does: fires OnClick.
  virtual void click();
  void dblClick();
  // The key the form's accelerator (Alt + letter) reaches this control with: the
  // letter after the first single "&" of the caption, 0 when there is none.
  char acceleratorKey() const;
  // What happens when the control's accelerator is pressed.
  virtual void accelerate();

  NotifyEvent onClick, onDblClick, onChange, onEnter, onExit, onMouseEnter, onMouseLeave;
  KeyEvent onKeyDown, onKeyUp;

 protected:
  // Called after the text changed.
  virtual void textChanged() {}
  void fire(const NotifyEvent& event) {
    if (event) event(*this);
  }

 private:
  Control* parent_ = nullptr;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  Anchors anchors_;
  bool visible_ = true;
  bool enabled_ = true;
  bool showHint_ = false;
  std::string text_;
  std::string hint_;
  Font font_;
  Color color_ = clBtnFace;
};

}  // namespace forms
