#pragma once
// The edit fields of the options dialog, under the class names its stored states
// know them by. A distance field keeps its value in EVPU and has a unit label to its
// right; showing it in the user's measurement unit (and cycling the unit from the
// label) is the unit-aware edit's job, which these fields leave room for: the dialog
// always reads and writes them through myText()/setMyText().
#include <string>

#include "platform/forms/controls.h"

namespace framework {

class TMyEdit : public forms::Edit {
 public:
  TMyEdit(forms::Form& owner, std::string name) : forms::Edit(owner, std::move(name), "TMyEdit") {}

  // 0: plain text or number; 1..6: a distance (1 = EVPU, the unit shown for now).
  int unit() const { return unit_; }
  void setUnit(int unit) { unit_ = unit; }
  // The value as the program stores it: a decimal number of EVPU for a distance, else the text.
  std::string myText() const { return text(); }
  void setMyText(const std::string& value) { setText(value); }
  // The label naming the unit, to the field's right; null without one.
  forms::Label* unitLabel() const { return unitLabel_; }
  void setUnitLabel(forms::Label* label) { unitLabel_ = label; }

 protected:
  TMyEdit(forms::Form& owner, std::string name, std::string className)
      : forms::Edit(owner, std::move(name), std::move(className)) {}

 private:
  int unit_ = 0;
  forms::Label* unitLabel_ = nullptr;
};

// A monospace edit without unit (font "Courier New").
class TCourierEdit : public TMyEdit {
 public:
  TCourierEdit(forms::Form& owner, std::string name) : TMyEdit(owner, std::move(name), "TCourierEdit") {
    forms::Font courier = font();
    courier.name = "Courier New";
    setFont(courier);
  }
};

// The name of a distance unit shown beside a distance field.
inline const char* unitName(int unit, int language) {
  static const char* const kNames[2][6] = {{"EVPUs", "inches", "cm", "pt", "picas", "spc"},
                                           {"EVPU", "Zoll", "cm", "Punkt", "Pica", "ZwiR."}};
  if (unit < 1 || unit > 6) unit = 1;
  return kNames[language == 1 ? 1 : 0][unit - 1];
}

}  // namespace framework
