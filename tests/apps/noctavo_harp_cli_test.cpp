// Harp pedaling through `noctavo run` on the harp example with its answers file:
// notes respelled where a pedal already stands right, a mark for every other
// change, the diagram at the first measure.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/records/layouts.h"
#include "simhost/files/document_file.h"
#include "tests/apps/cli_runner.h"
#include "tests/simhost/temp_folder.h"

namespace {

namespace me = records::measure_expression;
const std::filesystem::path kExamples = std::filesystem::path(NOCTAVO_SOURCE_DIR) / "examples";

TEST(HarpCli, TheExampleAnswersRespellAndMarkTheChanges) {
  testing_support::TempFolder folder;
  const std::filesystem::path output = folder / "out.json";
  const cli_testing::CliRun run = cli_testing::runNoctavo(
      {"run", (kExamples / "harp.json").string(), "--command", "Harp", "--select", "1-8", "--answers",
       (kExamples / "answers" / "harp-pedaling-respelled.json").string(), "-o", output.string()});
  ASSERT_EQ(run.status, 0) << run.err << run.out;
  EXPECT_NE(run.out.find("] closed with result 1\n"), std::string::npos) << run.out;

  const simhost::Document before = simhost::loadDocument(kExamples / "harp.json");
  const simhost::Document after = simhost::loadDocument(output);
  // The diagram at measure 1 and the changes of measures 2 to 5, on the upper staff.
  std::vector<std::string> marks;
  for (const auto& [key, bytes] : after.records())
    if (key.tag == me::kTag)
      marks.push_back(std::to_string(key.key1) + "/" + std::to_string(key.key2) + "@" +
                      std::to_string(me::position.get(bytes.data())) + "," +
                      std::to_string(me::verticalOffset.get(bytes.data())));
  EXPECT_EQ(marks, (std::vector<std::string>{"1/0@0,0", "2/0@0,-200", "3/0@0,-200", "3/1@1024,-200", "4/0@0,-200",
                                             "4/1@0,-250", "5/0@0,-200", "5/1@1024,-200"}));
  // Measure 6's F sharp is written G flat; no other entry changes.
  for (const auto& [key, frame] : after.frames()) {
    const simhost::Bytes* old = before.frame(key);
    const bool changed = !old || *old != frame;
    EXPECT_EQ(changed, key.staff == 1 && key.measure == 6 && key.layer == 1)
        << key.staff << "/" << key.measure << "/" << key.layer;
  }
  EXPECT_EQ(after.fonts().size(), before.fonts().size() + 1) << "EngraverTextT joins the font table";
}

}  // namespace
