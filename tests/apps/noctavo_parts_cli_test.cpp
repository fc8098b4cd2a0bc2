// Process extracted parts through `noctavo run` on the winds example with its
// answers files: the second flute extracted from its copy of the flutes' music,
// and the flutes exploded onto their two staves, the score's staff kept as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/records/layouts.h"
#include "simhost/files/document_file.h"
#include "tests/apps/cli_runner.h"
#include "tests/simhost/temp_folder.h"

namespace {

namespace ex = records::exentry;
namespace en = records::exnote;
const std::filesystem::path kExamples = std::filesystem::path(NOCTAVO_SOURCE_DIR) / "examples";
// Staff numbers in winds.json: the flutes' shared score staff and the two single-flute staves.
constexpr int32_t kFlutes = 1, kFlute1 = 2, kFlute2 = 3;

// The sounding line of a staff: per measure the notes of every layer, "-" for a
// measure without notes.
std::string lineOf(const simhost::Document& d, int32_t staff) {
  std::string text;
  for (int32_t measure = 1; measure <= d.measureCount(); ++measure) {
    std::string notes;
    // All four layers are read, and a layer without a frame is skipped.
    for (int32_t layer = 1; layer <= 4; ++layer) {
      const simhost::Bytes* frame = d.frame({staff, measure, layer});
      if (!frame) continue;
      // The frame is a packed array of kSize-byte entries. The bound stops before a partial
      // trailing entry.
      for (size_t at = 0; at + ex::kSize <= frame->size(); at += ex::kSize) {
        const uint8_t* e = frame->data() + at;
        // Rests and other non-note entries add nothing, so a measure of rests prints "-".
        if (!(ex::flags.get(e) & ex::kIsNote)) continue;
        // Each note's displacement is appended, comma-separated across all layers of the measure.
        for (int n = 0; n < ex::noteCount.get(e); ++n)
          notes += (notes.empty() ? "" : ",") + std::to_string(en::displacement.get(e + ex::noteOffset(n)));
      }
    }
    // Measures are joined by " | ".
    text += (measure > 1 ? " | " : "") + (notes.empty() ? std::string("-") : notes);
  }
  return text;
}

// Runs ProcessParts over measures 1-4 of a single staff with an example answers file, saving to
// output.
cli_testing::CliRun extract(const std::filesystem::path& input, const char* answers, int32_t slot,
                            const std::filesystem::path& output) {
  // For slot 3 this gives "1-4,3-3".
  const std::string select = "1-4," + std::to_string(slot) + "-" + std::to_string(slot);
  return cli_testing::runNoctavo({"run", input.string(), "--command", "ProcessParts", "--select", select, "--answers",
                                  (kExamples / "answers" / answers).string(), "-o", output.string()});
}

// Extracting the second flute rewrites only staff 3. Measure 2 is emptied and measures 3 and 4
// keep their notes, while every frame of another staff stays equal.
TEST(PartsCli, TheSecondFluteIsExtracted) {
  testing_support::TempFolder folder;
  const std::filesystem::path output = folder / "out.json";
  const cli_testing::CliRun run = extract(kExamples / "winds.json", "extract-second-flute.json", kFlute2, output);
  ASSERT_EQ(run.status, 0) << run.err << run.out;
  // The answers file closes the dialog with result 1.
  EXPECT_NE(run.out.find("] closed with result 1\n"), std::string::npos) << run.out;
  const simhost::Document before = simhost::loadDocument(kExamples / "winds.json");
  const simhost::Document after = simhost::loadDocument(output);
  EXPECT_EQ(lineOf(before, kFlute2), "7,9,6,8,5,7 | 9,10,11 | 4,5 | 7,9");
  EXPECT_EQ(lineOf(after, kFlute2), "7,6,5 | - | 4,5 | 7,9");
  for (const auto& [key, frame] : after.frames())
    if (key.staff != kFlute2) {
      EXPECT_TRUE(*before.frame(key) == frame) << "staff " << key.staff;
    }
}

// The second extraction runs on the first one's output, so both part staves are rewritten. The
// flutes' score staff still matches the original, frame by frame.
TEST(PartsCli, TheFlutesExplodeOntoTheirStavesKeepingTheScoreStaff) {
  testing_support::TempFolder folder;
  const std::filesystem::path first = folder / "first.json", both = folder / "both.json";
  ASSERT_EQ(extract(kExamples / "winds.json", "extract-first-flute.json", kFlute1, first).status, 0);
  const cli_testing::CliRun run = extract(first, "extract-second-flute.json", kFlute2, both);
  ASSERT_EQ(run.status, 0) << run.err << run.out;
  const simhost::Document before = simhost::loadDocument(kExamples / "winds.json");
  const simhost::Document after = simhost::loadDocument(both);
  EXPECT_EQ(lineOf(after, kFlute1), "9,8,7 | 9,10,11 | - | 7,9");
  EXPECT_EQ(lineOf(after, kFlute2), "7,6,5 | - | 4,5 | 7,9");
  EXPECT_EQ(lineOf(after, kFlutes), lineOf(before, kFlutes));
  for (const auto& [key, frame] : before.frames())
    if (key.staff == kFlutes) {
      EXPECT_TRUE(*after.frame(key) == frame) << "the score's staff, measure " << key.measure;
    }
}

}  // namespace
