/*
 * Walks a staff's measures and layers entry by entry within the run's region. Along the way it can
 * convert articulation dynamics in the entry records and, on hosts with note expressions, load
 * each flagged entry's expressions, set their reference heights and metrics, and classify them
 * into the list. A HorizontalPull for each entry moves short dynamics to the set offset and shifts
 * nearby expressions after the entry's last one. A frame is saved only when a conversion changed
 * it.
 */
#include "commands/align/note_expressions.h"

#include <cstdlib>
#include <optional>
#include <vector>

#include "commands/align/articulation_dynamics.h"
#include "commands/align/classifier.h"
#include "commands/align/entry_frame.h"
#include "commands/align/staff_expression.h"

namespace commands::align {

namespace {

namespace ex = records::exentry;
namespace em = records::entry_metrics;

constexpr int32_t kNonlinearKeys = 16384;  // key numbers from here on are nonlinear keys
constexpr size_t kShortDynamicLength = 4;  // characters
// How close another expression of the entry must be to the pulled dynamic to move with it (EVPU).
constexpr int32_t kNearbyVertical = 20;
constexpr int32_t kNearbyHorizontal = 80;
constexpr int32_t kUpdateAllPages = 1;

bool metricsUsable(AlignRun& run, int32_t entryNumber, int32_t staff, int32_t measure,
                   TStaffExpression::Metrics& metrics) {
  // The array is cleared before each call, so the second try starts from zeros rather than from
  // the first try's values.
  metrics.fill(0);
  if (!run.host.fx.GetEntryMetrics(entryNumber, staff, measure, metrics.data(), uint32_t(metrics.size())))
    return false;
  // A note count above the layout maximum is treated like a failed call.
  return em::noteCount.get(metrics.data()) <= em::kMaxNotes;
}

// The entry's metrics; the layout is brought up to date once per run before a
// second try. Nothing (after one message per run) when the host cannot measure it.
std::optional<TStaffExpression::Metrics> entryMetrics(AlignRun& run, int32_t entryNumber, int32_t staff,
                                                      int32_t measure) {
  TStaffExpression::Metrics metrics{};
  if (metricsUsable(run, entryNumber, staff, measure, metrics)) return metrics;
  // The layout update runs at most once per run; later entries that still fail get only the second
  // try.
  if (!run.notices.layoutUpdated) {
    run.notices.layoutUpdated = true;
    run.host.fx.UpdateLayout(kUpdateAllPages, 0);
  }
  if (metricsUsable(run, entryNumber, staff, measure, metrics)) return metrics;
  run.warnOnce(run.notices.missingMetrics, messages::kNoMetrics, measure);
  return std::nullopt;
}

// A short dynamic is pulled to the set horizontal offset; the entry's other
// expressions near it follow by the same amount.
class HorizontalPull {
 public:
  explicit HorizontalPull(AlignRun& run) : run_(run), options_(run.options) {}

  void take(TStaffExpression& expression) {
    if (!options_.alignShortDynamicsHorizontally) return;
    const int32_t old = expression.horizontalOffset();
    // Example: with a set offset of 0 and a maximum distance of 24, a dynamic at -20 is pulled to
    // 0. One at -30 is left in place and, when nearby adjustment is on, kept as a possible
    // follower.
    if (isShortDynamic(expression) && std::abs(old - options_.horizontalOffset) <= options_.maxHorizontalDistance) {
      expression.setHorizontalOffset(options_.horizontalOffset);
      if (expression.save()) ++run_.result.expressionsMovedHorizontally;
      // Only the first pulled dynamic of the entry sets the shift and the reference point. Later
      // pulls leave them as they are, so each neighbour is moved at most once.
      if (!shifted_) {
        shifted_ = true;
        shift_ = options_.horizontalOffset - old;
        vertical_ = expression.verticalOffset();
        horizontal_ = old;
      }
    } else if (options_.adjustNearbyExpressions) {
      others_.push_back(&expression);
    }
  }

  // After the last expression of the entry.
  void finish() {
    if (!shifted_ || !options_.adjustNearbyExpressions) return;
    for (TStaffExpression* other : others_) {
      // Both distances are measured from the first pulled dynamic's vertical offset and its
      // horizontal offset before the pull; a distance equal to the limit already excludes the
      // expression.
      if (std::abs(other->verticalOffset() - vertical_) >= kNearbyVertical) continue;
      if (std::abs(other->horizontalOffset() - horizontal_) >= kNearbyHorizontal) continue;
      other->setHorizontalOffset(other->horizontalOffset() + shift_);
      if (other->save()) ++run_.result.expressionsMovedHorizontally;
    }
  }

