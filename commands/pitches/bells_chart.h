#pragma once
// The "bells used" chart: every collected pitch written as a quarter note into
// one measure of the region's first staff (or a measure per notehead), pitches an
// octave apart joined into two-note chords from a chosen key up, and bracket-like
// articulations around notes that share one key.
#include <array>
#include <cstdint>
#include <functional>

#include "commands/pitches/pitch_collection.h"
#include "host/compat/record_access.h"
#include "host/fx/finale_host.h"
#include "host/records/layouts.h"

namespace commands::pitches {

struct ChartOptions {
  bool enharmonicsSeparately = true;  // marks notes that share a key
  bool measurePerNotehead = true;
  int32_t measure = 1;                // the chart's (first) measure
  int32_t octavesFrom = 73;           // MIDI key from which octaves are joined ("C#5")
};

struct ChartHost {
  host::FinaleHost& fx;
  host::compat::RecordAccess& records;
  int32_t versionYear;
};

struct ChartCallbacks {
  std::function<void()> noNotes;             // "No notes were found."
  std::function<void()> noSuchMeasure;       // "The specified measure does not exist."
  std::function<bool(int32_t measure)> overwrite;  // "Measure %1 is not empty. Overwrite?"
  std::function<void(int32_t measure)> refused;    // the host did not store the measure
};

// The two marking articulations: opening (left of the note) and closing (right).
// `maestro`: the document's default music font is Maestro (the marks stand 24 EVPU farther out).
struct MarkPlacement {
  int16_t openingOffset;
  int16_t closingOffset;
};
MarkPlacement markPlacement(bool maestro);

// The built-in definitions of the two marks (48-byte 'SOAD' records).
std::array<uint8_t, records::articulation_definition::kSize> openingMarkDefinition();
std::array<uint8_t, records::articulation_definition::kSize> closingMarkDefinition();

// Writes the chart; false when it could not (its message shown) or the user said No.
// Every chart measure is checked to exist before anything is written.
bool writeBellsChart(const ChartHost& host, const std::array<uint8_t, records::region::kSize>& region,
                     PitchCollection& collection, const ChartOptions& options, const ChartCallbacks& callbacks);

}  // namespace commands::pitches
