#pragma once
// The options of command 129 `AlignDynamics` as named fields, one per entry of the
// command's option block; each field is named after its caption.
#include <cstdint>
#include <string>

#include "framework/options/option_types.h"

namespace commands::align {

// "Align[to nearest element,to farthest element,to average distance,set to value on the right]"
enum class AlignMode : int32_t { ToNearest = 0, ToFarthest = 1, ToAverage = 2, ToValue = 3 };

struct AlignOptions {
  bool textExpressions = true;            // 0 "Text expressions?"
  bool hairpins = true;                   // 1 "Hairpins?"
  bool customSmartShapes = false;         // 2 "Custom Smart Shapes?"
  bool shapeExpressions = true;           // 3 "Shape expressions?"
  int32_t moveVertically = 0;             // 4 "Move vertically:" (EVPU, added to every target)
  AlignMode align = AlignMode::ToAverage; // 5 "Align[...]"
  bool alignBelow = true;                 // 6 "Align what's below the staff:"
  bool alignAbove = false;                // 7 "Align what's above the staff:"
  bool alignSeparately = true;            // 8 "Align above/below separately:"
  bool onlyDynamicTextExpressions = true; // 9 "Align only 'dynamical' text expressions:"
  bool adjustOtherExpressions = true;     // 10 "Adjust other expressions appropriately?"
  bool considerHairpins = true;           // 11 "For positioning, consider hairpins?"
  bool considerNoteAttached = true;       // 12 "Consider note-attached expressions?"
  bool considerMeasureAttached = false;   // 13 "Consider measure-attached expressions?"
  bool considerMeasureAttachedIfNoNoteAttached = true;  // 14 "Consider them if there are no note-attached ones:"
  bool avoidCollisions = true;            // 15 "Avoid collisions with staff lines?"
  bool alignEachSystem = false;           // 16 "Align each system independently?"
  int32_t restartAfterMeasures = 4;       // 17 "Restart alignment after how many measures w/o dynamics:"
  std::string additionalMusicFonts;       // 18 "Additional music fonts to align (separate with comma)"
  int32_t verticalHairpinAdjustment = 0;  // 19 "Vertical hairpin adjustment:" (EVPU)
  bool convertArticulationDynamics = false;  // 20 "Convert articulation dynamics to text expressions:"
  bool straightenSmartShapesOnly = false;    // 21 "Straighten smart shapes only (do not align anything):"
  bool alignShortDynamicsHorizontally = false;  // 22 "Align short note-attached dynamic markings with their note?"
  int32_t horizontalOffset = -14;         // 23 "Horizontal offset:" (EVPU)
  int32_t maxHorizontalDistance = 70;     // 24 "Don't move horizontally if farther than:" (EVPU)
  bool adjustNearbyExpressions = true;    // 25 "Adjust other nearby expressions appropriately:"
};

// The options of one run from its 30 option values. Stored values come from the
// registry and may be out of range: numbers are brought into their option's range
// and an unknown alignment choice becomes the option's default.
AlignOptions alignOptionsFrom(const options::OptionValues& values);

}  // namespace commands::align