 private:
  bool isShortDynamic(const TStaffExpression& expression) {
    if (!expression.isTextExpression()) return false;
    const textexpr::ExpressionDefinition definition = run_.definitions.definition(expression.catalogueNumber());
    return definition.text.size() <= kShortDynamicLength && definition.isDynamic;
  }

  AlignRun& run_;
  const AlignOptions& options_;
  bool shifted_ = false;
  int32_t shift_ = 0;
  int32_t vertical_ = 0;
  int32_t horizontal_ = 0;
  std::vector<TStaffExpression*> others_;
};

void collectEntryExpressions(AlignRun& run, const StaffInfo& staff, const uint8_t* entry, int32_t measure,
                             int32_t key, int32_t measureDuration, TExpressions& list) {
  if (staff.hidden) {
    // A hidden staff is not laid out, so its expressions cannot be measured.
    run.warnOnce(run.notices.hiddenStaff, messages::kHiddenStaff);
    return;
  }
  const int32_t entryNumber = ex::number.get(entry);
  HorizontalPull pull(run);
  for (int32_t index = 0;; ++index) {
    std::unique_ptr<TStaffExpression> expression = TStaffExpression::load(run.host, entryNumber, index);
    if (!expression) break;
    expression->staff = staff.staff;
    expression->measure = measure;
    expression->horizontalPosition = ex::position.get(entry);
    // The height the offsets count from depends on whether this expression measures from the
    // entry's lowest note, so it is computed for each expression rather than once per entry.
    expression->referenceHeight =
        entryReferenceHeight(entry, expression->measuredFromLowestNote(), key, staff);
    if (run.forms.entryMetrics) {
      const auto metrics = entryMetrics(run, entryNumber, staff.staff, measure);
      // An expression whose entry cannot be measured is skipped, not added, and the loop goes on
      // with the next index.
      if (!metrics) continue;
      expression->setEntryMetrics(*metrics);
    }
    // Only a non-null result of classify is offered to the pull; a null result means the object
    // was not taken into the list.
    TStaffExpression* taken = static_cast<TStaffExpression*>(
        classify(std::move(expression), list, run.options, run.definitions, measureDuration));
    if (taken) pull.take(*taken);
  }
  pull.finish();
}

}  // namespace

void collectNoteExpressions(AlignRun& run, const StaffInfo& staff, int32_t firstMeasure, int32_t lastMeasure,
                            TExpressions& list) {
  const bool collect = run.forms.noteExpressions;
  const bool convert = run.options.convertArticulationDynamics;
  if (!collect && !convert) return;
  for (int32_t measure = firstMeasure; measure <= lastMeasure; ++measure) {
    if (staff.percussionNotation) {
      run.warnOnce(run.notices.percussionStaff, messages::kPercussionStaff);
      continue;
    }
    const int32_t key = run.host.fx.GetKeySig(staff.staff, measure);
    // A nonlinear key ends collection for the whole staff at this measure; earlier measures keep
    // their conversions and collected expressions.
    if (key >= kNonlinearKeys) {
      run.messages.showNumbered(messages::kNonlinearKey);
      return;
    }
    const int32_t duration = run.host.fx.GetMeasureDuration(measure);
    for (int layer = 1; layer <= kLayers; ++layer) {
      EntryFrame frame(run.host.fx, staff.staff, measure, layer);
      bool changed = false;
      for (int32_t i = 0; i < frame.count(); ++i) {
        uint8_t* entry = frame.entry(i);
        if (!run.region.contains(measure, ex::position.get(entry))) continue;
        if (convert) {
          const int32_t converted = convertArticulationDynamics(run, entry, staff.staff, measure);
          run.result.articulationsConverted += converted;
          changed = changed || converted > 0;
        }
        if (collect && (ex::flags.get(entry) & ex::kHasExpressions))
          collectEntryExpressions(run, staff, entry, measure, key, duration, list);
      }
      // Collected expressions are written through their own save calls, so the frame itself needs
      // saving only when conversion edited its entry records.
      if (changed) frame.save();
    }
  }
}

}  // namespace commands::align
