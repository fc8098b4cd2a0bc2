#pragma once
// The measure step of the part commands: in one measure of one staff it keeps one
// note of every chord (the voice line of one player) and cleans up what is left.
// 126 `ProcessParts` runs it for every measure and staff of the selection; the
// part distribution runs it in its distribution mode, with a note choice of its
// own.
//
//   1  load the layers (not the ignored ones); nothing to do without entries
//   2  line the notes of all layers up in the measure grid (TNInfo); a measure
//      whose layers do not line up stays as it is
//   3  choose the note at each position
//   4  keep the line in one layer and voice where a player pauses
//   5  reduce each position to its note; other entries that start there become
//      hidden rests; with "Secondary layers inherit..." an upper entry of the same
//      rhythm takes the kept pitch over
//   6  clean up the kept entries (overrides, displacements, flipped ties, slurs,
//      tuplets, accidentals)
//   7  the expressions of the chord stay with the kept entry and keep their place
//   8  layer repair: hidden rests cut to the rhythm of the layer below
//   9  merge rests, empty the layers without notes
//   10 a single layer left loses its voice-2 flags
//   11 the first layer with entries becomes layer 1
//   12 close time gaps, save, remember the entry links
//   13 an emptied measure's smart shapes are attached to the measure
#include <array>
#include <cstdint>
#include <vector>

#include "staffsys/model/measure_grid.h"
#include "staffsys/parts/entry_details.h"
#include "staffsys/parts/part_options.h"

namespace staffsys::parts {

// The last two entries of a frame that kept more than one, for the fix-up of entry
// links after the run.
struct EntryLink {
  int32_t staff = 0;
  int32_t measure = 0;
  int32_t layer = 0;
  int32_t before = 0;  // entry numbers
  int32_t last = 0;
};

// What the step did, for the part distribution.
struct StepStatistics {
  int32_t measures = 0;         // measures lined up and reduced
  int32_t chords = 0;           // positions of two or more notes
  int32_t entriesRested = 0;    // entries made rests
  int32_t restsMerged = 0;
  int32_t layersMoved = 0;
  int32_t notLinedUp = 0;       // measures left alone
};

// Distribution mode: the note kept from a position of n notes (1-based from the
// top; 0 none), for n = 1, 2, ...
class NoteChoice {
 public:
  virtual ~NoteChoice() = default;
  virtual int choose(int n) const = 0;
};

class PartMeasureStep {
 public:
  // The options as the dialog left them; prepares them for the active page.
  PartMeasureStep(PartHost host, ProcessPartsOptions options, PartOptions more, int activePage);

  // Reads the document's smart shapes; once per run, before the first measure.
  void begin();
  // Distribution mode: the notes are chosen by `choice` (null: the options decide).
  void setNoteChoice(const NoteChoice* choice) { choice_ = choice; }
  // One measure of one staff. False when the host refused to store a frame.
  bool run(int32_t measure, int32_t staff, StepStatistics* statistics = nullptr);

  const std::vector<EntryLink>& entryLinks() const { return links_; }
  const ProcessPartsOptions& options() const { return options_; }

 private:
  static constexpr int kLayers = 4;
  // What became of an entry of the measure in step 5.
  enum Mark : uint8_t { kUntouched = 0, kKept = 1, kRested = 2 };

  uint8_t* entry(int layer, int index);
  Mark& mark(int layer, int index) { return marks_[size_t(layer)][size_t(index)]; }
  bool startsAt(int layer, int index, int32_t time);

  void chooseNotes();
  void keepVoices();
  void reducePositions();
  void reducePosition(int p);
  // The entry sounds `note` alone (`own`: one of its notes); its expressions keep
  // their place, the details of the notes that go go with them.
  void keepNote(int layer, int index, const uint8_t* note, bool own);
  // The entry becomes a rest (hidden or not); `kept` (layer x 65536 + index, -1
  // none) takes its expressions, placed from the note at `keptStep`.
  void restEntry(int layer, int index, bool hidden, int kept, int keptStep);
  void cleanUp(int layer, int index);
  void repairLayers();
  bool repairPair(int upper, int lower);
  void optimizeRests();
  bool allLayersRest(int32_t from, int32_t to);
  void clearEmptyLayers();
  void singleLayerCleanup();
  void rotateLayers();
  void closeGaps(int layer);
  void deleteEntry(int layer, int index, bool withDetails);
  int32_t insertEntry(int layer, int index, const uint8_t* bytes);

  PartHost host_;
  ProcessPartsOptions options_;
  PartOptions more_;
  int activePage_;
  const NoteChoice* choice_ = nullptr;
  EntryDetails details_;
  SmartShapeIndex shapes_;

  // The measure being processed.
  int32_t measure_ = 0;
  int32_t staff_ = 0;
  int32_t beatDuration_ = 1024;
  TNFrames frames_;
  TNInfo grid_;
  std::array<int8_t, TNInfo::kMaxPositions> chosen_{};
  std::array<std::vector<Mark>, kLayers> marks_;
  std::array<bool, kLayers> changed_{};
  bool transferAllowed_ = true;
  bool refused_ = false;
  StepStatistics* statistics_ = nullptr;
  StepStatistics unused_;
  std::vector<EntryLink> links_;
  std::vector<int32_t> cuts_;  // layer repair: the rhythm a run of hidden rests takes
};

}  // namespace staffsys::parts
