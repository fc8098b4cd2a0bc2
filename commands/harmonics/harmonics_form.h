#pragma once
// Menu command 1: the modeless dialog `THarmonicsForm` ("NV Harmonics"). Go
// stores the controls, reads them into the engine's settings and runs the engine
// on the selection in one undo block "NV Harmonics"; the dialog stays open until
// "Close". "Parentheses..." opens the options of command 110 `Parentheses`,
// whose gap the added notes' parentheses follow.
#include <cstdint>
#include <functional>

#include "commands/harmonics/harmonics_engine.h"
#include "framework/msgbox.h"
#include "framework/nvform.h"
#include "platform/forms/controls.h"
#include "platform/forms/frame_controls.h"

namespace commands::harmonics {

inline constexpr int32_t kHarmonicsFormCode = 1;
inline constexpr const char* kHarmonicsUndoName = "NV Harmonics";

class THarmonicsForm : public framework::NVForm {
 public:
  static constexpr const char* kName = "HarmonicsForm";
  using Run = std::function<void(const HarmonicsSettings&)>;
  using OpenParentheses = std::function<void()>;

  THarmonicsForm(framework::FormContext& context, Run run, OpenParentheses openParentheses);

  // The controls as settings: a field that does not parse gives 79 for the
  // diamond characters, 60 for the percentage, 0 for the interval.
  HarmonicsSettings ReadSettings() const;

  forms::RadioGroup& WorkOn;
  forms::Edit& Interval;
  forms::UpDown& UpDown1;
  forms::CheckBox& OverWrite;
  forms::CheckBox& playback;
  forms::CheckBox& cbHarpHarmonics;
  forms::Label& DiamondLabel;
  forms::Edit& DiamondChar;
  forms::Label& BlackLabel;
  forms::Edit& BlackDiamond;
  forms::CheckBox& AddSound;
  forms::Edit& Percentage;
  forms::UpDown& UpDown2;
  forms::Label& PercentLabel;
  forms::CheckBox& Parenthesize;
  forms::Button& ParaBtn;
  forms::Button& HarmonicsGo;
  forms::Button& HarmCancel;
  forms::Button& BitBtn1;

  void FormShow();
  void AddSoundClick();
  void ParenthesizeClick();
  void HarmonicsGoClick();
  void BitBtn1Click();

 private:
  void setCaptions();
  Run run_;
  OpenParentheses openParentheses_;
};

// What Go does on the host: the selection (none: question 11 offers the whole
// document), the undo block, a mass edit over the measures (Cancel in its
// progress stops), the engine, the message when no chord matched, the redraw.
struct HarmonicsRunHost {
  host::FinaleHost& fx;
  framework::Messages& messages;
};
void runHarmonicsOnSelection(const HarmonicsRunHost& host, const HarmonicsSettings& settings);

// Shows the dialog modelessly (the open one when it is showing). Returns 1.
int32_t showHarmonicsForm(framework::FormContext& context, THarmonicsForm::Run run,
                          THarmonicsForm::OpenParentheses openParentheses);

}  // namespace commands::harmonics
