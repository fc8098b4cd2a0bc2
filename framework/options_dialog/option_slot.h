#pragma once
// What the options dialog keeps per option while and after it builds: the caption
// as read, the control kind, the label, control and unit label, the sheet, and the
// line the option stands on. Private to the dialog's sources.
#include <string>

#include "framework/options/option_controls.h"
#include "framework/options_dialog/caption_markup.h"
#include "framework/options_dialog/tdactopt.h"
#include "platform/forms/controls.h"

namespace framework {

struct TDActOpt::OptionSlot {
  CaptionMarkup markup;
  options::ControlKind kind = options::ControlKind::NumberField;
  forms::Label* label = nullptr;  // none for a vertical radio group
  forms::Control* control = nullptr;
  forms::Label* unitLabel = nullptr;
  forms::TabSheet* sheet = nullptr;          // the sheet the option stands on
  forms::TabSheet* activitySheet = nullptr;  // set for "*" options
  bool inlineOption = false;  // continues the line of the option before it
  bool rowMember = false;     // a later member of a row of side-by-side options
  int rowLast = -1;           // the last option of its row (side-by-side rows)
  bool visible = true;        // the host version shows it
  bool onFirstSheet = true;
  int lineTop = 0;            // top of the line it stands on (first pass)
  int labelWidth = 0;
  int labelHeight = 0;
  int listWidth = 0;          // lists: the width the first pass gave them
};

// The running values of the first pass, which the second pass continues from.
struct TDActOpt::FirstPassState {
  int y = 5;       // row cursor
  int m = 5;       // left margin (a list on option 0 moves it right)
  int x = 5;       // column of the next label
  int E = 140;     // label-column edge
  int E1 = 0;      // label-column edge of the first sheet
  int h = 19;      // control height
  int B = 0;       // bottom of the content
  int k = 100;     // column scale in percent (a vertical radio group widens the label column)
  int R = 0;       // right edge of the content (second pass)
  bool wideText = false;
  int rowRemaining = 0;   // members of the current row still to come, this one included
  int rowStart = -1;
  int rowLastOption = -1;
  bool lineOpen = false;  // the next option may continue the current line
  int lineTop = 5;
  int prevLabelBottom = -1;  // bottom of the previous label on the current sheet; -1: none
  forms::TabSheet* sheet = nullptr;
  bool firstSheet = true;

  // The framed run of options being laid out (separator lines above and below).
  struct Frame {
    int pair = -1;          // index into the dialog's separator pairs
    int remaining = 0;      // framed options still to come
    int rowTop = 0;
    int shown = 0;          // framed options the host version shows
    int lastPlacedTop = 0;  // placement-table top of the last shown framed option, 0: none
  };
  Frame frame;
  bool frameEnded = false;  // the run ended with the previous option
};

}  // namespace framework
