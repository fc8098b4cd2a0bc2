// noctavo run --command 8|10 --folder DIR: the print and audio jobs over the
// example scores of examples/batch/ (one unreadable, capitals and German letters
// in names), filled in by the example answers files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/apps/cli_runner.h"
#include "tests/simhost/temp_folder.h"

namespace {

using cli_testing::runNoctavo;

// The example scores and answers files are read in place, and outputs go to temporary folders.
const std::filesystem::path kBatch = std::filesystem::path(NOCTAVO_SOURCE_DIR) / "examples" / "batch";
const std::string kScores = (kBatch / "scores").string();

// Substring search, used to look for whole lines and messages in the captured output.
bool contains(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

// Command 8 over the scores folder with the print-pause answers file expects each readable score
// printed, the unreadable Kaputt.MUS only reported as skipped, and the "Continue?" question after
// the second printed file.
TEST(NoctavoBatch, PrintsFourScoresSkipsTheUnreadableOneAndAsksAfterEveryTwo) {
  const cli_testing::CliRun run = runNoctavo({"run", "--command", "8", "--folder", kScores, "--finale-version", "2005",
                                              "--answers", (kBatch / "print-pause-2.json").string()});
  // EXPECT rather than ASSERT, so the output checks still run and show what was printed when the
  // status is wrong.
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(contains(run.out, "printed: Aria.MUS, 1 copy, left and right pages\n")) << run.out;
  EXPECT_TRUE(contains(run.out, "printed: BOURREE.MUS, 1 copy")) << run.out;
  // The escaped bytes are the UTF-8 form of the name's German letter, which must come through
  // unchanged in the report.
  EXPECT_TRUE(contains(run.out, "printed: Pr\xC3\xA4ludium.MUS, 1 copy")) << run.out;
  EXPECT_TRUE(contains(run.out, "printed: Zwischenspiel.MUS, 1 copy")) << run.out;
  EXPECT_FALSE(contains(run.out, "printed: Kaputt.MUS")) << run.out;
  EXPECT_TRUE(contains(run.out, "The file \"Kaputt.MUS\" could not be opened and is skipped.")) << run.out;
  EXPECT_TRUE(contains(run.out, "2 files have been printed. Continue?")) << run.out;
  EXPECT_TRUE(contains(run.out, "DONE")) << run.out;
}

// Command 10 writes one wave file per XML score into the --out folder; the temporary folder keeps
// the outputs apart between runs.
TEST(NoctavoBatch, SavesTheXmlScoresAsWaveFilesInTheOutputFolder) {
  testing_support::TempFolder out;
  const cli_testing::CliRun run =
      runNoctavo({"run", "--command", "10", "--folder", kScores, "--out", out.path().string(), "--finale-version",
                  "2008", "--answers", (kBatch / "audio-of-xml.json").string()});
  EXPECT_EQ(run.status, 0) << run.err;
  // "A" is typed without Shift, so Aria is saved as aria.
  for (const char* name : {"aria.wav", "Canon.wav"}) {
    // Each expected file is checked by name, and the whole output is printed when one is missing.
    EXPECT_TRUE(std::filesystem::is_regular_file(out.path() / name)) << name << "\n" << run.out;
  }
  EXPECT_TRUE(contains(run.out, "saved as audio: Aria.xml -> ")) << run.out;
  EXPECT_TRUE(contains(run.out, "saved as audio: Canon.xml -> ")) << run.out;
  // Nothing is written beside the examples.
  EXPECT_FALSE(std::filesystem::exists(kBatch / "scores" / "Aria.wav"));
}

// Each usage case must fail with status 2 and name its problem on standard error: a folder with a
// command other than 8, command 10 without --out, a folder that is not there, and a run without a
// document or folder.
TEST(NoctavoBatch, BadUsageSaysWhatIsMissing) {
  const struct {
    std::vector<std::string> arguments;
    const char* message;
  } cases[] = {
      {{"run", "--command", "Expand", "--folder", kScores, "--answers", "a.json"}, "--folder goes with --command 8"},
      {{"run", "--command", "10", "--folder", kScores, "--answers", (kBatch / "audio-of-xml.json").string()},
       "--out DIR is needed"},
      {{"run", "--command", "8", "--folder", kScores + "/missing", "--answers", "a.json"}, "does not exist"},
      {{"run", "--command", "Expand"}, "expected a document file (DOC)"},
  };
  for (const auto& c : cases) {
    const cli_testing::CliRun run = runNoctavo(c.arguments);
    // The message goes into the failure text so a failing case can be told apart inside the loop.
    EXPECT_EQ(run.status, 2) << c.message;
    EXPECT_TRUE(contains(run.err, c.message)) << run.err;
  }
}

}  // namespace
