#pragma once
// Calculate duration: how long the selected region plays, from the document's
// playback tempo, its tempo changes and the expressions that play back as a
// tempo.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/fx/finale_host.h"
#include "host/records/layouts.h"

namespace commands::duration {

using RegionRecord = std::array<uint8_t, records::region::kSize>;

class TGetDuration {
 public:
  // Where a change came from.
  enum Kind : uint8_t { kTempoChangeRecord = 1, kMeasureExpression = 2, kNoteExpression = 3 };

  struct TempoChange {
    uint8_t kind = 0;
    int32_t measure = 0;
    int32_t position = 0;  // EDU
    double tempo = 0;      // quarter notes per minute
  };

  TGetDuration(host::FinaleHost& fx, int32_t versionYear) : fx_(fx), versionYear_(versionYear) {}

  // Reads the playback tempo and the tempo changes that bear on the region: a pass
  // from its first measure back to the first that sets a tempo before it, then
  // forward to its last. `progress` answers false when the user cancelled; the
  // collection then ends with what it found.
  void collect(const RegionRecord& region, const std::function<bool(int32_t measure)>& progress);

  // Adds a change in (measure, position) order. A change at a place that has one
  // replaces it; tempi 2 or more apart there show the conflict message (once). A
  // tempo that is not positive is no tempo and is left out.
  void add(uint8_t kind, int32_t measure, int32_t position, double tempo);

  // Seconds the region plays; none after an internal error (its message shown).
  std::optional<double> compute(const RegionRecord& region);

  // "Calculated duration ... %ld minutes, %8.3lf seconds."
  static std::string durationText(double seconds);

  double startTempo() const { return startTempo_; }
  const std::vector<TempoChange>& changes() const { return changes_; }

  // The host's alert; the command shows its messages through it.
  void alert(const std::string& text) { fx_.AlertMessage(text.c_str()); }

 private:
  void readPlaybackTempo();
  // The tempo in force at (measure, position): the last change at or before it.
  double tempoAt(int32_t measure, int32_t position) const;
  // Adds every change one measure holds; true when it added one.
  bool collectMeasure(int32_t measure, const RegionRecord& region);
  // The tempo a text expression definition plays back, when it plays one.
  std::optional<double> definitionTempo(int32_t definition);

  host::FinaleHost& fx_;
  int32_t versionYear_;
  double startTempo_ = 96;
  std::vector<TempoChange> changes_;
  bool conflictShown_ = false;
  int32_t added_ = 0;
};

}  // namespace commands::duration
