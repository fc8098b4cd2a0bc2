#pragma once
// TScoreExpression: a measure-attached expression ('otDY') as it shows on one
// staff. Before 2009 its height on the staff is the record's offset plus the
// staff-specific positioning record of that staff, if any; from 2009 on the record
// is single-staff and holds its own offset.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "commands/align/align_run.h"
#include "commands/align/expressions.h"
#include "host/records/layouts.h"

namespace commands::align {

class TScoreExpression : public TExpression {
 public:
  using Record = std::array<uint8_t, records::measure_expression::kSize>;
  using Position = std::array<uint8_t, records::measure_expression_position::kSize>;

  // The record at that index of the measure in the host's form; null when none.
  static std::optional<Record> loadRecord(AlignHost host, const RecordForms& forms, int32_t measure, int32_t index);
  // The staff-specific positioning of expression `index` of the measure for a staff,
  // with its own index; nothing when there is none.
  static std::optional<std::pair<int32_t, Position>> findPosition(AlignHost host, int32_t measure, int32_t index,
                                                                  int32_t staff);

  // `position`: the staff-specific positioning (hosts before 2009), or nothing.
  TScoreExpression(AlignHost host, const RecordForms& forms, int32_t measure, int32_t index, int32_t staff,
                   const Record& record, std::optional<std::pair<int32_t, Position>> position);

  bool isTextExpression() const override { return !isShapeExpression(); }
  bool isShapeExpression() const override;
  int32_t catalogueNumber() const override;
  int32_t verticalOffset() const override;
  void setVerticalOffset(int32_t offset) override;
  bool save() override;

 private:
  int32_t staffSpecificOffset() const;

  AlignHost host_;
  RecordForms forms_;
  Record record_;
  Record stored_;
  int32_t positionIndex_ = -1;  // of the staff-specific record; -1: none yet
  Position position_{};
  Position storedPosition_{};
  bool hasPosition_ = false;
};

// Whether a measure expression record shows on the staff (hosts before 2009: by its
// single staff, its staff-specific positioning, its staff list; from 2009 on by its
// staff). `scoreStaves` are the staff ids in score order.
bool showsOnStaff(AlignHost host, const RecordForms& forms, const TScoreExpression::Record& record,
                  int32_t measure, int32_t index, int32_t staff, const std::vector<int32_t>& scoreStaves);

}  // namespace commands::align
