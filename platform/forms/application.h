#pragma once
// The program's forms: the backend they run on, the forms the program owns (created
// on demand, freed after release), the list of open modeless forms, the active form
// and the one control the mouse pointer hovers over. The backend must outlive the
// application, and forms the application does not own must go before it.
#include <memory>
#include <string_view>
#include <vector>

#include "platform/clock.h"

namespace forms {

class Backend;
class Control;
class Form;

// When hints appear: whether at all, after how long a pause over a control, and
// for how long they stay.
struct HintSettings {
  bool show = false;
  int pauseMs = 500;
  int hidePauseMs = 2500;
  bool operator==(const HintSettings&) const = default;
};

class Application {
 public:
  explicit Application(Backend& backend, platform::Clock* clock = nullptr);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  Backend& backend() const { return backend_; }
  // The clock timers run on; null when timers never fire.
  platform::Clock* clock() const { return clock_; }
  // Timers started from now on run on that clock (the plug-in learns it once loaded).
  void setClock(platform::Clock* clock) { clock_ = clock; }

  // Takes ownership of a form; release() then frees it.
  template <class T>
  T& adopt(std::unique_ptr<T> form) {
    T& result = *form;
    owned_.push_back(std::move(form));
    return result;
  }
  bool owns(const Form& form) const;
  // An owned form by object name.
  Form* findForm(std::string_view name) const;

  // Modeless forms that are showing, in the order they were shown.
  const std::vector<Form*>& openForms() const { return open_; }

  Form* activeForm() const { return active_; }
  // Makes that form (or none) the active window; the previous one is told first.
  void activate(Form* form);

  const HintSettings& hints() const { return hints_; }
  void setHints(const HintSettings& hints) { hints_ = hints; }

  Control* hoveredControl() const { return hovered_; }
  void setHoveredControl(Control* control) { hovered_ = control; }

  // Frees the owned forms that were released. Call it when no event handler of
  // theirs is running (the backends do after each user action); a form whose modal
  // loop is still running waits for a later call.
  void processReleases();

 private:
  friend class Form;
  void formShown(Form& form);
  void formHidden(Form& form);
  void scheduleRelease(Form& form);
  void formDestroyed(Form& form);

  Backend& backend_;
  platform::Clock* clock_;
  std::vector<std::unique_ptr<Form>> owned_;
  std::vector<Form*> open_;
  std::vector<Form*> released_;
  Form* active_ = nullptr;
  Control* hovered_ = nullptr;
  HintSettings hints_;
};

}  // namespace forms
