#pragma once
// The objects the align command moves: note-attached and measure-attached
// expressions and smart shapes, behind one interface, and the list of them that
// one passage of one staff collects, with the extents of their heights.
#include <cstdint>
#include <memory>
#include <vector>

#include "commands/align/align_options.h"

namespace commands::align {

class TExpression {
 public:
  virtual ~TExpression() = default;

  virtual bool isTextExpression() const = 0;
  virtual bool isShapeExpression() const = 0;
  // The definition's catalogue number (text expressions: 1-based in the catalogue).
  virtual int32_t catalogueNumber() const = 0;
  // EVPU from the reference height.
  virtual int32_t verticalOffset() const = 0;
  virtual void setVerticalOffset(int32_t offset) = 0;
  // Makes the object level. Expressions are level already; smart shapes bring
  // their ends to one height chosen by the mode.
  virtual void straighten(AlignMode) {}
  // Writes the object back when it changed; true when something was written.
  virtual bool save() = 0;

  int32_t absoluteHeight() const { return verticalOffset() + referenceHeight; }

  int32_t staff = 0;
  int32_t measure = 0;
  int32_t index = 0;               // of the record within its measure or entry
  int32_t horizontalPosition = 0;  // EDU within the measure
  int64_t sortKey = 0;             // measure x 1000 + per mille of the measure
  int32_t referenceHeight = 0;     // EVPU from the staff's top line
  int32_t movement = 0;            // EVPU the last alignment moved it
  bool follower = false;           // moves with its nearest aligned neighbour
  bool above = false;              // counts as above the staff
};

// measure x 1000 + the position's per mille of the measure.
int64_t sortKeyOf(int32_t measure, int32_t position, int32_t measureDuration);

// Count, sum, minimum and maximum of absolute heights on one side of the staff.
struct SideExtents {
  int32_t count = 0;
  int64_t sum = 0;
  int32_t minimum = 0;
  int32_t maximum = 0;

  bool empty() const { return count == 0; }
  void add(int32_t height);
  void add(const SideExtents& other);
  // sum / count, integer division.
  int32_t average() const { return count ? int32_t(sum / count) : 0; }
};

struct Extents {
  SideExtents below;
  SideExtents above;
  SideExtents& side(bool isAbove) { return isAbove ? above : below; }
  const SideExtents& side(bool isAbove) const { return isAbove ? above : below; }
};

// A list of objects of one kind for one passage, in collection order.
class TExpressions {
 public:
  // Appends an object the list does not own (smart shapes live in their own list).
  void add(TExpression& object);
  // Appends an object the list owns.
  TExpression& adopt(std::unique_ptr<TExpression> object);

  const std::vector<TExpression*>& items() const { return items_; }
  const Extents& extents() const { return extents_; }
  bool empty() const { return items_.empty(); }

 private:
  std::vector<std::unique_ptr<TExpression>> owned_;
  std::vector<TExpression*> items_;
  Extents extents_;
};

}  // namespace commands::align
