/*
 * Builds the benchmark score directly from entry bytes, caches it as a document file named after
 * its shape, and loads it back so that its frames sit where the file reader places them.
 * largeScoreFile writes the file only when it is absent, and loadLargeScore rewrites it once if
 * reading throws a DocumentFileError. rawRecordBytes sums the record and frame sizes as the
 * baseline for the memory ratios.
 */
#include "bench/large_score.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "host/records/layouts.h"
#include "simhost/document/document_builder.h"
#include "simhost/files/document_file.h"

namespace bench {

namespace {
namespace ex = records::exentry;
namespace nt = records::exnote;

// Note i sits 2·i steps above the first note, so a two-note entry with step 3 gets displacements 3
// and 5.
void writeEntry(uint8_t* entry, int32_t number, int32_t position, int32_t duration, int noteCount, int16_t step) {
  ex::number.set(entry, number);
  ex::position.set(entry, position);
  ex::duration.set(entry, duration);
  ex::actualDuration.set(entry, duration);
  ex::flags.set(entry, ex::kIsNote);
  ex::noteCount.set(entry, uint8_t(noteCount));
  for (int i = 0; i < noteCount; ++i) {
    uint8_t* note = entry + ex::noteOffset(i);
    nt::displacement.set(note, int16_t(step + 2 * i));  // a third above for the chord's upper note
    nt::noteId.set(note, uint16_t(i + 1));
  }
}
}  // namespace

simhost::Document makeLargeScore(const ScoreShape& shape) {
  // The check rejects any count whose integer share of kWhole does not multiply back to kWhole,
  // that is, any share the division leaves a remainder on.
  const int32_t duration = simhost::kWhole / shape.entriesPerFrame;
  if (shape.entriesPerFrame < 1 || duration * shape.entriesPerFrame != simhost::kWhole)
    throw std::invalid_argument("the entries of a frame must fill a 4/4 measure evenly");
  if (shape.layers < 1 || shape.layers > simhost::kLayers) throw std::invalid_argument("layers must be 1..4");

  simhost::DocumentBuilder builder;
  for (int32_t id = 1; id <= shape.staves; ++id) builder.staff(id, "Staff " + std::to_string(id));
  builder.timeSignature(4, simhost::kQuarter).measures(shape.measures);
  simhost::Document& document = builder.document();

  // Frames in key order (staff, measure, layer), the order a file reader meets them.
  for (int32_t staff = 1; staff <= shape.staves; ++staff) {
    for (int32_t measure = 1; measure <= shape.measures; ++measure) {
      for (int32_t layer = 1; layer <= shape.layers; ++layer) {
        simhost::Bytes frame(size_t(shape.entriesPerFrame) * ex::kSize, 0);
        // Each entry takes a fresh entry number and starts i durations into the measure. It has as
        // many notes as its layer number, and its step cycles through 0..6 with the measure and
        // the index.
        for (int32_t i = 0; i < shape.entriesPerFrame; ++i)
          writeEntry(frame.data() + size_t(i) * ex::kSize, document.newEntryNumber(), i * duration, duration, layer,
                     int16_t((measure + i) % 7));
        document.setFrame({staff, measure, layer}, std::move(frame));
      }
    }
  }
  return std::move(document);
}

std::filesystem::path largeScoreFile(const ScoreShape& shape) {
  const char* folder = std::getenv("NOCTAVO_BENCH_DATA");
  // An unset or empty variable falls back to bench-data, relative to the working folder.
  const std::filesystem::path dir = folder && *folder ? folder : "bench-data";
  // The default shape gives score-1000x40x2x8.json, so each shape has its own cached file.
  const std::filesystem::path file = dir / ("score-" + std::to_string(shape.measures) + "x" + std::to_string(shape.staves) +
                                            "x" + std::to_string(shape.layers) + "x" +
                                            std::to_string(shape.entriesPerFrame) + ".json");
  // An existing file is reused as it is; a file that no longer reads is handled by loadLargeScore.
  if (!std::filesystem::exists(file)) {
    std::filesystem::create_directories(dir);
    writeLargeScore(shape, file);
  }
  return file;
}

void writeLargeScore(const ScoreShape& shape, const std::filesystem::path& file) {
  simhost::saveDocument(makeLargeScore(shape), file);
}

simhost::Document loadLargeScore(const ScoreShape& shape) {
  const std::filesystem::path file = largeScoreFile(shape);
  try {
    return simhost::loadDocument(file);
  } catch (const simhost::DocumentFileError&) {
    // A file left by an older generator or a broken run: make it again.
    writeLargeScore(shape, file);
    // This second load is unguarded, so if the freshly written file still fails to read, its error
    // propagates.
    return simhost::loadDocument(file);
  }
}

size_t rawRecordBytes(const simhost::Document& document) {
  size_t total = 0;
  // Only the bytes held in records and frames count, not their keys or any container overhead.
  for (const auto& [key, bytes] : document.records()) total += bytes.size();
  for (const auto& [key, bytes] : document.frames()) total += bytes.size();
  return total;
}

}  // namespace bench
