#pragma once
// A large score for benchmarks: many staves and measures whose frames are filled
// with entries written directly as EXENTRY bytes, so that building the score
// takes a fraction of a second and never dominates a benchmark run.
#include <cstddef>
#include <cstdint>
#include <filesystem>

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

// The score as a document file, made by the document file writer when it is not
// there yet: NOCTAVO_BENCH_DATA (or bench-data/ in the working folder) holds it.
std::filesystem::path largeScoreFile(const ScoreShape& shape);
// Writes the score to `file`.
void writeLargeScore(const ScoreShape& shape, const std::filesystem::path& file);
// The score as a command meets it: loaded from its file, so its frames lie in
// memory where the document file reader puts them.
simhost::Document loadLargeScore(const ScoreShape& shape);

// The bytes of every record and every entry frame: what the score is worth
// without any container around it.
size_t rawRecordBytes(const simhost::Document& document);

}  // namespace bench
