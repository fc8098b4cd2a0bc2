#pragma once
// String harmonics: an artificial harmonic is written as a two-note chord, the
// stopped note and the lightly touched note above it. The engine finds such
// chords in the selection (and, when asked, harp harmonics: single notes marked
// with a small circle), turns the touched note into a diamond, prepares the
// chord to sound its harmonic on playback and may add the sounding pitch as a
// small note in parentheses.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "host/compat/record_access.h"
#include "host/fx/finale_host.h"
#include "host/records/layouts.h"

namespace commands::harmonics {

// Which chords the `WorkOn` radio group accepts.
enum class WorkOn { AllTheoretical = 0, AllViolin = 1, FourthsFifthsSixths = 2, FourthsFifths = 3, IntervalOnly = 4, AllIntervals = 5 };

struct HarmonicsSettings {
  WorkOn workOn = WorkOn::AllTheoretical;
  int32_t interval = 4;  // for IntervalOnly: the interval number (fourth = 4)
  bool overWrite = false;
  bool playback = true;
  bool harpHarmonics = false;
  uint16_t diamond = 79;       // for notes of a half note or longer
  uint16_t blackDiamond = 79;  // for shorter ones
  bool addSound = false;
  int16_t percentage = 60;
  bool parenthesize = true;
  int16_t parenthesisGap = 6;  // EVPU, from the options of command 110
};

// J: the interval number (diatonic distance + 1), H: semitones.
bool accepts(WorkOn workOn, int32_t interval, int32_t j, int32_t h);

// The harmonic that sounds above the lower note: diatonic steps and semitones.
struct SoundingPitch {
  int32_t steps;
  int32_t semitones;
};
std::optional<SoundingPitch> soundingPitch(int32_t h, bool harpHarmonic);

// The notehead character of a diamond for an entry of that duration.
uint16_t diamondCharacter(const HarmonicsSettings& settings, int32_t duration);

struct HarmonicsHost {
  host::FinaleHost& fx;
  host::compat::RecordAccess& records;
};

struct HarmonicsResult {
  bool found = false;      // some chord was accepted
  bool cancelled = false;  // the user cancelled in the progress
  int32_t refusedMeasure = 0;  // the host did not store a frame of this measure: the run stopped there
};

// Works on the region (measures, slots, shown layers) inside the caller's undo
// block; `progress` is asked once per measure (false: cancel).
HarmonicsResult makeHarmonics(const HarmonicsHost& host, const std::array<uint8_t, records::region::kSize>& region,
                              const HarmonicsSettings& settings, const std::function<bool(int32_t measure)>& progress);

}  // namespace commands::harmonics
