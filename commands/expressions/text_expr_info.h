#pragma once
// The browser's help window: a read-only memo explaining keys and clicks, and a
// Close button. It stays on top, opens in the screen centre and grows in 5-pixel
// steps until the memo and the button fit (never beyond the screen).
#include "framework/nvform.h"
#include "platform/forms/controls.h"

namespace commands::expressions {

class TTextExprInfo : public framework::NVForm {
 public:
  static constexpr const char* kName = "TextExprInfo";
  explicit TTextExprInfo(framework::FormContext& context);

  bool stayOnTop() const { return true; }

  forms::Memo& Memo1;
  forms::Button& Knew;

 private:
  void growToFit();
};

}  // namespace commands::expressions
