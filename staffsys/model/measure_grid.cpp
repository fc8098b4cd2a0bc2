#include "staffsys/model/measure_grid.h"

#include <algorithm>
#include <climits>

#include "host/records/layouts.h"

namespace staffsys {

namespace ex = records::exentry;

namespace {

bool ignored(std::string_view ignore, int layer) { return ignore.find(char('1' + layer)) != std::string_view::npos; }

const uint8_t* entryAt(const fx::Frame& frame, int index) { return frame.entries + size_t(index) * ex::kSize; }

// One entry of a pass, with its time as the pass sees it.
struct PassEntry {
  int index;
  int32_t time;
  int32_t duration;
  uint32_t flags;
  int notes;
};

// The staff step of a note (for comparing heights).
int heightOf(const TNFrames& frames, const TNSlot& slot) {
  const fx::Frame& frame = frames.frames[slot.layer];
  const uint8_t* entry = entryAt(frame, slot.entryIndex);
  if (!(ex::flags.get(entry) & ex::kIsNote) || ex::noteCount.get(entry) == 0) return INT_MIN;
  return records::exnote::displacement.get(entry + ex::noteOffset(slot.noteIndex));
}

// The slots of a position for which `first` holds before the others, each group
// in its order (the few slots of a position need no buffer from the heap).
template <class Predicate>
void stablePartition(TNPosition& position, Predicate first) {
  std::array<TNSlot, TNInfo::kMaxNotes> rest{};
  int kept = 0, moved = 0;
  for (int s = 0; s < position.notes; ++s) {
    const TNSlot slot = position.slots[size_t(s)];
    if (first(slot)) position.slots[size_t(kept++)] = slot;
    else rest[size_t(moved++)] = slot;
  }
  for (int s = 0; s < moved; ++s) position.slots[size_t(kept + s)] = rest[size_t(s)];
}

}  // namespace

int TNInfo::loadFrames(host::FinaleHost& fx, int32_t measure, int32_t staff, std::string_view ignore, TNFrames& frames) {
  int withEntries = 0;
  for (int layer = 0; layer < 4; ++layer) {
    frames.loaded[size_t(layer)] = false;
    frames.frames[size_t(layer)] = {};
    if (ignored(ignore, layer)) continue;
    if (!fx.LoadTGF(staff, measure, layer + 1, &frames.frames[size_t(layer)])) continue;
    frames.loaded[size_t(layer)] = true;
    if (frames.frames[size_t(layer)].count > 0) ++withEntries;
  }
  return withEntries;
}

void TNInfo::freeFrames(host::FinaleHost& fx, TNFrames& frames) {
  for (int layer = 0; layer < 4; ++layer)
    if (frames.loaded[size_t(layer)]) {
      fx.FreeTGF(&frames.frames[size_t(layer)]);
      frames.loaded[size_t(layer)] = false;
    }
}

int32_t TNInfo::nextTime(const TNFrames& frames, int32_t time) {
  int32_t next = INT32_MAX;
  for (int layer = 0; layer < 4; ++layer) {
    if (!frames.loaded[size_t(layer)]) continue;
    const fx::Frame& frame = frames.frames[size_t(layer)];
    for (int i = 0; i < frame.count; ++i) {
      const int32_t at = ex::position.get(entryAt(frame, i));
      if (at > time && at < next) next = at;
    }
  }
  return next;
}

bool TNInfo::fill(const TNFrames& frames, int32_t start, int32_t end, std::string_view ignore,
                  const FillOptions& options) {
  positionCount_ = 0;
  fullChord_ = 0;
  regions_.clear();
  bool firstPass = true;
  // Every entry start of every layer from `start` on: the same for every pass.
  std::vector<int32_t> everyStart;
  std::vector<PassEntry> entries;
  std::vector<int32_t> times;
  for (int32_t t = start; t < end; t = nextTime(frames, t)) everyStart.push_back(t);
  for (int layer = 0; layer < 4; ++layer) {
    if (ignored(ignore, layer) || !frames.loaded[size_t(layer)]) continue;
    const fx::Frame& frame = frames.frames[size_t(layer)];
    for (uint8_t voice = 0; voice < 2; ++voice) {
      // The entries of this layer and voice; an entry at or before the time of an
      // earlier one that keeps its own position moves (here only) just after it.
      entries.clear();
      int32_t ownUntil = INT32_MIN;
      for (int i = 0; i < frame.count; ++i) {
        const uint8_t* e = entryAt(frame, i);
        const uint32_t flags = ex::flags.get(e);
        if (((flags & ex::kVoice2) != 0) != (voice == 1)) continue;
        if (options.ignoreHidden && (flags & ex::kHidden)) continue;
        int32_t time = ex::position.get(e);
        if (ownUntil != INT32_MIN && time <= ownUntil) time = ownUntil + 1;
        if (flags & ex::kOwnPosition) ownUntil = std::max(ownUntil, time);
        entries.push_back({i, time, ex::duration.get(e), flags, std::min<int>(ex::noteCount.get(e), 255)});
      }
      // The times of this pass: every entry start of every layer, and this pass's own.
      times.assign(everyStart.begin(), everyStart.end());
      for (const PassEntry& entry : entries)
        if (entry.time >= start && entry.time < end) times.push_back(entry.time);
      std::sort(times.begin(), times.end());
      times.erase(std::unique(times.begin(), times.end()), times.end());

      bool contributedBefore = false;
      TNRegion region;
      int at = 0;  // position index
      for (int32_t time : times) {
        if (firstPass) {
          if (positionCount_ == kMaxPositions) return false;
          TNPosition& fresh = positions_[size_t(positionCount_)];
          fresh = TNPosition{};
          fresh.time = time;
          at = positionCount_++;
        } else {
          while (at < positionCount_ && positions_[size_t(at)].time < time) ++at;
          if (at == positionCount_ || positions_[size_t(at)].time != time) return false;
        }
        TNPosition& position = positions_[size_t(at)];
        const int firstSlot = position.notes;
        for (const PassEntry& entry : entries) {
          const bool own = (entry.flags & ex::kOwnPosition) != 0;
          const bool starts = entry.time == time;
          const bool sounds = !own && entry.time <= time + 3 && time + 3 < entry.time + entry.duration;
          if (!starts && !sounds) continue;
          if (position.ownPosition >= 0 && position.ownPosition != (own ? 1 : 0)) continue;
          position.ownPosition = own ? 1 : 0;
          const bool isNote = (entry.flags & ex::kIsNote) != 0 && entry.notes > 0;
          const int notes = isNote ? std::min(entry.notes, ex::kMaxNotes) : 1;
          if (entry.notes > ex::kMaxNotes) return false;
          for (int n = notes - 1; n >= 0; --n) {
            if (position.notes == kMaxNotes) return false;
            TNSlot& slot = position.slots[position.notes++];
            slot = TNSlot{entry.index, voice, uint8_t(layer), uint8_t(n), {}};
            if (isNote) {
              ++position.realNotes;
              position.allRests = false;
            }
          }
        }
        const bool contributed = position.notes > firstSlot;
        if (contributed && !contributedBefore) {
          region = TNRegion{uint8_t(layer), voice, uint8_t(position.notes - firstSlot), at, at, firstSlot,
                            position.notes - 1, false};
        } else if (contributed) {
          region.last = at;
          region.noteCount = std::max<uint8_t>(region.noteCount, uint8_t(position.notes - firstSlot));
          region.firstSlot = std::min(region.firstSlot, firstSlot);
          region.lastSlot = std::max(region.lastSlot, position.notes - 1);
        } else if (contributedBefore) {
          regions_.push_back(region);
        }
        contributedBefore = contributed;
      }
      if (contributedBefore) regions_.push_back(region);
      firstPass = false;
    }
  }
  for (int p = 0; p < positionCount_; ++p) fullChord_ = std::max<int>(fullChord_, positions_[size_t(p)].notes);

  // A later region that starts with an earlier one and ends within it, and lies
  // higher, takes the earlier one's place at the top of their common positions.
  if (!(options.maintainVoiceOrder && options.maintainLayerOrder)) {
    for (size_t a = 0; a < regions_.size(); ++a)
      for (size_t b = a + 1; b < regions_.size(); ++b) {
        TNRegion& earlier = regions_[a];
        TNRegion& later = regions_[b];
        if (later.first != earlier.first || later.last > earlier.last) continue;
        if (options.maintainLayerOrder && later.layer != earlier.layer) continue;
        if (options.maintainVoiceOrder && later.voice != earlier.voice) continue;
        long sumEarlier = 0, sumLater = 0;
        int countEarlier = 0, countLater = 0, soundingEarlier = 0, soundingLater = 0;
        for (int p = later.first; p <= later.last; ++p) {
          const TNPosition& position = positions_[size_t(p)];
          for (int s = 0; s < position.notes; ++s) {
            const TNSlot& slot = position.slots[size_t(s)];
            const int height = heightOf(frames, slot);
            const bool inEarlier = slot.layer == earlier.layer && slot.voice == earlier.voice;
            const bool inLater = slot.layer == later.layer && slot.voice == later.voice;
            if (height == INT_MIN) continue;
            if (inEarlier) sumEarlier += height, ++countEarlier, ++soundingEarlier;
            if (inLater) sumLater += height, ++countLater, ++soundingLater;
          }
        }
        // Sounding notes lie above rests; between notes the average height decides.
        bool higher = false;
        if ((soundingLater > 0) != (soundingEarlier > 0))
          higher = soundingLater > 0;
        else if (countLater > 0 && countEarlier > 0)
          higher = sumLater * countEarlier > sumEarlier * countLater;
        if (!higher) continue;
        for (int p = later.first; p <= later.last; ++p) {
          TNPosition& position = positions_[size_t(p)];
          stablePartition(position, [&](const TNSlot& slot) {
            return !(slot.layer == earlier.layer && slot.voice == earlier.voice);
          });
          // The later region's slots now come first; keep the others after them in order.
          stablePartition(position, [&](const TNSlot& slot) {
            return slot.layer == later.layer && slot.voice == later.voice;
          });
        }
        std::swap(earlier.firstSlot, later.firstSlot);
        std::swap(earlier.lastSlot, later.lastSlot);
      }
  }

  // A voice that moves to another slot in mid-measure leaves a slot that only
  // repeats its neighbour's note wherever the chord is full: that slot goes.
  if (options.allowMidMeasureVoiceChanges) {
    bool removed = true;
    while (removed && fullChord_ > 1) {
      removed = false;
      for (int k = 1; k < fullChord_ && !removed; ++k) {
        bool duplicates = true;
        bool any = false;
        for (int p = 0; p < positionCount_ && duplicates; ++p) {
          const TNPosition& position = positions_[size_t(p)];
          if (position.notes != fullChord_) continue;
          any = true;
          const auto same = [&](int other) {
            if (other < 0 || other >= position.notes) return false;
            const TNSlot& a = position.slots[size_t(k)];
            const TNSlot& b = position.slots[size_t(other)];
            return a.layer == b.layer && a.entryIndex == b.entryIndex && a.noteIndex == b.noteIndex;
          };
          duplicates = same(k - 1) || same(k + 1);
        }
        if (!any || !duplicates) continue;
        for (int p = 0; p < positionCount_; ++p) {
          TNPosition& position = positions_[size_t(p)];
          if (position.notes != fullChord_) continue;
          std::copy(position.slots.begin() + k + 1, position.slots.begin() + position.notes, position.slots.begin() + k);
          --position.notes;
        }
        --fullChord_;
        removed = true;
      }
    }
  }
  return true;
}

void TNInfo::sortByPitch(const TNFrames& frames, int index) {
  if (index < 0 || index >= positionCount_) return;
  TNPosition& position = positions_[size_t(index)];
  std::stable_sort(position.slots.begin(), position.slots.begin() + position.notes,
                   [&](const TNSlot& a, const TNSlot& b) { return heightOf(frames, a) > heightOf(frames, b); });
}

}  // namespace staffsys
