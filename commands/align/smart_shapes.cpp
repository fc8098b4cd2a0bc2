/*
 * Wraps smart-shape records so the alignment code can read and move them, loads the ones that
 * overlap a measure range, and picks the ones that take part for one staff. Each TSmartShape keeps
 * two copies of its record. setVerticalOffset and straighten edit record_, while stored_ mirrors
 * what the document holds, and save writes only when the two differ. TSmartShapes::load walks the
 * host's records in key order and keeps the overlapping shapes. collectSmartShapes then resets
 * every loaded shape to a non-moving follower, filters the shapes with shapeIsCandidate, sets
 * their reference heights and sides, and adds the chosen ones to the expression list.
 */
#include "commands/align/smart_shapes.h"

#include <algorithm>
#include <climits>
#include <tuple>

#include "commands/align/entry_frame.h"
#include "commands/align/record_io.h"

namespace commands::align {

namespace ss = records::smart_shape;

// Fills the inherited staff, measure and horizontalPosition from the record's start, so generic
// expression code places the shape where it begins. stored_ starts equal to record_, so save does
// nothing until an edit.
TSmartShape::TSmartShape(AlignHost host, const RecordForms& forms, int32_t number, const Record& record)
    : host_(host), forms_(forms), number_(number), record_(record), stored_(record) {
  staff = shapeStaff();
  measure = startMeasure();
  horizontalPosition = startPosition();
}

int16_t TSmartShape::type() const { return ss::type.get(record_.data()); }
bool TSmartShape::noteAttached() const { return (ss::flags.get(record_.data()) & ss::kNoteAttached) != 0; }
int32_t TSmartShape::shapeStaff() const { return ss::staff.get(record_.data()); }
int32_t TSmartShape::startMeasure() const { return ss::start.measure.get(record_.data()); }
int32_t TSmartShape::startPosition() const { return ss::start.position.get(record_.data()); }
int32_t TSmartShape::startEntry() const { return ss::start.entry.get(record_.data()); }
uint16_t TSmartShape::startNoteId() const { return ss::start.noteId.get(record_.data()); }
int32_t TSmartShape::endMeasure() const { return ss::end.measure.get(record_.data()); }
int32_t TSmartShape::endPosition() const { return ss::end.position.get(record_.data()); }
int32_t TSmartShape::endOffset() const { return ss::end.verticalOffset.get(record_.data()); }
int32_t TSmartShape::verticalOffset() const { return ss::start.verticalOffset.get(record_.data()); }

void TSmartShape::setVerticalOffset(int32_t offset) {
  // The shift is taken before the start is overwritten, because verticalOffset() reads the start
  // field. For example, with start 10, end 30 and a new offset of 40, the shift is 30 and the end
  // becomes 60, which keeps the slope.
  const int32_t shift = offset - verticalOffset();
  ss::start.verticalOffset.set(record_.data(), toInt16(offset));
  ss::end.verticalOffset.set(record_.data(), toInt16(int64_t(endOffset()) + shift));
}

void TSmartShape::straighten(AlignMode mode) {
  const int32_t start = verticalOffset();
  const int32_t end = endOffset();
  int32_t level = start;
  switch (mode) {
    // Above the staff the lower offset is nearer to it; below the staff the higher one is. For a
    // shape above the staff with start 10 and end 30, ToNearest gives 10, ToFarthest gives 30 and
    // ToAverage gives 20.
    case AlignMode::ToNearest: level = above ? std::min(start, end) : std::max(start, end); break;
    case AlignMode::ToFarthest: level = above ? std::max(start, end) : std::min(start, end); break;
    // Summed in 64 bits so two large offsets cannot overflow. The division truncates toward zero:
    // start -3 and end 0 give -1.
    case AlignMode::ToAverage: level = int32_t((int64_t(start) + end) / 2); break;
    // The level stays at the start's offset, so only the end moves.
    case AlignMode::ToValue: break;
  }
  ss::start.verticalOffset.set(record_.data(), toInt16(level));
  ss::end.verticalOffset.set(record_.data(), toInt16(level));
}

bool TSmartShape::save() {
  // Returns false both when nothing changed and when the write fails. stored_ is updated only
  // after a successful write, so a failed write leaves the shape still counted as changed.
  if (record_ == stored_) return false;
  if (!saveRecord(host_.records, forms_.smartShapeTag, number_, 0, record_, forms_.smartShapeSize)) return false;
  stored_ = record_;
  return true;
}

void TSmartShapes::load(AlignHost host, const RecordForms& forms, int32_t firstMeasure, int32_t lastMeasure) {
  shapes_.clear();
  // All three keys start at the lowest value, so the first NextEData call is asked for the first
  // record of the tag.
  int32_t key1 = INT32_MIN, key2 = INT32_MIN, inci = INT32_MIN;
  while (true) {
    const auto before = std::make_tuple(key1, key2, inci);
    // The loop relies on NextEData writing the next record's keys into key1, key2 and inci.
    if (!host.fx.NextEData(forms.smartShapeTag, &key1, &key2, &inci)) break;
    // A host that does not move on would keep this loop going forever.
    if (std::make_tuple(key1, key2, inci) <= before) break;
    TSmartShape::Record record{};
    // A record that fails to load is skipped, but the walk continues from its keys.
    if (!loadRecord(host.records, forms.smartShapeTag, key1, key2, record, forms.smartShapeSize)) continue;
    // key1 is kept as the shape's number, and save writes back under it.
    auto shape = std::make_unique<TSmartShape>(host, forms, key1, record);
    // Overlap test: the shape starts at or before lastMeasure and ends at or after firstMeasure. A
    // shape over measures 3..5 is kept for the range 5..8.
    if (shape->startMeasure() <= lastMeasure && shape->endMeasure() >= firstMeasure) shapes_.push_back(std::move(shape));
  }
}

namespace {

// Only crescendos, decrescendos and the two custom-line types can be chosen, each by its own
// option. Every other type is rejected.
bool typeChosen(const AlignOptions& options, int16_t type) {
  if (type == ss::kCrescendo || type == ss::kDecrescendo) return options.hairpins;
  if (type == ss::kCustomLine || type == ss::kCustomLine2) return options.customSmartShapes;
  return false;
}

}  // namespace

bool shapeIsCandidate(const AlignRun& run, const TSmartShape& shape, int32_t staff, int32_t firstMeasure,
                      int32_t lastMeasure) {
  if (!typeChosen(run.options, shape.type()) || shape.shapeStaff() != staff) return false;
  // Checked again here because the loaded list may cover a wider measure range than this passage.
  if (shape.startMeasure() > lastMeasure || shape.endMeasure() < firstMeasure) return false;
  const bool startIn = run.region.contains(shape.startMeasure(), shape.startPosition());
  // A note-attached shape counts only when its start is in the region, since its height is taken
  // from its start note.
  if (shape.noteAttached()) return startIn;
  return startIn || run.region.contains(shape.endMeasure(), shape.endPosition());
}

void collectSmartShapes(AlignRun& run, const TSmartShapes& shapes, const StaffInfo& staff, int32_t firstMeasure,
                        int32_t lastMeasure, TExpressions& list) {
  // Computed once per staff. On a normal staff (T = 0) with no adjustment it is -12.
  const int32_t hairpinHeight = hairpinReferenceHeight(staff.topLineStep, run.options.verticalHairpinAdjustment);
  for (const auto& owned : shapes.shapes()) {
    TSmartShape& shape = *owned;
    // Reset before any filtering, so a shape chosen for an earlier staff or passage does not keep
    // its old role or movement when it is rejected here.
    shape.follower = true;
    shape.movement = 0;
    if (!shapeIsCandidate(run, shape, staff.staff, firstMeasure, lastMeasure)) continue;
    if (shape.noteAttached()) {
      const auto entry = findEntry(run.host.fx, staff.staff, shape.startMeasure(), shape.startEntry());
      // Skipped and left a follower.
      if (!entry) continue;  // its note cannot be found, so its height is unknown
      const int32_t key = run.host.fx.GetKeySig(staff.staff, shape.startMeasure());
      // lowest is false, so this is the start entry's highest note, or the note with startNoteId
      // when that id is found.
      shape.referenceHeight = entryReferenceHeight(entry->data(), false, key, staff, shape.startNoteId());
    } else {
      shape.referenceHeight = hairpinHeight;
    }
    // A shape counts as above only when shapes are aligned separately and its height lies above
    // the staff's hairpin height.
    shape.above = run.options.alignSeparately && shape.absoluteHeight() > hairpinHeight;
    shape.follower = false;
    // Sorted by start measure and position, with the measure's duration passed along for
    // sortKeyOf.
    shape.sortKey = sortKeyOf(shape.startMeasure(), shape.startPosition(),
                              run.host.fx.GetMeasureDuration(shape.startMeasure()));
    list.add(shape);
  }
}

}  // namespace commands::align
