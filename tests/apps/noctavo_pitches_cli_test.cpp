// Command 160 and the harmonics dialog through `noctavo run` on their examples
// with the answers files of examples/answers/: the bells-used chart, the list of
// pitches on stdout, the harmonica tablature and the harmonics dialog acted on
// while it stays open.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/records/layouts.h"
#include "simhost/files/document_file.h"
#include "tests/apps/cli_runner.h"
#include "tests/simhost/temp_folder.h"

namespace {

namespace e = records::exentry;
const std::filesystem::path kExamples = std::filesystem::path(NOCTAVO_SOURCE_DIR) / "examples";

struct Ran {
  cli_testing::CliRun run;
  simhost::Document before, after;
};

Ran runExample(const char* example, const char* command, const char* select, const char* answers) {
  testing_support::TempFolder folder;
  const std::filesystem::path output = folder / "out.json";
  Ran ran;
  ran.run = cli_testing::runNoctavo({"run", (kExamples / example).string(), "--command", command, "--select", select,
                                     "--answers", (kExamples / "answers" / answers).string(), "-o", output.string()});
  ran.before = simhost::loadDocument(kExamples / example);
  if (std::filesystem::exists(output)) ran.after = simhost::loadDocument(output);
  return ran;
}

std::vector<int32_t> changedFrames(const Ran& ran) {
  std::vector<int32_t> measures;
  for (const auto& [key, frame] : ran.after.frames()) {
    const simhost::Bytes* old = ran.before.frame(key);
    if (!old || *old != frame) measures.push_back(key.measure);
  }
  return measures;
}

TEST(PitchesCli, TheBellsChartFillsMeasureOne) {
  const Ran ran = runExample("handbells.json", "SpecialInst", "2-4", "bells-chart-in-one-measure.json");
  ASSERT_EQ(ran.run.status, 0) << ran.run.err << ran.run.out;
  EXPECT_EQ(changedFrames(ran), std::vector<int32_t>{1});
  EXPECT_EQ(ran.after.frame({1, 1, 1})->size(), 8u * e::kSize) << "eight chart notes";
}

TEST(PitchesCli, TheListReachesStdout) {
  const Ran ran = runExample("handbells.json", "SpecialInst", "1-7", "list-pitches-used.json");
  ASSERT_EQ(ran.run.status, 0) << ran.run.err << ran.run.out;
  EXPECT_NE(ran.run.out.find("[List Of Pitches Used]\nStandard Notehead:\nC5  E5  C6  C#6  Db6  C7  (6 pitches)\n"),
            std::string::npos)
      << ran.run.out;
  EXPECT_TRUE(changedFrames(ran).empty());
}

TEST(PitchesCli, TheHarmonicaAnswersConvertTheAccordionPart) {
  const Ran ran = runExample("accordion.json", "SpecialInst", "1-3", "harmonica-griffschrift.json");
  ASSERT_EQ(ran.run.status, 0) << ran.run.err << ran.run.out;
  EXPECT_NE(ran.run.out.find("Could not translate a note in measure 3."), std::string::npos) << ran.run.out;
  // Measure 3 keeps its G sharp (no button) and its A4 (button 5 is where it stands).
  EXPECT_EQ(changedFrames(ran), (std::vector<int32_t>{1, 2}));
  const simhost::Bytes* verse = ran.after.record({records::lyric_text::kVerseTag, 1, 0, 0});
  ASSERT_NE(verse, nullptr);
  EXPECT_STREQ(reinterpret_cast<const char*>(verse->data()), "B A A B C");
}

TEST(PitchesCli, TheHarmonicsDialogIsActedOnWhileItStaysOpen) {
  const Ran ran = runExample("harmonics.json", "1", "1-3", "harmonics-with-sounding-notes.json");
  ASSERT_EQ(ran.run.status, 0) << ran.run.err << ran.run.out;
  // Fourths, fifths and sixths: five chords get a diamond, a playback version and an added note.
  int versions = 0;
  for (const auto& [key, bytes] : ran.after.records()) versions += key.tag == records::playback_version::kTag ? 1 : 0;
  EXPECT_EQ(versions, 5);
  EXPECT_EQ(changedFrames(ran), (std::vector<int32_t>{1, 2, 3}));
}

}  // namespace
