#pragma once
// A form: a window with a caption, a size and named components in creation order.
// A derived class builds its components in its constructor with add<T>(name, parent);
// set the form's size before placing controls anchored to its right or bottom edge.
//
// Showing: showModal() runs a modal loop through the backend and returns the modal
// result (a button with a modal result ends it; OnCloseQuery and OnClose can keep the
// form open). show() shows the form modelessly and adds it to the application's list
// of open forms; hide(), close() and release() take it away again.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/forms/component.h"
#include "platform/forms/types.h"

namespace forms {

class Application;
class Button;

class Form {
 public:
  Form(Application& app, std::string name);
  virtual ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  Application& app() const { return app_; }
  // The object name; stored states and scripts find the form by it.
  const std::string& name() const { return name_; }
  const std::string& caption() const { return caption_; }
  void setCaption(const std::string& caption) { caption_ = caption; }

  // --- placement (window pixels, including the frame and caption)
  int left() const { return left_; }
  int top() const { return top_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // Moves and sizes; a size change moves and sizes the controls by their anchors.
  void setBounds(int left, int top, int width, int height);
  void setLeft(int left) { setBounds(left, top_, width_, height_); }
  void setTop(int top) { setBounds(left_, top, width_, height_); }
  void setWidth(int width) { setBounds(left_, top_, width, height_); }
  void setHeight(int height) { setBounds(left_, top_, width_, height); }
  int clientWidth() const;
  int clientHeight() const;
  void setClientSize(int width, int height);
  // Width and height of the frame and caption around the client area.
  int nonClientWidth() const;
  int nonClientHeight() const;
  FormPosition position() const { return position_; }
  void setPosition(FormPosition position) { position_ = position; }
  const Font& font() const { return font_; }
  void setFont(const Font& font) { font_ = font; }
  // Width of a text in the form's font (or the given font).
  int textWidth(std::string_view text) const;
  int textWidth(std::string_view text, const Font& font) const;
  int textHeight(std::string_view text) const;

  // --- components
  template <class T, class... Args>
  T& add(std::string name, Control* parent = nullptr, Args&&... args) {
    auto component = std::make_unique<T>(*this, std::move(name), std::forward<Args>(args)...);
    T& result = *component;
    adopt(std::move(component));
    if constexpr (std::is_base_of_v<Control, T>) {
      if (parent) result.setParent(parent);
    }
    return result;
  }
  int componentCount() const { return static_cast<int>(components_.size()); }
  Component& component(int index) const { return *components_.at(static_cast<size_t>(index)); }
  Component* findComponent(std::string_view name) const;
  template <class T>
  T* find(std::string_view name) const {
    return dynamic_cast<T*>(findComponent(name));
  }
  // Frees a component the form created while it runs; the components after it move
  // up one index. Its children go with it.
  void destroy(Component& component);

  // --- showing
  bool visible() const { return visible_; }
  bool isModal() const { return modal_; }
  int modalResult() const { return modalResult_; }
  void setModalResult(int result) { modalResult_ = result; }
  // Runs the form modally and returns its modal result. Throws std::logic_error
  // when the form is already showing.
  int showModal();
  // Shows the form modelessly, activates it and adds it to the list of open forms.
  void show();
  // Hides a modeless form and takes it off the list of open forms.
  void hide();
  // Asks OnCloseQuery and OnClose; a modal form ends with mrCancel (unless a result
  // is set), a modeless one is hidden or released as OnClose decides.
  void close();
  // Hides the form; a form the application owns is freed once the current event is over.
  void release();
  bool active() const;

  // --- focus and keys
  Control* activeControl() const { return activeControl_; }
  void setActiveControl(Control* control);
  // The showing, enabled default (or cancel) button, if any.
  Button* defaultButton() const;
  Button* cancelButton() const;
  // Offers a character with the Alt key: the first usable control whose caption
  // marks that letter with "&" takes it. True when one did.
  bool dialogChar(char c);

  // Called when the form becomes the active window or stops being it. Fires
  // OnActivate / OnDeactivate.
  virtual void activationChanged(bool activating);

  // The user drags the frame to that window size: OnCanResize may change the size
  // or refuse it (resize false); then the form takes it.
  void userResize(int width, int height);

  std::function<void()> onShow, onActivate, onDeactivate, onHide;
  std::function<void(int& newWidth, int& newHeight, bool& resize)> onCanResize;
  std::function<void(bool& canClose)> onCloseQuery;
  std::function<void(CloseAction& action)> onClose;

 private:
  void adopt(std::unique_ptr<Component> component);
  void placeForShowing();
  // Runs OnCloseQuery and OnClose; returns the action (None when the form stays).
  CloseAction closeAction();

  Application& app_;
  std::string name_;
  std::string caption_;
  int left_ = 0, top_ = 0, width_ = 320, height_ = 240;
  FormPosition position_ = FormPosition::Designed;
  Font font_;
  std::vector<std::unique_ptr<Component>> components_;
  Control* activeControl_ = nullptr;
  bool visible_ = false;
  bool modal_ = false;
  int modalResult_ = mrNone;
};

}  // namespace forms
