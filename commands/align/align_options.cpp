/*
 * Turns the stored option values of one run into an AlignOptions record. A Reader pairs the values
 * with the variant's descriptor block, so each field is read by the enum index of its option and
 * checked against that option's descriptor. Flags become nonzero tests, numbers are clamped to
 * their range, the alignment mode is read as a radio choice and the font list as text.
 */
#include "commands/align/align_options.h"

#include <algorithm>

#include "framework/options/descriptor_blocks.h"

namespace commands::align {

namespace {

constexpr int kVariant = 29;  // `AlignDynamics`

// Option indexes of the block.
enum Option : int {
  // Enumerators are positional: each value indexes both the descriptor block and the option
  // values. Their order must match the block's, and inserting or moving one shifts every option
  // after it.
  kTextExpressions, kHairpins, kCustomSmartShapes, kShapeExpressions, kMoveVertically, kAlign,
  kAlignBelow, kAlignAbove, kAlignSeparately, kOnlyDynamic, kAdjustOthers, kConsiderHairpins,
  kConsiderNoteAttached, kConsiderMeasureAttached, kConsiderIfNoNoteAttached, kAvoidCollisions,
  kAlignEachSystem, kRestartAfter, kMusicFonts, kHairpinAdjustment, kConvertArticulations,
  kStraightenOnly, kAlignShortDynamics, kHorizontalOffset, kMaxHorizontalDistance, kAdjustNearby,
};

// Holds references only, so the values passed in must outlive the reader; it lives for one call of
// alignOptionsFrom.
class Reader {
 public:
  explicit Reader(const options::OptionValues& values)
      : values_(values), block_(options::descriptorBlock(kVariant)) {}

  bool flag(int index) const { return values_[index].value != 0; }
  // A number held within its option's range.
  int32_t number(int index) const {
    const options::OptionDescriptor& d = block_[index];
    // For example, with minimum -100 and maximum 100, a stored 250 reads as 100.
    return std::clamp(values_[index].value, d.minimum, d.maximum);
  }
  // A radio-group index; out of range gives the option's default.
  int32_t choice(int index) const {
    const options::OptionDescriptor& d = block_[index];
    const int32_t value = values_[index].value;
    // Accepts 0 up to one below the descriptor's maximum; with maximum 4, a stored 4 or -1 gives
    // the first preset's value instead.
    return value >= 0 && value < d.maximum ? value : d.presetValue(options::kFirstPreset);
  }
  const std::string& text(int index) const { return values_[index].text; }

 private:
  const options::OptionValues& values_;
  const options::DescriptorBlock& block_;
};

}  // namespace

AlignOptions alignOptionsFrom(const options::OptionValues& values) {
  const Reader r(values);
  // Every field is assigned below, so the struct's own defaults never reach the caller.
  AlignOptions o;
  o.textExpressions = r.flag(kTextExpressions);
  o.hairpins = r.flag(kHairpins);
  o.customSmartShapes = r.flag(kCustomSmartShapes);
  o.shapeExpressions = r.flag(kShapeExpressions);
  o.moveVertically = r.number(kMoveVertically);
  o.align = static_cast<AlignMode>(r.choice(kAlign));
  o.alignBelow = r.flag(kAlignBelow);
  o.alignAbove = r.flag(kAlignAbove);
  o.alignSeparately = r.flag(kAlignSeparately);
  o.onlyDynamicTextExpressions = r.flag(kOnlyDynamic);
  o.adjustOtherExpressions = r.flag(kAdjustOthers);
  o.considerHairpins = r.flag(kConsiderHairpins);
  o.considerNoteAttached = r.flag(kConsiderNoteAttached);
  o.considerMeasureAttached = r.flag(kConsiderMeasureAttached);
  o.considerMeasureAttachedIfNoNoteAttached = r.flag(kConsiderIfNoNoteAttached);
  o.avoidCollisions = r.flag(kAvoidCollisions);
  o.alignEachSystem = r.flag(kAlignEachSystem);
  o.restartAfterMeasures = r.number(kRestartAfter);
  o.additionalMusicFonts = r.text(kMusicFonts);
  o.verticalHairpinAdjustment = r.number(kHairpinAdjustment);
  o.convertArticulationDynamics = r.flag(kConvertArticulations);
  o.straightenSmartShapesOnly = r.flag(kStraightenOnly);
  o.alignShortDynamicsHorizontally = r.flag(kAlignShortDynamics);
  o.horizontalOffset = r.number(kHorizontalOffset);
  o.maxHorizontalDistance = r.number(kMaxHorizontalDistance);
  o.adjustNearbyExpressions = r.flag(kAdjustNearby);
  return o;
}

}  // namespace commands::align
