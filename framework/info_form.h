#pragma once
// The information window: a modeless window with a bold title and a read-only text,
// for longer results. One at a time; it is created when first needed and freed when
// the user closes it, so the next use creates a new one.
#include <string>

#include "framework/nvform.h"
#include "platform/forms/controls.h"

namespace framework {

class TFInfoForm : public NVForm {
 public:
  static constexpr const char* kName = "FInfoForm";

  explicit TFInfoForm(FormContext& context);

  // Shows the information window (the open one, else a new one) with that title and text.
  static TFInfoForm& showInfo(FormContext& context, const std::string& title, const std::string& text);
  // The open information window, if any.
  static TFInfoForm* current(FormContext& context);

  forms::Label& lbTitle;
  forms::Memo& Memo1;
  forms::Button& btOK;

 private:
  void FormShow();
  void btOKClick();
};

}  // namespace framework
