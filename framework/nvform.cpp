/*
 * Gives every dialog its shared window behaviour on top of forms::Form. A derived form's
 * constructor ends in designDone(), which takes the state text as the defaults and pulls the form
 * onto the screen. loadState() and saveState() move the state text to and from the settings store
 * under a name derived from the form's object name. Modeless forms collapse to their caption when
 * they lose focus and get their saved size back when activated, with collapse_ holding that size
 * in between. Menu characters and pointer movement are passed to controls, and exceptions raised
 * there are swallowed.
 */
#include "framework/nvform.h"

#include <cstdint>

#include "platform/forms/backend.h"
#include "platform/forms/letters.h"

namespace framework {

NVForm::NVForm(FormContext& context, std::string name) : forms::Form(context.app, std::move(name)), context_(context) {}

// The base keeps no custom values: customNumber(0) and customNumber(-1) return 0, so the state
// string holds no C or T entries unless a form overrides these.
int32_t NVForm::customNumber(int) { return 0; }
void NVForm::setCustomNumber(int, int32_t) {}
std::string NVForm::customText(int) { return {}; }
void NVForm::setCustomText(int, const std::string&) {}

void NVForm::designDone() {
  captureDefaults();
  // Using the form's own size as margins keeps all of it on the primary screen.
  keepOnScreen(width(), height());
}

void NVForm::captureDefaults() { defaultState_ = stateText(); }

void NVForm::restoreDefaults() { applyState(defaultState_, false, false, false); }

// For example, "Form_12A" with suffix "X" becomes "Form_12AX"; the underscore at 4 and the digits
// "12" after it are erased, giving "FormAX". Only the first underscore is looked at.
std::string NVForm::settingsValueName(std::string_view objectName, std::string_view suffix) {
  std::string name(objectName);
  name += suffix;
  const size_t underscore = name.find('_');
  if (underscore == std::string::npos) return name;
  size_t end = underscore + 1;
  while (end < name.size() && static_cast<unsigned char>(name[end]) <= '9') ++end;
  name.erase(underscore, end - underscore);
  return name;
}

void NVForm::loadState(bool restoreSize, std::string_view suffix) {
  if (!context_.settings) return;
  const auto stored = context_.settings->readText(kSettingsKey, settingsValueName(name(), suffix));
  // With nothing stored, the form stays as designed. A stored value is applied with fallBack, so a
  // bad entry restores the defaults.
  if (!stored) return;
  applyState(*stored, true, restoreSize, true);
}

void NVForm::saveState(std::string_view suffix) {
  if (!context_.settings) return;
  context_.settings->writeText(kSettingsKey, settingsValueName(name(), suffix), stateText());
}

void NVForm::keepOnScreen(int widthMargin, int heightMargin) {
  if (context_.allowSecondMonitor) return;
  const forms::ScreenInfo screen = app().backend().screen();
  // In 64 bits: a form placed far off screen must not overflow the sums.
  int64_t x = left();
  int64_t y = top();
  // For example, on a 1920-wide screen with a margin of 60, x 5000 becomes 1860. A form 400 wide
  // at x -1000 moves to -340, so 60 pixels of it stay visible.
  if (x > int64_t(screen.width) - widthMargin) x = int64_t(screen.width) - widthMargin;
  if (y > int64_t(screen.height) - heightMargin) y = int64_t(screen.height) - heightMargin;
  if (x + width() < widthMargin) x = int64_t(widthMargin) - width();
  if (y + height() < heightMargin) y = int64_t(heightMargin) - height();
  setBounds(int(x), int(y), width(), height());
}

bool NVForm::hostWindowVisible() const {
  return !context_.hostWindowVisible || context_.hostWindowVisible();
}

void NVForm::activationChanged(bool activating) {
  if (isModal()) {
    forms::Form::activationChanged(activating);
    return;
  }
  // A failure while the window system delivers an event must not escape into it.
  try {
    // With mode 0, deactivation does nothing. Activation always restores, because forced is true
    // then.
    if ((collapseMode_ != 0 || activating) && hostWindowVisible()) {
      collapseStep(activating, collapseMode_ == 1 || activating);
    }
    forms::Form::activationChanged(activating);
  } catch (...) {
  }
}

void NVForm::collapseStep(bool activating, bool forced) {
  // An unforced step (mode -1 while deactivating) follows the palette's collapse setting.
  if (!forced && !context_.palette.collapse) return;
  forms::Backend& backend = app().backend();
  if (activating) {
    if (collapse_.collapsed) {
      backend.clearTranslucent(*this);
      setBounds(left(), top(), collapse_.savedWidth, collapse_.savedHeight);
      collapse_.collapsed = false;
    }
    return;
  }
  if (!visible()) {  // the window is gone: nothing to restore later
    collapse_ = {};
    return;
  }
  if (collapse_.collapsed) return;
  collapse_ = {true, width(), height()};
  const forms::ScreenInfo screen = backend.screen();
  // The collapsed height is two frame heights plus the caption, which leaves only the title bar;
  // the width stays.
  setBounds(left(), top(), width(), 2 * screen.frameHeight + screen.captionHeight);
  backend.drawCaptionInactive(*this);
  if (backend.translucencyAvailable() && context_.palette.translucent) {
    backend.setTranslucent(*this, context_.palette.alpha());  // unavailable: stays opaque
  }
}

bool NVForm::menuChar(char c) {
  try {
    // The lower-case letter is tried first, then the upper-case one.
    return dialogChar(forms::lowerCase1252(c)) || dialogChar(forms::upperCase1252(c));
  } catch (...) {
    return false;
  }
}

void NVForm::pointerOver(forms::Control* control) {
  forms::Control* previous = app().hoveredControl();
  if (control == previous) return;
  app().setHoveredControl(control);
  try {
    // Only controls whose name is longer than one character get their enter and leave handlers
    // called. The hovered control is updated before the handlers run, so it stays current even
    // when a handler throws.
    if (previous && previous->name().size() > 1 && previous->onMouseLeave) previous->onMouseLeave(*previous);
    if (control && control->name().size() > 1 && control->onMouseEnter) control->onMouseEnter(*control);
  } catch (...) {
  }
}

}  // namespace framework
