#pragma once
// Harp pedaling: walks the notes of the selection in time order, keeps the seven
// pedals' positions, writes the pedal diagram at the passage's first measure and
// a pedal-change mark on every note that needs a pedal moved (or respells the
// note on the neighbouring letter instead).
#include <array>
#include <cstdint>
#include <functional>

#include "host/compat/record_access.h"
#include "host/fx/finale_host.h"
#include "host/records/layouts.h"
#include "textexpr/catalogue/expression_definitions.h"

namespace commands::harp {

struct HarpOptions {
  bool respell = false;
  bool addChanges = true;
  bool changesInPedalFont = false;
  bool addDiagram = true;
  bool diagramInPedalFont = false;
  int32_t fromMeasure = 0;  // 0: the selection's first measure
  bool toEnd = true;
  int32_t diagramSize = 12;
  int32_t changeSize = 14;
};

// The options of the command's block (respell, changes, their font, diagram, its
// font, from measure, to end, diagram size, change size); sizes held within 5..50.
HarpOptions harpOptionsFrom(const std::array<int32_t, 9>& values, const char* fromMeasureText);

struct HarpHost {
  host::FinaleHost& fx;
  host::compat::RecordAccess& records;
  int32_t versionYear;
};

struct HarpCallbacks {
  std::function<bool(int32_t measure)> progress;  // false: the user cancelled
  std::function<void()> doubleAccidental;         // shows "No double sharps or flats please!"
};

// True when the walk went to its end; false after Cancel or a double accidental
// (the measure being walked then stays as it was; earlier ones stay changed).
bool harpPedaling(const HarpHost& host, const std::array<uint8_t, records::region::kSize>& region,
                  const HarpOptions& options, textexpr::ExpressionDefinitions& definitions,
                  const HarpCallbacks& callbacks);

}  // namespace commands::harp
