/*
 * Reads, edits and writes measure expression records as they appear on one staff. A
 * TScoreExpression keeps the record and, on older hosts, its staff-specific positioning, each next
 * to the copy last stored. Offset edits change one or the other, and save writes only the parts
 * that differ from their stored copies. showsOnStaff decides from the record's flags, positioning
 * records or staff list whether the expression appears on a given staff.
 */
#include "commands/align/score_expression.h"

#include "commands/align/record_io.h"

namespace commands::align {

namespace me = records::measure_expression;
namespace mp = records::measure_expression_position;
namespace sl = records::expression_staff_list;

std::optional<TScoreExpression::Record> TScoreExpression::loadRecord(AlignHost host, const RecordForms& forms,
                                                                    int32_t measure, int32_t index) {
  Record record{};
  if (!align::loadRecord(host.records, me::kTag, measure, index, record, forms.measureExpressionSize,
                         forms.measureExpressionVersion))
    return std::nullopt;
  return record;
}

std::optional<std::pair<int32_t, TScoreExpression::Position>> TScoreExpression::findPosition(AlignHost host,
                                                                                           int32_t measure,
                                                                                           int32_t index,
                                                                                           int32_t staff) {
  Position position{};
  // Positioning records are scanned from index 0 until a load fails. The first one naming this
  // expression index and staff is taken, and its index is kept so that save can overwrite it in
  // place.
  for (int32_t i = 0; align::loadRecord(host.records, mp::kTag, measure, i, position); ++i)
    if (mp::expression.get(position.data()) == index && mp::staff.get(position.data()) == staff)
      return std::make_pair(i, position);
  return std::nullopt;
}

TScoreExpression::TScoreExpression(AlignHost host, const RecordForms& forms, int32_t measure, int32_t index,
                                   int32_t staff, const Record& record,
                                   std::optional<std::pair<int32_t, Position>> position)
    : host_(host), forms_(forms), record_(record), stored_(record) {
  this->measure = measure;
  this->index = index;
  this->staff = staff;
  horizontalPosition = me::position.get(record.data());
  if (position) {
    positionIndex_ = position->first;
    position_ = storedPosition_ = position->second;
    hasPosition_ = true;
  } else {
    // A fresh positioning is prepared for this expression and staff, with its stored copy equal to
    // it, so save writes it only after an offset change. Because positionIndex_ is still -1, that
    // write appends a new record.
    mp::expression.set(position_.data(), int16_t(index));
    mp::staff.set(position_.data(), toInt16(staff));
    storedPosition_ = position_;
  }
}

bool TScoreExpression::isShapeExpression() const {
  return me::isShapeExpression(me::flags.get(record_.data()));
}

int32_t TScoreExpression::catalogueNumber() const { return me::definition.get(record_.data()); }

int32_t TScoreExpression::staffSpecificOffset() const { return mp::verticalOffset.get(position_.data()); }

int32_t TScoreExpression::verticalOffset() const {
  const int32_t own = me::verticalOffset.get(record_.data());
  // In the older form this staff's height is the shared record offset plus the staff's own offset;
  // for example, a record offset of 24 and a positioning of -6 give 18.
  return forms_.singleStaffExpressions ? own : own + staffSpecificOffset();
}

void TScoreExpression::setVerticalOffset(int32_t offset) {
  if (forms_.singleStaffExpressions) {
    me::verticalOffset.set(record_.data(), toInt16(offset));
  } else if (me::flags.get(record_.data()) & me::kMovedAsWhole) {
    // The record moves on every staff; its offset is chosen so that this staff's
    // height (record plus staff-specific offset) becomes the new value.
    me::verticalOffset.set(record_.data(), toInt16(offset - staffSpecificOffset()));
  } else {
    // Otherwise only this staff's positioning changes: to reach 30 with a record offset of 24, the
    // positioning becomes 6.
    mp::verticalOffset.set(position_.data(), toInt16(offset - me::verticalOffset.get(record_.data())));
  }
}

bool TScoreExpression::save() {
  const bool positionChanged = !forms_.singleStaffExpressions && position_ != storedPosition_;
  // Setting this flag changes record_, so the record is rewritten whenever a positioning is added
  // or changed; showsOnStaff relies on the flag to look for positionings.
  if (positionChanged) me::flags.set(record_.data(), me::flags.get(record_.data()) | me::kStaffPositioned);
  bool written = false;
  if (record_ != stored_) {
    // A failed record write returns false before the positioning is touched, leaving both stored
    // copies unchanged so that a later save tries again.
    if (!align::saveRecord(host_.records, me::kTag, measure, index, record_, forms_.measureExpressionSize,
                           forms_.measureExpressionVersion))
      return false;
    stored_ = record_;
    written = true;
  }
  if (positionChanged) {
    if (positionIndex_ >= 0) {
      if (!align::saveRecord(host_.records, mp::kTag, measure, positionIndex_, position_)) return written;
    } else {
      positionIndex_ = appendRecord(host_.fx, mp::kTag, measure, position_.data(), mp::kSize);
      if (positionIndex_ < 0) return written;
    }
    storedPosition_ = position_;
    written = true;
  }
  return written;
}

namespace {

bool listHas(AlignHost host, uint32_t tag, int32_t list, int32_t member) {
  std::array<uint8_t, records::other::kSize> bytes{};
  return align::loadRecord(host.records, tag, list, member, bytes);
}

// Membership in a staff list as the score shows it (both kinds of score list).
bool staffListShows(AlignHost host, int32_t list, int32_t staff, const std::vector<int32_t>& scoreStaves) {
  for (uint32_t tag : {sl::kScoreTag, sl::kScoreTag2}) {
    if (listHas(host, tag, list, staff)) return true;
    // Besides a direct member entry, the first staff in score order matches a list's top-staff
    // member, and the last staff matches its bottom-staff member.
    if (!scoreStaves.empty() && staff == scoreStaves.front() && listHas(host, tag, list, sl::kTopStaff)) return true;
    if (!scoreStaves.empty() && staff == scoreStaves.back() && listHas(host, tag, list, sl::kBottomStaff)) return true;
  }
  return false;
}

}  // namespace

bool showsOnStaff(AlignHost host, const RecordForms& forms, const TScoreExpression::Record& record, int32_t measure,
                  int32_t index, int32_t staff, const std::vector<int32_t>& scoreStaves) {
  if (forms.singleStaffExpressions) return me::staff.get(record.data()) == staff;
  const uint16_t flags = me::flags.get(record.data());
  const int32_t staffOrList = flags & me::kStaffMask;
  if (flags & me::kSingleStaff) return staffOrList == staff;
  // A staff with its own positioning record shows the expression even when the staff list would
  // leave it out.
  if ((flags & me::kStaffPositioned) && TScoreExpression::findPosition(host, measure, index, staff)) return true;
  if (staffOrList == 0) return true;  // no staff list: every staff
  return staffListShows(host, staffOrList, staff, scoreStaves);
}

}  // namespace commands::align
