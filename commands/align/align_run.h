#pragma once
// What every step of one align run shares: the host, the record forms of its
// version, the options, the catalogue, the messages, the selection, and the
// warnings already shown.
#include <cstdint>
#include <vector>

#include "commands/align/align_messages.h"
#include "commands/align/align_options.h"
#include "textexpr/catalogue/expression_definitions.h"
#include "commands/align/record_forms.h"
#include "commands/align/region_bounds.h"
#include "host/compat/record_access.h"
#include "host/fx/finale_host.h"

namespace commands::align {

// The plug-in's access to the document for one run.
struct AlignHost {
  host::FinaleHost& fx;
  host::compat::RecordAccess& records;
  int32_t versionYear = 0;  // Finale's release year (1998 for host version 0x04000000, ...)
};

// Staff systems as far as aligning needs them. Optional: without it each passage
// may span systems and measure expressions are measured from the staff's top line.
class StaffSystemLayout {
 public:
  virtual ~StaffSystemLayout() = default;
  // The last measure of the staff system that holds the measure.
  virtual int32_t lastMeasureOfSystem(int32_t measure) = 0;
  // EVPU from the staff's top line to where measure expressions of that staff are
  // measured from, in the system that holds the measure.
  virtual int32_t staffOffset(int32_t staff, int32_t measure) = 0;
};

// What a run changed.
struct AlignResult {
  bool success = false;                    // false: too old a host, or cancelled
  int32_t smartShapesAligned = 0;          // smart shapes written
  int32_t expressionsAligned = 0;          // aligned expressions written
  int32_t followersMoved = 0;              // followers written
  int32_t articulationsConverted = 0;      // articulations that became text expressions
  int32_t expressionsMovedHorizontally = 0;
  bool cancelled = false;
};

// Warnings shown at most once per run.
struct RunNotices {
  bool percussionMap = false;
  bool percussionStaff = false;
  bool hiddenStaff = false;
  bool missingMetrics = false;
  bool layoutUpdated = false;
};

struct AlignRun {
  AlignRun(AlignHost host, const AlignOptions& options, textexpr::ExpressionDefinitions& definitions,
           AlignMessages& messages, const RegionBounds& region)
      : host(host), forms(host.versionYear), options(options), definitions(definitions), messages(messages),
        region(region) {}

  // Shows a warning unless it was shown before in this run.
  void warnOnce(bool& shown, const Bilingual& text, int32_t number = 0) {
    if (shown) return;
    shown = true;
    messages.show(text, number);
  }

  AlignHost host;
  RecordForms forms;
  AlignOptions options;  // with "align above/below separately" settled
  textexpr::ExpressionDefinitions& definitions;
  AlignMessages& messages;
  RegionBounds region;
  std::vector<int32_t> scoreStaves;        // staff ids in score order
  StaffSystemLayout* systems = nullptr;
  RunNotices notices;
  AlignResult result;
};

}  // namespace commands::align
