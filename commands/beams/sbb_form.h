#pragma once
// Menu command 2: the beam breaker's own dialog. Its Go button reads every
// control into the beam breaker's settings, remembers the controls through the
// form base and runs the beam breaker on the current selection, in one undo
// block. Three tab sheets: primary beams, secondary beams, rests.
#include <array>
#include <cstdint>
#include <functional>

#include "commands/beams/beam_breaker.h"
#include "framework/msgbox.h"
#include "framework/nvform.h"
#include "host/fx/finale_host.h"
#include "platform/forms/controls.h"
#include "platform/forms/frame_controls.h"

namespace commands::beams {

inline constexpr int32_t kBeamBreakerFormCode = 2;
inline constexpr const char* kBeamBreakerUndoName = "NV Beam Breaker";

class TSBBForm : public framework::NVForm {
 public:
  static constexpr const char* kName = "SBBForm";
  // Runs the beam breaker with the settings the controls hold.
  using Run = std::function<void(const ::beams::BeamBreakerSettings&)>;

  TSBBForm(framework::FormContext& context, Run run);

  // The settings the controls hold: a number field that does not parse takes its
  // default (2 parts, a beat of 1024, a limit of 512); a tuplet number outside
  // 1..32 leaves that pattern off.
  ::beams::BeamBreakerSettings ReadSettings() const;

  forms::PageControl& PageControl1;
  forms::TabSheet& TabPrimary;
  forms::TabSheet& TabSecondary;
  forms::TabSheet& TabRests;
  // primary beams
  forms::CheckBox& BreakPrimary;
  forms::Label& LabelBeat;
  forms::Edit& PrimaryBeat;
  forms::Label& LabelEDUs;
  forms::CheckBox& BPonlywhen;
  forms::Edit& BPonlywhenEDUs;
  forms::CheckBox& OrStrangeRests;
  forms::CheckBox& BreakWhole;
  forms::CheckBox& PrimaryIfWrongDirection;
  // secondary beams
  forms::CheckBox& Secondary;
  forms::GroupBox& GroupParts;
  forms::CheckBox& break_4;
  forms::Edit& in_4;
  forms::CheckBox& break_8;
  forms::Edit& in_8;
  forms::CheckBox& CheckBox1;
  forms::Edit& in_16;
  forms::CheckBox& CheckBox2;
  forms::Edit& in_32;
  std::array<forms::Label*, 4> partsLabels;
  forms::GroupBox& GroupBreak;
  forms::CheckBox& break4;
  forms::CheckBox& BreakAll;
  forms::CheckBox& checkGO1;
  forms::Edit& breakGO1;
  std::array<forms::Edit*, 5> into1;
  forms::CheckBox& checkGO2;
  forms::Edit& breakGO2;
  std::array<forms::Edit*, 5> into2;
  forms::CheckBox& OverWrite;
  // rests
  forms::CheckBox& SimpleBreakAllRests;
  forms::CheckBox& ForBeamedRests;
  forms::CheckBox& Simplify;
  forms::CheckBox& BreakMore;
  forms::CheckBox& BreakAllRests;
  forms::CheckBox& BeamRestsToEighths;
  // buttons
  forms::Button& SBBGoBtn;
  forms::Button& DefaultsBtn;
  forms::Button& CancelBtn;

  void SBBGoBtnClick();
  void DefaultsBtnClick();
  void BreakPrimaryClick();
  void SecondaryClick();
  void ForBeamedRestsClick();
  void FormShow();

 private:
  void setCaptions();
  void updateTabImages();

  Run run_;
};

// Menu command 2: shows the dialog modally. Go reads the selection afresh (none:
// the region message), opens the undo block "NV Beam Breaker" and runs the beam
// breaker. Returns 1 when it ran, else 0.
// `versionYear`: the host's release year (from 2000 on hidden layers are left alone).
int32_t runBeamBreakerForm(framework::FormContext& context, framework::Messages& messages, host::FinaleHost& finale,
                           int versionYear);

}  // namespace commands::beams
