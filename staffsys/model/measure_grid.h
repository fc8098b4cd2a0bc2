#pragma once
// The measure grid TNInfo: the notes of all layers and both voices of one staff
// and measure lined up by time position, for commands that take a staff apart
// into parts or put parts together. One grid serves one staff and is refilled
// for every measure; it keeps its working lists between fills, so a refill
// allocates nothing once the lists have grown to the largest measure.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "host/fx/finale_host.h"

namespace staffsys {

struct TNSlot {
  int32_t entryIndex = 0;  // index of the entry in its layer's frame
  uint8_t voice = 0;       // 0 voice 1, 1 voice 2
  uint8_t layer = 0;       // 0..3
  uint8_t noteIndex = 0;   // 0 = the entry's lowest note
  std::array<uint8_t, 4> data{};  // the calling command's own bookkeeping
};

struct TNPosition {
  int32_t time = 0;  // EDU from the measure start
  uint8_t notes = 0;
  uint8_t realNotes = 0;
  bool allRests = true;
  bool processed = false;
  int8_t ownPosition = -1;  // bit 23 of the entries whose notes are here; -1 none yet
  std::array<TNSlot, 12> slots{};  // the first `notes` are used; later ones are left from earlier fills
};

// A run of positions to which one layer and voice contribute notes.
struct TNRegion {
  uint8_t layer = 0;
  uint8_t voice = 0;
  uint8_t noteCount = 0;
  int first = 0;  // positions, inclusive
  int last = 0;
  int firstSlot = 0;  // slots, inclusive
  int lastSlot = 0;
  bool flag = false;
};

// The entry frames of the four layers of a staff and measure.
struct TNFrames {
  std::array<fx::Frame, 4> frames{};
  std::array<bool, 4> loaded{};
};

class TNInfo {
 public:
  static constexpr int kMaxPositions = 200;
  static constexpr int kMaxNotes = 12;

  struct FillOptions {
    bool maintainVoiceOrder = false;
    bool maintainLayerOrder = false;
    bool allowMidMeasureVoiceChanges = false;
    bool ignoreHidden = false;
  };

  // Loads layers 1..4 of the staff in the measure except those whose digit is in
  // `ignore`; returns how many layers have entries.
  static int loadFrames(host::FinaleHost& fx, int32_t measure, int32_t staff, std::string_view ignore, TNFrames& frames);
  static void freeFrames(host::FinaleHost& fx, TNFrames& frames);
  // The smallest entry start after `time` over the loaded layers; INT32_MAX when none.
  static int32_t nextTime(const TNFrames& frames, int32_t time);

  // Builds the grid from `start` up to (not including) `end`. False when the
  // layers and voices do not line up (a later pass finds a position the first
  // did not make), or the grid would need more than 200 positions or 12 notes at
  // one position; the grid is then not to be used.
  bool fill(const TNFrames& frames, int32_t start, int32_t end, std::string_view ignore, const FillOptions& options);

  // The notes of a position ordered by pitch, highest first.
  void sortByPitch(const TNFrames& frames, int position);

  int positionCount() const { return positionCount_; }
  int fullChord() const { return fullChord_; }
  const TNPosition& position(int index) const { return positions_[size_t(index)]; }
  TNPosition& position(int index) { return positions_[size_t(index)]; }
  const std::vector<TNRegion>& regions() const { return regions_; }

 private:
  // One entry of a pass (a layer and voice), with its time as the pass sees it.
  struct PassEntry {
    int index;
    int32_t time;
    int32_t duration;
    uint32_t flags;
    int notes;
    const uint8_t* bytes;
  };

  // The entries of one layer and voice into `entries_`; false when none.
  bool collectPass(const fx::Frame& frame, uint8_t voice, bool ignoreHidden);
  // The times of the pass: `everyStart_` and the pass's own times within [start, end).
  const std::vector<int32_t>& passTimes(int32_t start, int32_t end);
  // Lays one pass over the positions (the first pass makes them); false when it does not line up.
  bool fillPass(const std::vector<int32_t>& times, uint8_t layer, uint8_t voice, bool firstPass);
  void orderRegionsByHeight(const FillOptions& options);
  void dropRepeatedSlots();

  int positionCount_ = 0;
  int fullChord_ = 0;
  std::array<TNPosition, kMaxPositions> positions_{};
  std::vector<TNRegion> regions_;
  // The staff step of each slot's note (INT32_MIN for a rest), moved with the
  // slots while the regions are ordered by height.
  std::array<std::array<int32_t, kMaxNotes>, kMaxPositions> heights_{};
  // Working lists of a fill, kept for the next one.
  std::vector<int32_t> everyStart_;  // `start` and every entry start of every loaded layer after it
  std::vector<PassEntry> entries_;   // the entries of the current pass, in frame order
  bool movedEntries_ = false;        // an entry of the pass moved after one keeping its own position
  bool inTimeOrder_ = true;          // the pass's entries come in time order
  std::vector<int32_t> times_;       // the times of the current pass when it adds its own
  std::vector<int> sounding_;        // entries of the pass that may still reach a later position
};

}  // namespace staffsys
