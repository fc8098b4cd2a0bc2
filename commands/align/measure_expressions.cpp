/*
 * Finds and collects the measure expressions that show on one staff. A measure's flag word is
 * checked first, so a measure without expressions costs one record load. Otherwise its expression
 * records are read by index until the host has none, and each is filtered by the run's region and
 * by whether it shows on the staff. Collected expressions are classified into the caller's list.
 */
#include "commands/align/measure_expressions.h"

#include <array>

#include "commands/align/classifier.h"
#include "commands/align/record_io.h"
#include "commands/align/score_expression.h"
#include "host/records/layouts.h"

namespace commands::align {

namespace me = records::measure_expression;

bool measureCarriesExpressions(AlignHost host, int32_t measure) {
  namespace m = records::measure;
  std::array<uint8_t, m::kOlderSize> bytes{};
  if (!loadRecord(host.records, m::kTag, measure, 0, bytes)) return false;
  return (m::flags.get(bytes.data()) & m::kHasMeasureExpressions) != 0;
}

bool measureShowsExpressionOn(AlignRun& run, int32_t measure, int32_t staff) {
  if (!measureCarriesExpressions(run.host, measure)) return false;
  // Indices are probed in order from 0, and the first missing record ends the scan, so records
  // after a gap in the indices are never seen.
  for (int32_t index = 0;; ++index) {
    const auto record = TScoreExpression::loadRecord(run.host, run.forms, measure, index);
    if (!record) return false;
    if (showsOnStaff(run.host, run.forms, *record, measure, index, staff, run.scoreStaves)) return true;
  }
}

void collectMeasureExpressions(AlignRun& run, int32_t staff, int32_t firstMeasure, int32_t lastMeasure,
                               TExpressions& list) {
  for (int32_t measure = firstMeasure; measure <= lastMeasure; ++measure) {
    if (!measureCarriesExpressions(run.host, measure)) continue;
    const int32_t duration = run.host.fx.GetMeasureDuration(measure);
    const int32_t systemOffset = run.systems ? run.systems->staffOffset(staff, measure) : 0;
    for (int32_t index = 0;; ++index) {
      const auto record = TScoreExpression::loadRecord(run.host, run.forms, measure, index);
      if (!record) break;
      if (!run.region.contains(measure, me::position.get(record->data()))) continue;
      if (!showsOnStaff(run.host, run.forms, *record, measure, index, staff, run.scoreStaves)) continue;
      std::optional<std::pair<int32_t, TScoreExpression::Position>> position;
      // Staff-specific positioning exists only in the older form; from 2009 on no lookup is made
      // and the expression starts with none.
      if (!run.forms.singleStaffExpressions) position = TScoreExpression::findPosition(run.host, measure, index, staff);
      auto expression = std::make_unique<TScoreExpression>(run.host, run.forms, measure, index, staff, *record, position);
      expression->referenceHeight = systemOffset;
      classify(std::move(expression), list, run.options, run.definitions, duration);
    }
  }
}

}  // namespace commands::align
