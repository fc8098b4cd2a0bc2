#pragma once
// The form model on screen: every modal form becomes a real window with a
// child window per visible control, laid out at the model's positions in the
// model's fonts. What the user does in the window is done to the model (a click
// clicks the control, typing types into the edit), and the window follows the
// model after each action, so the results are those of the headless forms.
// The window's close box closes the form as the model's close() does.
#include <exception>
#include <string_view>

#include "platform/forms/backend.h"

namespace win32 {

class Win32FormsBackend : public forms::Backend {
 public:
  // The window class name of every form window (scripts and tests find dialogs by it).
  static constexpr const char* kWindowClass = "NoctavoForm";

  forms::ScreenInfo screen() override;
  forms::TextSize textExtent(const forms::Font& font, std::string_view text) override;
  // Throws std::runtime_error when the window cannot be made or the program quits meanwhile.
  void runModal(forms::Form& form, int attempt) override;
  // Modeless forms are not drawn by this backend: the model keeps their state.
  void formShown(forms::Form&) override {}
  void formHidden(forms::Form&) override {}
  void formDestroyed(forms::Form&) override {}
  // Translucency needs a window; a modeless form has none here.
  bool translucencyAvailable() override { return false; }
  bool setTranslucent(forms::Form&, int) override { return false; }
  void clearTranslucent(forms::Form&) override {}
  void drawCaptionInactive(forms::Form&) override {}
};

}  // namespace win32
