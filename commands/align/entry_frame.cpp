/*
 * Wraps a host entry frame for one staff, measure and layer and frees it on destruction. findEntry
 * searches the layers for an entry by number.
 */
#include "commands/align/entry_frame.h"

#include <algorithm>

namespace commands::align {

EntryFrame::EntryFrame(host::FinaleHost& fx, int32_t staff, int32_t measure, int32_t layer) : fx_(fx) {
  // Counts as loaded only with a successful load, a handle, and an entry array whenever count is
  // nonzero; save, insert and erase do nothing otherwise.
  loaded_ = fx_.LoadTGF(staff, measure, layer, &frame_) != 0 && frame_.handle != 0 &&
            (frame_.count == 0 || frame_.entries != nullptr);
  if (frame_.count < 0) frame_.count = 0;
}

EntryFrame::~EntryFrame() {
  // Freed whenever a handle exists, even if the load was judged failed.
  if (frame_.handle != 0) fx_.FreeTGF(&frame_);
}

bool EntryFrame::save() { return loaded_ && fx_.SaveTGF(&frame_) != 0; }

int32_t EntryFrame::insert(int32_t index, const uint8_t* entry) {
  return loaded_ ? fx_.InsertEXENTRY(&frame_, index, entry) : 0;
}

bool EntryFrame::erase(int32_t index) { return loaded_ && fx_.DeleteEXENTRY(&frame_, index) != 0; }

std::optional<EntryRecord> findEntry(host::FinaleHost& fx, int32_t staff, int32_t measure, int32_t entryNumber) {
  for (int layer = 1; layer <= kLayers; ++layer) {
    EntryFrame frame(fx, staff, measure, layer);
    for (int32_t i = 0; i < frame.count(); ++i) {
      const uint8_t* entry = frame.entry(i);
      if (records::exentry::number.get(entry) != entryNumber) continue;
      EntryRecord copy{};
      // Copied out because the frame is freed when it leaves scope; the first match in layer order
      // wins.
      std::copy_n(entry, copy.size(), copy.begin());
      return copy;
    }
  }
  return std::nullopt;
}

}  // namespace commands::align
