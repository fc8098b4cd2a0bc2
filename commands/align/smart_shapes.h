#pragma once
// TSmartShapes: the smart shapes of a run's region, loaded once per run, and the
// smart-shape collector that picks the ones of a staff and passage.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "commands/align/align_run.h"
#include "commands/align/expressions.h"
#include "commands/align/staff_geometry.h"
#include "host/records/layouts.h"

namespace commands::align {

class TSmartShape : public TExpression {
 public:
  using Record = std::array<uint8_t, records::smart_shape::kSize>;

  TSmartShape(AlignHost host, const RecordForms& forms, int32_t number, const Record& record);

  bool isTextExpression() const override { return false; }
  bool isShapeExpression() const override { return false; }
  int32_t catalogueNumber() const override { return 0; }
  // The start's offset; setting it moves both ends by the same amount.
  int32_t verticalOffset() const override;
  void setVerticalOffset(int32_t offset) override;
  // Brings both ends to one offset: the one nearer to the staff, the farther one,
  // their average, or (with a set value) the start's.
  void straighten(AlignMode mode) override;
  bool save() override;

  int32_t number() const { return number_; }
  int16_t type() const;
  bool noteAttached() const;
  int32_t shapeStaff() const;
  int32_t startMeasure() const;
  int32_t startPosition() const;
  int32_t startEntry() const;
  uint16_t startNoteId() const;
  int32_t endMeasure() const;
  int32_t endPosition() const;
  int32_t endOffset() const;

 private:
  AlignHost host_;
  RecordForms forms_;
  int32_t number_;
  Record record_;
  Record stored_;
};

class TSmartShapes {
 public:
  // Loads every smart shape of the document that lies in measures first..last
  // (in whole or in part). Replaces what was loaded before.
  void load(AlignHost host, const RecordForms& forms, int32_t firstMeasure, int32_t lastMeasure);

  const std::vector<std::unique_ptr<TSmartShape>>& shapes() const { return shapes_; }

 private:
  std::vector<std::unique_ptr<TSmartShape>> shapes_;
};

// True when the options choose this shape's type and it belongs to the staff,
// overlaps measures first..last and starts or ends in the run's region (a
// note-attached shape must start there).
bool shapeIsCandidate(const AlignRun& run, const TSmartShape& shape, int32_t staff, int32_t firstMeasure,
                      int32_t lastMeasure);

// The smart-shape collector: marks which shapes take part for the staff and the
// passage, sets their reference heights and sides, and appends them to the list
// (and so to its extents). Every other shape is a follower that never moves.
void collectSmartShapes(AlignRun& run, const TSmartShapes& shapes, const StaffInfo& staff, int32_t firstMeasure,
                        int32_t lastMeasure, TExpressions& list);

}  // namespace commands::align
