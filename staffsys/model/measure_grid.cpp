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

// Puts the slots of the later region first, those of the earlier last and the
// others between, each group in its order (the few slots of a position need no
// buffer from the heap).
// The slots' heights move with them. Slots are moved field by field: a whole-slot
// copy between the slots of one position went through overlapping memory and stalled.
void raiseRegion(TNPosition& position, std::array<int32_t, TNInfo::kMaxNotes>& heights, const TNRegion& later,
                 const TNRegion& earlier) {
  const auto in = [](const TNSlot& slot, const TNRegion& region) {
    return slot.layer == region.layer && slot.voice == region.voice;
  };
  // 0: the later region's, 1: neither's, 2: the earlier region's.
  std::array<uint8_t, TNInfo::kMaxNotes> group;
  for (int s = 0; s < position.notes; ++s) {
    const TNSlot& slot = position.slots[size_t(s)];
    group[size_t(s)] = in(slot, later) ? 0 : in(slot, earlier) ? 2 : 1;
  }
  // The new order as indexes: a buffer of slots would be cleared first (a slot
  // has default values), which costs more than the few moves.
  std::array<uint8_t, TNInfo::kMaxNotes> order;
  int count = 0;
  for (uint8_t g = 0; g < 3; ++g)
    for (int s = 0; s < position.notes; ++s)
      if (group[size_t(s)] == g) order[size_t(count++)] = uint8_t(s);
  std::array<int32_t, TNInfo::kMaxNotes> entryIndex, height;
  std::array<uint8_t, TNInfo::kMaxNotes> voice, layer, noteIndex;
  std::array<std::array<uint8_t, 4>, TNInfo::kMaxNotes> data;
  for (int s = 0; s < count; ++s) {
    const TNSlot& from = position.slots[order[size_t(s)]];
    entryIndex[size_t(s)] = from.entryIndex;
    voice[size_t(s)] = from.voice;
    layer[size_t(s)] = from.layer;
    noteIndex[size_t(s)] = from.noteIndex;
    data[size_t(s)] = from.data;
    height[size_t(s)] = heights[order[size_t(s)]];
  }
  for (int s = 0; s < count; ++s) {
    TNSlot& to = position.slots[size_t(s)];
    to.entryIndex = entryIndex[size_t(s)];
    to.voice = voice[size_t(s)];
    to.layer = layer[size_t(s)];
    to.noteIndex = noteIndex[size_t(s)];
    to.data = data[size_t(s)];
    heights[size_t(s)] = height[size_t(s)];
  }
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
  movedEntries_ = false;
  inTimeOrder_ = true;
  int32_t ownUntil = INT32_MIN;
  for (int i = 0; i < frame.count; ++i) {
    const uint8_t* e = entryAt(frame, i);
    const uint32_t flags = ex::flags.get(e);
    if (((flags & ex::kVoice2) != 0) != (voice == 1)) continue;
    if (ignoreHidden && (flags & ex::kHidden)) continue;
    int32_t time = ex::position.get(e);
    if (ownUntil != INT32_MIN && time <= ownUntil) {
      time = ownUntil + 1;
      movedEntries_ = true;
    }
    if (flags & ex::kOwnPosition) ownUntil = std::max(ownUntil, time);
    if (!entries_.empty() && time < entries_.back().time) inTimeOrder_ = false;
    entries_.push_back({i, time, ex::duration.get(e), flags, std::min<int>(ex::noteCount.get(e), 255), e});
  }
  return !entries_.empty();
}

const std::vector<int32_t>& TNInfo::passTimes(int32_t start, int32_t end) {
  // Entries at their stored times start where `everyStart_` has a time already:
  // only a pass with moved entries may need a list of its own.
  if (!movedEntries_) return everyStart_;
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
  const bool inTimeOrder = inTimeOrder_;
  sounding_.clear();
  size_t nextEntry = 0;
  // The region of the run of positions this pass contributes to.
  bool contributedBefore = false;
  int regionFirst = 0, regionLast = 0, regionNotes = 0, regionFirstSlot = 0, regionLastSlot = 0;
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
        heights_[size_t(at)][position.notes] =
            isNote ? records::exnote::displacement.get(entry.bytes + ex::noteOffset(n)) : INT32_MIN;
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
    const int added = position.notes - firstSlot;
    if (added > 0 && !contributedBefore) {
      regionFirst = regionLast = at;
      regionNotes = added;
      regionFirstSlot = firstSlot;
      regionLastSlot = position.notes - 1;
    } else if (added > 0) {
      regionLast = at;
      regionNotes = std::max(regionNotes, added);
      regionFirstSlot = std::min(regionFirstSlot, firstSlot);
      regionLastSlot = std::max(regionLastSlot, position.notes - 1);
    } else if (contributedBefore) {
      regions_.push_back(
          {layer, voice, uint8_t(regionNotes), regionFirst, regionLast, regionFirstSlot, regionLastSlot, false});
    }
    contributedBefore = added > 0;
  }
  if (contributedBefore)
    regions_.push_back({layer, voice, uint8_t(regionNotes), regionFirst, regionLast, regionFirstSlot, regionLastSlot, false});
  return true;
}

bool TNInfo::fill(const TNFrames& frames, int32_t start, int32_t end, std::string_view ignore,
                  const FillOptions& options) {
  positionCount_ = 0;
  fullChord_ = 0;
  regions_.clear();
  // Every entry start of every loaded layer from `start` on: the same for every pass.
  // Kept in order as it grows: the layers' entries mostly come in time order and
  // share their times, so nearly every one is appended or found.
  everyStart_.clear();
  if (start < end) everyStart_.push_back(start);
  for (int layer = 0; layer < 4; ++layer) {
    if (!frames.loaded[size_t(layer)]) continue;
    const fx::Frame& frame = frames.frames[size_t(layer)];
    for (int i = 0; i < frame.count; ++i) {
      const int32_t at = ex::position.get(entryAt(frame, i));
      if (at <= start || at >= end) continue;
      if (everyStart_.empty() || at > everyStart_.back()) {
        everyStart_.push_back(at);
        continue;
      }
      const auto place = std::lower_bound(everyStart_.begin(), everyStart_.end(), at);
      if (*place != at) everyStart_.insert(place, at);
    }
  }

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
  if (!(options.maintainVoiceOrder && options.maintainLayerOrder)) orderRegionsByHeight(options);
  if (options.allowMidMeasureVoiceChanges) dropRepeatedSlots();
  return true;
}

// A later region that starts with an earlier one and ends within it, and lies
// higher, takes the earlier one's place at the top of their common positions.
void TNInfo::orderRegionsByHeight(const FillOptions& options) {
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
          const int32_t height = heights_[size_t(p)][size_t(s)];
          const bool inEarlier = slot.layer == earlier.layer && slot.voice == earlier.voice;
          const bool inLater = slot.layer == later.layer && slot.voice == later.voice;
          if (height == INT32_MIN) continue;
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
      for (int p = later.first; p <= later.last; ++p)
        raiseRegion(positions_[size_t(p)], heights_[size_t(p)], later, earlier);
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
