#pragma once
// A large score for benchmarks: many staves and measures whose frames are filled
// with entries written directly as EXENTRY bytes, so that building the score
// takes a fraction of a second and never dominates a benchmark run.
#include <cstddef>
#include <cstdint>

#include "simhost/document/document.h"

namespace bench {

struct ScoreShape {
  int32_t measures = 1000;
  int32_t staves = 40;           // staff ids 1..staves, in score order
  int32_t layers = 2;            // layers 1..layers hold entries
  int32_t entriesPerFrame = 8;   // eighth notes filling a 4/4 measure
  int64_t frames() const { return int64_t(measures) * staves * layers; }
};

// Every measure in 4/4; layer 1 holds single notes, layer 2 two-note chords.
simhost::Document makeLargeScore(const ScoreShape& shape);

// The bytes of every record and every entry frame: what the score is worth
// without any container around it.
size_t rawRecordBytes(const simhost::Document& document);

}  // namespace bench
