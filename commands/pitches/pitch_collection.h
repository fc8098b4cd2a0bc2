#pragma once
// The pitches of a region as command 160 collects them: every distinct pitch
// (by spelling or by key) and notehead, and the list text the information
// window shows.
#include <cstdint>
#include <string>
#include <vector>

namespace commands::pitches {

struct TPitch {
  int32_t step = 0;        // diatonic steps from middle C
  int32_t alteration = 0;  // -2..2
  int32_t noteheadKey = 0;
  uint16_t notehead = 0;   // the notehead character (0: the standard one)
  int32_t midiKey = 0;
  bool octavePair = false;  // work flag of the chart
};

// Special notehead characters that look alike count as one key.
int32_t noteheadKey(uint16_t character);

class PitchCollection {
 public:
  PitchCollection(bool enharmonicsSeparately, bool noteheadsSeparately)
      : enharmonicsSeparately_(enharmonicsSeparately), noteheadsSeparately_(noteheadsSeparately) {}

  // A note of the region. `notehead` is only looked at when noteheads count separately.
  void add(int32_t step, int32_t alteration, int32_t midiKey, uint16_t notehead);

  const std::vector<TPitch>& pitches() const { return pitches_; }
  std::vector<TPitch>& pitches() { return pitches_; }
  // The notehead characters met, in order of first appearance, starting with 0.
  const std::vector<uint16_t>& noteheads() const { return noteheads_; }
  bool noteheadsSeparately() const { return noteheadsSeparately_; }

 private:
  bool enharmonicsSeparately_;
  bool noteheadsSeparately_;
  std::vector<TPitch> pitches_;
  std::vector<uint16_t> noteheads_{0};
};

// The lines of the information window: per notehead (a header line when
// noteheads count separately), the pitches from low to high as "C#5  " items,
// lines broken after 50 characters, and "(n pitches)" at the end of each group.
// `transposition` adds octaves to the octave numbers. language 0 English, 1 German.
std::vector<std::string> pitchListLines(const PitchCollection& collection, int32_t transposition, int32_t language);

}  // namespace commands::pitches
