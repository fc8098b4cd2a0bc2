#pragma once
// TStaffExpression: a note-attached expression ('edED', hosts before 2009), with
// the entry it belongs to.
#include <array>
#include <cstdint>
#include <memory>

#include "commands/align/align_run.h"
#include "commands/align/expressions.h"
#include "host/records/layouts.h"

namespace commands::align {

class TStaffExpression : public TExpression {
 public:
  using Record = std::array<uint8_t, records::note_expression::kSize>;
  using Metrics = std::array<uint8_t, records::entry_metrics::kSize>;

  // The expression at that index of the entry; null when the entry has none there.
  static std::unique_ptr<TStaffExpression> load(AlignHost host, int32_t entryNumber, int32_t index);
  TStaffExpression(AlignHost host, int32_t entryNumber, int32_t index, const Record& record);

  bool isTextExpression() const override;
  bool isShapeExpression() const override { return !isTextExpression(); }
  int32_t catalogueNumber() const override;
  int32_t verticalOffset() const override;
  void setVerticalOffset(int32_t offset) override;
  bool save() override;

  int32_t horizontalOffset() const;
  void setHorizontalOffset(int32_t offset);
  // Measured from the entry's lowest note rather than its highest.
  bool measuredFromLowestNote() const;

  int32_t entryNumber() const { return entryNumber_; }
  // The entry's laid-out box (hosts from 2004 on), kept with the expression.
  void setEntryMetrics(const Metrics& metrics) { metrics_ = metrics; }
  const Metrics& entryMetrics() const { return metrics_; }

 private:
  AlignHost host_;
  int32_t entryNumber_;
  Record record_;
  Record stored_;  // as the document holds it
  Metrics metrics_{};
};

}  // namespace commands::align
