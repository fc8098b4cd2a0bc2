// The beam breaker through the command line: `noctavo run` on the beaming example
// with the answers files of examples/answers/ (kernel command 108 by its
// identifier, menu command 2 by its code), and `noctavo dialog 2`.
#include <gmock/gmock.h>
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
namespace sb = records::secondary_beam_break;
using testing::HasSubstr;

const std::filesystem::path kExamples = std::filesystem::path(NOCTAVO_SOURCE_DIR) / "examples";

// Positions of the entries of staff 1's layer 1 that own a secondary break, per measure.
std::vector<std::vector<int32_t>> breaksOf(const simhost::Document& d) {
  std::vector<std::vector<int32_t>> out;
  for (int32_t measure = 1; measure <= d.measureCount(); ++measure) {
    std::vector<int32_t> positions;
    if (const simhost::Bytes* frame = d.frame({1, measure, 1}))
      for (size_t at = 0; at + ex::kSize <= frame->size(); at += ex::kSize)
        if ((ex::flags.get(frame->data() + at) & ex::kSecondaryBeamBreak) &&
            d.record({sb::kTag, ex::number.get(frame->data() + at), 0, 0}))
          positions.push_back(ex::position.get(frame->data() + at));
    out.push_back(positions);
  }
  return out;
}

struct BeamsCliCase {
  const char* command;
  const char* answers;
  std::vector<std::vector<int32_t>> breaks;
};

TEST(BeamBreakerCli, RunWritesTheBreaksTheAnswersAskFor) {
  const BeamsCliCase cases[] = {
      {"SecBeamBreaker", "break-secondary-beams.json",
       {{512, 1536, 2560, 3584}, {}, {}, {512, 2560}, {512, 1536}}},
      // The dialog breaks the quintuplet 2 + 3 and the primary beam where a rest stands at the break.
      {"2", "beam-breaker-dialog.json", {{512, 1536, 2560, 3584}, {409}, {}, {512}, {512, 1536}}},
  };
  for (const BeamsCliCase& c : cases) {
    SCOPED_TRACE(c.command);
    testing_support::TempFolder folder;
    const std::filesystem::path output = folder / "out.json";
    const cli_testing::CliRun run = cli_testing::runNoctavo(
        {"run", (kExamples / "beams.json").string(), "--command", c.command, "--select", "1-5", "--answers",
         (kExamples / "answers" / c.answers).string(), "-o", output.string()});
    ASSERT_EQ(run.status, 0) << run.err << run.out;
    EXPECT_THAT(run.out, HasSubstr("[Beam Breaker 2.51] closed with result 1\n"));
    const simhost::Document before = simhost::loadDocument(kExamples / "beams.json");
    EXPECT_EQ(breaksOf(before), (std::vector<std::vector<int32_t>>{{}, {}, {}, {}, {768}}));
    EXPECT_EQ(breaksOf(simhost::loadDocument(output)), c.breaks);
  }
}

TEST(BeamBreakerCli, DialogTwoIsDrawnInBothLanguages) {
  testing_support::TempFolder folder;
  const cli_testing::CliRun english = cli_testing::runNoctavo({"dialog", "2", "--html", (folder / "en.html").string()});
  ASSERT_EQ(english.status, 0) << english.err;
  EXPECT_THAT(english.out, HasSubstr("\"Beam Breaker 2.51\", 3 pages"));
  const cli_testing::CliRun german =
      cli_testing::runNoctavo({"dialog", "2", "--lang", "de", "--html", (folder / "de.html").string()});
  ASSERT_EQ(german.status, 0) << german.err;
  EXPECT_THAT(german.out, HasSubstr("\"Automatische Zweitbalkenunterbrechung 2.51\""));
  EXPECT_TRUE(std::filesystem::file_size(folder / "de.html") > 0);
}

}  // namespace
