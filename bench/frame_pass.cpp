/*
 * Loads, optionally edits, saves and frees every entry frame of a score through the host's TGF
 * calls, and tallies frames, entry bytes and failed calls. Staff ids are looked up once, then each
 * frame goes through load, edit, save and free in that order.
 */
#include "bench/frame_pass.h"

#include "host/records/layouts.h"

namespace bench {

namespace ex = records::exentry;

void touchEveryEntry(uint8_t* entries, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    uint8_t* entry = entries + size_t(i) * ex::kSize;
    // XOR with 1 toggles the lowest bit, so two passes restore the stored value: 5 becomes 4, then
    // 5 again.
    ex::horizontalOffset.set(entry, int16_t(ex::horizontalOffset.get(entry) ^ 1));
  }
}

PassCount loadAndSaveEveryFrame(host::FinaleHost& plugin, const ScoreShape& shape, Edit edit) {
  PassCount count;
  std::vector<int32_t> staffIds;
  for (int32_t slot = 1; slot <= shape.staves; ++slot) staffIds.push_back(plugin.SlotToInst(slot));
  fx::Frame frame;
  for (int32_t measure = 1; measure <= shape.measures; ++measure) {
    for (const int32_t staff : staffIds) {
      for (int32_t layer = 1; layer <= shape.layers; ++layer) {
        // A frame that fails to load is counted as a failure and skipped: it is not saved, freed
        // or counted in frames.
        if (!plugin.LoadTGF(staff, measure, layer, &frame)) {
          ++count.failures;
          continue;
        }
        if (edit == Edit::TouchEveryEntry) touchEveryEntry(frame.entries, frame.count);
        count.bytes += int64_t(frame.count) * ex::kSize;
        if (!plugin.SaveTGF(&frame)) ++count.failures;
        if (!plugin.FreeTGF(&frame)) ++count.failures;
        ++count.frames;
      }
    }
  }
  return count;
}

}  // namespace bench
