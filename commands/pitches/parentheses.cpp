/*
 * Marks the notes of note entries inside the current region as parenthesized by writing each
 * note's notehead record, and sets the entry's notehead flag. ParenthesesRule's apply receives one
 * frame, works out the part of the frame's measure that lies in the region, and calls
 * parenthesizeNote for each note of each entry there. parenthesesRule hands out a factory that
 * builds fresh rule objects.
 */
#include "commands/pitches/parentheses.h"

#include <algorithm>
#include <array>
#include <memory>

#include "framework/kernel/tmisc_kernel.h"
#include "host/records/layouts.h"

namespace commands::pitches {
namespace {

namespace e = records::exentry;
namespace n = records::exnote;
namespace nh = records::notehead;
namespace r = records::region;

class ParenthesesRule : public framework::kernel::EntryRule {
 public:
  bool apply(framework::kernel::TMiscKernel& kernel, const framework::kernel::EntryFrameContext& where,
             fx::Frame& frame) override {
    const framework::kernel::RegionRecord* region = kernel.currentRegion();
    if (!region) return false;
    // Only the region's first measure starts mid-measure and only its last ends early; every
    // measure between them covers 0..kToMeasureEnd.
    const int32_t start =
        where.measure == r::firstMeasure.get(region->data()) ? r::startPosition.get(region->data()) : 0;
    const int32_t end =
        where.measure == r::lastMeasure.get(region->data()) ? r::endPosition.get(region->data()) : r::kToMeasureEnd;
    // Clamped to 0..100 so the value fits the int16 record field; for example, an option of 150
    // stores 100.
    const int16_t gap = int16_t(std::clamp(kernel.option(kParenthesisGapOption), 0, 100));
    bool changed = false;
    for (int32_t i = 0; i < frame.count; ++i) {
      uint8_t* entry = frame.entries + size_t(i) * e::kSize;
      const int32_t position = e::position.get(entry);
      if (position < start || position > end || !(e::flags.get(entry) & e::kIsNote)) continue;
      const int count = std::min<int>(e::noteCount.get(entry), e::kMaxNotes);
      bool marked = false;
      for (int j = 0; j < count; ++j)
        marked = parenthesizeNote(kernel.records(), e::number.get(entry), n::noteId.get(entry + e::noteOffset(j)),
                                  gap) || marked;
      // changed is true only when an entry's flags were altered; saving notehead records alone
      // does not count as a frame change.
      if (marked && !(e::flags.get(entry) & e::kHasNoteheads)) {
        e::flags.set(entry, e::flags.get(entry) | e::kHasNoteheads);
        changed = true;
      }
      // Each entry with at least one saved note counts once in the report, whether or not its flag
      // was already set.
      if (marked) kernel.addToReportCount(1);
    }
    return changed;
  }
};

}  // namespace

bool parenthesizeNote(host::compat::RecordAccess& records, int32_t entryNumber, uint16_t noteId, int16_t gap) {
  std::array<uint8_t, nh::kSize> record{};
  uint32_t size = nh::kSize;
  // A missing record starts from zero with size 100; an existing record keeps its other fields and
  // only gains the flag and the gap.
  if (!records.load(nh::kTag, entryNumber, noteId, record.data(), &size)) {
    record.fill(0);
    nh::size.set(record.data(), 100);
  }
  nh::flags.set(record.data(), uint16_t(nh::flags.get(record.data()) | nh::kParenthesized));
  nh::parenthesisGap.set(record.data(), gap);
  return records.save(nh::kTag, entryNumber, noteId, record.data(), nh::kSize);
}

framework::kernel::EntryRuleFactory parenthesesRule() {
  return [] { return std::make_unique<ParenthesesRule>(); };
}

}  // namespace commands::pitches
