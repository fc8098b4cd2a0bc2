// Calculate Duration through `noctavo run` on the tempo study: the result is the
// host's alert, printed on stdout; the document stays as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "simhost/files/document_file.h"
#include "tests/apps/cli_runner.h"
#include "tests/simhost/temp_folder.h"

namespace {

const std::filesystem::path kExamples = std::filesystem::path(NOCTAVO_SOURCE_DIR) / "examples";

TEST(DurationCli, TheResultReachesStdout) {
  const struct {
    const char* select;
    const char* alert;
  } cases[] = {
      // 16 quarters at 96, 16 at 120 ("Più mosso"), 8 at 60 (500 per mille).
      {"1-10", "alert: Calculated duration of the selected region is 0 minutes,   26.000 seconds.\n"},
      // From measure 6: the backward pass finds "Più mosso" in measure 5.
      {"6-8", "alert: Calculated duration of the selected region is 0 minutes,    6.000 seconds.\n"},
  };
  for (const auto& c : cases) {
    testing_support::TempFolder folder;
    const std::filesystem::path output = folder / "out.json";
    const cli_testing::CliRun run =
        cli_testing::runNoctavo({"run", (kExamples / "tempo-study.json").string(), "--command", "Duration",
                                 "--select", c.select, "-o", output.string()});
    ASSERT_EQ(run.status, 0) << run.err << run.out;
    EXPECT_NE(run.out.find(c.alert), std::string::npos) << run.out;
    EXPECT_TRUE(simhost::loadDocument(output) == simhost::loadDocument(kExamples / "tempo-study.json"));
  }
}

}  // namespace
