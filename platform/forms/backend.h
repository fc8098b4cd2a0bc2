#pragma once
// What the form model needs from the window system it runs on: the screen, text
// measurement, the user's side of modal loops and a few window effects. The Win32
// backend puts forms on screen; the replacement host's backend plays a scripted user.
#include <string_view>

#include "platform/forms/types.h"

namespace forms {

class Form;

class Backend {
 public:
  virtual ~Backend() = default;

  virtual ScreenInfo screen() = 0;
  // Size of one line of text in that font.
  virtual TextSize textExtent(const Font& font, std::string_view text) = 0;

  // The user's side of a modal loop: returns once form.modalResult() is not mrNone.
  // `attempt` is 0 on the first call of a showing and counts up each time the form
  // refused to close and the loop went on. May throw std::runtime_error when no user
  // action can end the loop.
  virtual void runModal(Form& form, int attempt) = 0;
  // A modeless form was shown or hidden.
  virtual void formShown(Form& form) = 0;
  virtual void formHidden(Form& form) = 0;
  // A form is being destroyed: the backend forgets what it kept about it.
  virtual void formDestroyed(Form& form) = 0;

  // Window effects of a collapsed palette.
  // Whether windows can be made translucent (an NT-family system above major version 4).
  virtual bool translucencyAvailable() = 0;
  // Makes the window translucent with alpha 0..255; false when the function is unavailable.
  virtual bool setTranslucent(Form& form, int alpha) = 0;
  virtual void clearTranslucent(Form& form) = 0;
  // Draws the window's caption as inactive while it keeps the focus.
  virtual void drawCaptionInactive(Form& form) = 0;
};

}  // namespace forms
