#pragma once
// The form model on screen: every form becomes a real window with a child window
// per visible control, laid out at the model's positions in the model's fonts.
// What the user does in the window is done to the model (a click clicks the
// control, typing types into the edit), and the window follows the model after
// each action, so the results are those of the headless forms. The window's
// close box closes the form as the model's close() does.
//
// A modal form's window lives for one modal loop. A modeless form's window is
// made the first time the form is shown, hidden while the form is hidden and
// destroyed with the form, also when the form goes from inside one of its own
// event handlers. Forms released meanwhile are freed once no handler of a form
// window runs any more. A failure inside a modeless form's window (a handler
// that throws, a window that cannot be made) is reported once per form through
// the failure report; its later failures stay silent.
#include <map>
#include <memory>
#include <string_view>

#include "platform/forms/backend.h"
#include "win32/win32_platform.h"

namespace win32 {

struct FormWindow;

class Win32FormsBackend : public forms::Backend {
 public:
  // The window class name of every form window (scripts and tests find dialogs by it).
  static constexpr const char* kWindowClass = "NoctavoForm";

  explicit Win32FormsBackend(FailureReport report = {});
  ~Win32FormsBackend() override;
  Win32FormsBackend(const Win32FormsBackend&) = delete;
  Win32FormsBackend& operator=(const Win32FormsBackend&) = delete;

  forms::ScreenInfo screen() override;
  forms::TextSize textExtent(const forms::Font& font, std::string_view text) override;
  // Throws std::runtime_error when the window cannot be made or the program quits meanwhile.
  void runModal(forms::Form& form, int attempt) override;
  void formShown(forms::Form& form) override;
  void formHidden(forms::Form& form) override;
  void formDestroyed(forms::Form& form) override;
  // Translucency of collapsed palettes is not offered: the palette stays opaque.
  bool translucencyAvailable() override { return false; }
  bool setTranslucent(forms::Form&, int) override { return false; }
  void clearTranslucent(forms::Form&) override {}
  void drawCaptionInactive(forms::Form&) override {}

  // The window of a modeless form, null while it has none.
  void* windowOf(const forms::Form& form) const;

 private:
  FailureReport report_;
  std::map<const forms::Form*, std::shared_ptr<FormWindow>> modeless_;
};

}  // namespace win32
