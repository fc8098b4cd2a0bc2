/*
 * Tracks forms for the program. Owned forms stay in `owned_` until `processReleases` frees the
 * released ones. `open_`, `released_`, `active_` and `hovered_` hold plain pointers, which
 * `formDestroyed` clears for a form that goes.
 */
#include "platform/forms/application.h"

#include <algorithm>

#include "platform/forms/form.h"

namespace forms {
Application::Application(Backend& backend, platform::Clock* clock) : backend_(backend), clock_(clock) {}

Application::~Application() {
  // Forms tell the application when they go; take them out of the list first so
  // that those calls find nothing left to update.
  std::vector<std::unique_ptr<Form>> owned = std::move(owned_);
  owned_.clear();
  while (!owned.empty()) owned.pop_back();
}

bool Application::owns(const Form& form) const {
  return std::any_of(owned_.begin(), owned_.end(), [&](const auto& owned) { return owned.get() == &form; });
}

Form* Application::findForm(std::string_view name) const {
  for (const auto& form : owned_) {
    // Forms waiting for release are skipped, so a name lookup never returns one that is about to
    // be freed.
    if (form->name() == name && std::find(released_.begin(), released_.end(), form.get()) == released_.end()) {
      return form.get();
    }
  }
  return nullptr;
}

void Application::activate(Form* form) {
  if (form == active_) return;
  Form* previous = active_;
  active_ = form;
  if (previous) previous->activationChanged(false);
  // The previous form's callback may call activate itself; if `active_` changed meanwhile, the
  // form is not told it became active.
  if (form && active_ == form) form->activationChanged(true);
}

void Application::formShown(Form& form) {
  if (std::find(open_.begin(), open_.end(), &form) == open_.end()) open_.push_back(&form);
}

void Application::formHidden(Form& form) { std::erase(open_, &form); }

void Application::scheduleRelease(Form& form) {
  if (std::find(released_.begin(), released_.end(), &form) == released_.end()) released_.push_back(&form);
}

void Application::processReleases() {
  std::vector<Form*> waiting;
  while (!released_.empty()) {
    Form* form = released_.front();
    released_.erase(released_.begin());
    if (form->isModal()) {  // its modal loop is still running: free it afterwards
      waiting.push_back(form);
      continue;
    }
    auto found = std::find_if(owned_.begin(), owned_.end(), [&](const auto& owned) { return owned.get() == form; });
    if (found == owned_.end()) continue;
    // Moving the form out of `owned_` before reset means `owned_` no longer lists it while it is
    // being destroyed.
    std::unique_ptr<Form> doomed = std::move(*found);
    owned_.erase(found);
    doomed.reset();
  }
  // Modal forms are put back only after the loop, so the loop ends and a later call retries them.
  released_ = std::move(waiting);
}

void Application::formDestroyed(Form& form) {
  std::erase(open_, &form);
  std::erase(released_, &form);
  if (active_ == &form) active_ = nullptr;
  if (hovered_ && &hovered_->owner() == &form) hovered_ = nullptr;
}

}  // namespace forms
