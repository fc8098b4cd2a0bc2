#include "staffsys/model/measure_grid.h"

#include <algorithm>
#include <climits>

#include "host/records/layouts.h"

namespace staffsys {

namespace ex = records::exentry;

namespace {

bool ignored(std::string_view ignore, int layer) { return ignore.find(char('1' + layer)) != std::string_view::npos; }

const uint8_t* entryAt(const fx::Frame& frame, int index) { return frame.entries + size_t(index) * ex::kSize; }

// The staff step of a note (for comparing heights).
int heightOf(const TNFrames& frames, const TNSlot& slot) {
  const fx::Frame& frame = frames.frames[slot.layer];
  const uint8_t* entry = entryAt(frame, slot.entryIndex);
  if (!(ex::flags.get(entry) & ex::kIsNote) || ex::noteCount.get(entry) == 0) return INT_MIN;
  return records::exnote::displacement.get(entry + ex::noteOffset(slot.noteIndex));
}

void copySlot(TNSlot& to, const TNSlot& from) {
  // Field by field: a whole-slot copy between the slots of one position went
  // through overlapping memory and stalled.
  to.entryIndex = from.entryIndex;
  to.voice = from.voice;
  to.layer = from.layer;
  to.noteIndex = from.noteIndex;
  to.data = from.data;
}

// Puts the slots of the later region first, those of the earlier last and the
// others between, each group in its order (the few slots of a position need no
// buffer from the heap).
void raiseRegion(TNPosition& position, const TNRegion& later, const TNRegion& earlier) {
  const auto in = [](const TNSlot& slot, const TNRegion& region) {
    return slot.layer == region.layer && slot.voice == region.voice;
  };
  std::array<TNSlot, TNInfo::kMaxNotes> ordered;
  int count = 0;
  for (int s = 0; s < position.notes; ++s)
    if (in(position.slots[size_t(s)], later)) copySlot(ordered[size_t(count++)], position.slots[size_t(s)]);
  for (int s = 0; s < position.notes; ++s) {
    const TNSlot& slot = position.slots[size_t(s)];
    if (!in(slot, later) && !in(slot, earlier)) copySlot(ordered[size_t(count++)], slot);
  }
  for (int s = 0; s < position.notes; ++s) {
    const TNSlot& slot = position.slots[size_t(s)];
    if (in(slot, earlier) && !in(slot, later)) copySlot(ordered[size_t(count++)], slot);
  }
  for (int s = 0; s < count; ++s) copySlot(position.slots[size_t(s)], ordered[size_t(s)]);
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

bool TNInfo::collectPass(const fx::Frame& frame, uint8_t voice, bool ignoreHidden) {
  // An entry at or before the time of an earlier one that keeps its own position
  // moves (here only) just after it.
  entries_.clear();
  int32_t ownUntil = INT32_MIN;
  for (int i = 0; i < frame.count; ++i) {
    const uint8_t* e = entryAt(frame, i);
    const uint32_t flags = ex::flags.get(e);
    if (((flags & ex::kVoice2) != 0) != (voice == 1)) continue;
    if (ignoreHidden && (flags & ex::kHidden)) continue;
    int32_t time = ex::position.get(e);
    if (ownUntil != INT32_MIN && time <= ownUntil) time = ownUntil + 1;
    if (flags & ex::kOwnPosition) ownUntil = std::max(ownUntil, time);
    entries_.push_back({i, time, ex::duration.get(e), flags, std::min<int>(ex::noteCount.get(e), 255)});
  }
  return !entries_.empty();
}

const std::vector<int32_t>& TNInfo::passTimes(int32_t start, int32_t end) {
  // Most passes start their entries at times every pass has: no list of their own.
  bool ownTimes = false;
  for (const PassEntry& entry : entries_)
    if (entry.time >= start && entry.time < end &&
        !std::binary_search(everyStart_.begin(), everyStart_.end(), entry.time)) {
      ownTimes = true;
      break;
    }
  if (!ownTimes) return everyStart_;
  times_.assign(everyStart_.begin(), everyStart_.end());
  for (const PassEntry& entry : entries_)
    if (entry.time >= start && entry.time < end) times_.push_back(entry.time);
  std::sort(times_.begin(), times_.end());
  times_.erase(std::unique(times_.begin(), times_.end()), times_.end());
  return times_;
}

bool TNInfo::fillPass(const std::vector<int32_t>& times, uint8_t layer, uint8_t voice, bool firstPass) {
  // Entries in time order (as frames keep them) are walked only while they can
  // still reach a position: from 3 EDU before they start until they stop
  // sounding. Entries out of time order are all looked at for every position.
  const bool inTimeOrder = std::is_sorted(entries_.begin(), entries_.end(),
                                          [](const PassEntry& a, const PassEntry& b) { return a.time < b.time; });
  sounding_.clear();
  size_t nextEntry = 0;
  bool contributedBefore = false;
  TNRegion region;
  int at = 0;  // position index
  for (const int32_t time : times) {
    if (firstPass) {
      if (positionCount_ == kMaxPositions) return false;
      TNPosition& fresh = positions_[size_t(positionCount_)];
      fresh.time = time;
      fresh.notes = 0;
      fresh.realNotes = 0;
      fresh.allRests = true;
      fresh.processed = false;
      fresh.ownPosition = -1;
      at = positionCount_++;
    } else {
      while (at < positionCount_ && positions_[size_t(at)].time < time) ++at;
      if (at == positionCount_ || positions_[size_t(at)].time != time) return false;
    }
    while (nextEntry < entries_.size() && (!inTimeOrder || int64_t(entries_[nextEntry].time) <= int64_t(time) + 3))
      sounding_.push_back(int(nextEntry++));
    TNPosition& position = positions_[size_t(at)];
    const int firstSlot = position.notes;
    size_t kept = 0;
    for (const int e : sounding_) {
      const PassEntry& entry = entries_[size_t(e)];
      const bool own = (entry.flags & ex::kOwnPosition) != 0;
      const int64_t stops = int64_t(entry.time) + entry.duration;
      // Past this time the entry reaches no later position: it has started, and
      // keeps its own position or stops sounding by then.
      if (!(inTimeOrder && entry.time <= time && (own || int64_t(time) + 4 >= stops))) sounding_[kept++] = e;
      const bool starts = entry.time == time;
      const bool sounds = !own && entry.time <= int64_t(time) + 3 && int64_t(time) + 3 < stops;
      if (!starts && !sounds) continue;
      if (position.ownPosition >= 0 && position.ownPosition != (own ? 1 : 0)) continue;
      position.ownPosition = own ? 1 : 0;
      const bool isNote = (entry.flags & ex::kIsNote) != 0 && entry.notes > 0;
      if (entry.notes > ex::kMaxNotes) return false;
      const int notes = isNote ? entry.notes : 1;
      if (position.notes + notes > kMaxNotes) return false;
      for (int n = notes - 1; n >= 0; --n) {
        TNSlot& slot = position.slots[position.notes++];
        slot.entryIndex = entry.index;
        slot.voice = voice;
        slot.layer = layer;
        slot.noteIndex = uint8_t(n);
        slot.data = {};
      }
      if (isNote) {
        position.realNotes = uint8_t(position.realNotes + notes);
        position.allRests = false;
      }
    }
    sounding_.resize(kept);
    const bool contributed = position.notes > firstSlot;
    if (contributed && !contributedBefore) {
      region = TNRegion{layer, voice, uint8_t(position.notes - firstSlot), at, at, firstSlot, position.notes - 1, false};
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
  return true;
}

bool TNInfo::fill(const TNFrames& frames, int32_t start, int32_t end, std::string_view ignore,
                  const FillOptions& options) {
  positionCount_ = 0;
  fullChord_ = 0;
  regions_.clear();
  // Every entry start of every loaded layer from `start` on: the same for every pass.
  everyStart_.clear();
  if (start < end) everyStart_.push_back(start);
  for (int layer = 0; layer < 4; ++layer) {
    if (!frames.loaded[size_t(layer)]) continue;
    const fx::Frame& frame = frames.frames[size_t(layer)];
    for (int i = 0; i < frame.count; ++i) {
      const int32_t at = ex::position.get(entryAt(frame, i));
      if (at > start && at < end) everyStart_.push_back(at);
    }
  }
  std::sort(everyStart_.begin(), everyStart_.end());
  everyStart_.erase(std::unique(everyStart_.begin(), everyStart_.end()), everyStart_.end());

  bool firstPass = true;
  for (int layer = 0; layer < 4; ++layer) {
    if (ignored(ignore, layer) || !frames.loaded[size_t(layer)]) continue;
    const fx::Frame& frame = frames.frames[size_t(layer)];
    for (uint8_t voice = 0; voice < 2; ++voice) {
      // A pass without entries adds nothing; only the first one makes the positions.
      if (!collectPass(frame, voice, options.ignoreHidden) && !firstPass) continue;
      if (!fillPass(passTimes(start, end), uint8_t(layer), voice, firstPass)) return false;
      firstPass = false;
    }
  }
  for (int p = 0; p < positionCount_; ++p) fullChord_ = std::max<int>(fullChord_, positions_[size_t(p)].notes);
  if (!(options.maintainVoiceOrder && options.maintainLayerOrder)) orderRegionsByHeight(frames, options);
  if (options.allowMidMeasureVoiceChanges) dropRepeatedSlots();
  return true;
}

// A later region that starts with an earlier one and ends within it, and lies
// higher, takes the earlier one's place at the top of their common positions.
void TNInfo::orderRegionsByHeight(const TNFrames& frames, const FillOptions& options) {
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
      for (int p = later.first; p <= later.last; ++p) raiseRegion(positions_[size_t(p)], later, earlier);
      std::swap(earlier.firstSlot, later.firstSlot);
      std::swap(earlier.lastSlot, later.lastSlot);
    }
}

// A voice that moves to another slot in mid-measure leaves a slot that only
// repeats its neighbour's note wherever the chord is full: that slot goes.
void TNInfo::dropRepeatedSlots() {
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

void TNInfo::sortByPitch(const TNFrames& frames, int index) {
  if (index < 0 || index >= positionCount_) return;
  TNPosition& position = positions_[size_t(index)];
  std::stable_sort(position.slots.begin(), position.slots.begin() + position.notes,
                   [&](const TNSlot& a, const TNSlot& b) { return heightOf(frames, a) > heightOf(frames, b); });
}

}  // namespace staffsys
