/*
 * Reads and writes one note-attached expression record, held as raw bytes together with the entry
 * number and index that key it. load returns null when no record is at that key. The accessors
 * decode and encode fields of record_ in place. save writes only when record_ differs from
 * stored_, and updates stored_ only after the write succeeds.
 */
#include "commands/align/staff_expression.h"

#include "commands/align/record_io.h"

namespace commands::align {

namespace ne = records::note_expression;

std::unique_ptr<TStaffExpression> TStaffExpression::load(AlignHost host, int32_t entryNumber, int32_t index) {
  Record record{};
  if (!loadRecord(host.records, ne::kTag, entryNumber, index, record)) return nullptr;
  return std::make_unique<TStaffExpression>(host, entryNumber, index, record);
}

TStaffExpression::TStaffExpression(AlignHost host, int32_t entryNumber, int32_t index, const Record& record)
    : host_(host), entryNumber_(entryNumber), record_(record), stored_(record) {
  // index is an inherited field, so it is assigned here rather than in the initializer list.
  this->index = index;
}

bool TStaffExpression::isTextExpression() const { return (ne::flags.get(record_.data()) & ne::kTextExpression) != 0; }
int32_t TStaffExpression::catalogueNumber() const { return ne::definition.get(record_.data()); }
int32_t TStaffExpression::verticalOffset() const { return ne::verticalOffset.get(record_.data()); }
// Stored as 16 bits, so the offset passes through toInt16.
void TStaffExpression::setVerticalOffset(int32_t offset) { ne::verticalOffset.set(record_.data(), toInt16(offset)); }
int32_t TStaffExpression::horizontalOffset() const { return ne::horizontalOffset.get(record_.data()); }
void TStaffExpression::setHorizontalOffset(int32_t offset) {
  ne::horizontalOffset.set(record_.data(), toInt16(offset));
}
// The below flag selects the lowest note as the base.
bool TStaffExpression::measuredFromLowestNote() const { return (ne::flags.get(record_.data()) & ne::kBelow) != 0; }

bool TStaffExpression::save() {
  if (record_ == stored_) return false;
  // The record is keyed by entry number and index, matching how load found it.
  if (!saveRecord(host_.records, ne::kTag, entryNumber_, index, record_)) return false;
  stored_ = record_;
  return true;
}

}  // namespace commands::align
