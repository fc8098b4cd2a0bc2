// Expressions (code 172) through `noctavo run` on examples/expressions-2004.json
// as a host of 2004 keeps it, filled in by the example answers files, one per
// sheet of its options dialog: what each run leaves in the saved document.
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
namespace ne = records::note_expression;
namespace ta = records::text_block_assignment;
const std::filesystem::path kExamples = std::filesystem::path(NOCTAVO_SOURCE_DIR) / "examples";

// The measure's expressions as "definition position vertical staff" (staff 0:
// shown on a staff list, then "list" and its number).
std::vector<std::string> measureExpressions(const simhost::Document& d, int32_t measure) {
  std::vector<std::string> out;
  for (int32_t index = 0; const simhost::Bytes* r = d.record({me::kTag, measure, index, 0}); ++index) {
    const uint16_t flags = me::flags.get(r->data());
    out.push_back(std::to_string(me::definition.get(r->data())) + " " + std::to_string(me::position.get(r->data())) +
                  " " + std::to_string(me::verticalOffset.get(r->data())) + " " +
                  ((flags & me::kSingleStaff) ? "staff " : "list ") + std::to_string(flags & me::kStaffMask));
  }
  return out;
}

int countRecords(const simhost::Document& d, uint32_t tag) {
  int count = 0;
  for (const auto& [key, bytes] : d.records()) count += key.tag == tag ? 1 : 0;
  return count;
}

struct ExprCliCase {
  const char* answers;
  const char* measures;  // the selection
  std::vector<std::vector<std::string>> expressions;  // measures 1 to 4 afterwards
  int noteExpressions;
  int textBlocksLeft;
};

void PrintTo(const ExprCliCase& c, std::ostream* out) { *out << c.answers; }

const ExprCliCase kCases[] = {
    // The f of every staff becomes four; the p of the staff list goes to the oboe
    // (10 EVPU higher there) and the bassoon, the bottom staff.
    {"split-expressions-per-staff.json", "1-4",
     {{"1 1024 -100 staff 1", "1 1024 -100 staff 2", "1 1024 -100 staff 3", "1 1024 -100 staff 4"},
      {"3 2048 -60 staff 1", "2 0 -100 staff 2", "2 0 -110 staff 4"},
      {},
      {}},
     0, 2},
    // Attached to the nearest notes; the bassoon rests in measure 1 and gets
    // nothing there; "dolce" is single-staff and goes onto its note too.
    {"expressions-to-notes.json", "1-4", {{}, {}, {}, {}}, 3 + 2 + 1, 2},
    // Only measures 1 and 2 are selected: 1024 -> 512, 2048 -> 1024.
    {"multiply-positions-by-half.json", "1-2",
     {{"1 512 -100 list 0"}, {"2 0 -110 list 1", "3 1024 -60 staff 1"}, {}, {}}, 0, 2},
    // Allegro: 0 EVPU, 40 - 14 x 36 / 10 = -10; "poco rit." in Times 12 at 200
    // EVPU of 400 = 2048 EDU, -60 - 43.
    {"text-blocks-to-expressions.json", "1-4",
     {{"1 1024 -100 list 0"}, {"2 0 -110 list 1", "3 2048 -60 staff 1"}, {"4 0 -10 staff 1"}, {"5 2048 -103 staff 3"}},
     0, 0},
};

class ExprCli : public ::testing::TestWithParam<ExprCliCase> {};

TEST_P(ExprCli, TheExampleAnswersConvertTheExample) {
  const ExprCliCase& c = GetParam();
  testing_support::TempFolder folder;
  const std::filesystem::path input = kExamples / "expressions-2004.json";
  const std::filesystem::path output = folder / "out.json";
  const cli_testing::CliRun run = cli_testing::runNoctavo(
      {"run", input.string(), "--finale-version", "2004", "--command", "Expr", "--select", c.measures, "--answers",
       (kExamples / "answers" / c.answers).string(), "-o", output.string()});
  ASSERT_EQ(run.status, 0) << run.err << run.out;
  EXPECT_NE(run.out.find("] closed with result 1\n"), std::string::npos) << run.out;

  const simhost::Document after = simhost::loadDocument(output);
  for (int32_t measure = 1; measure <= 4; ++measure)
    EXPECT_EQ(measureExpressions(after, measure), c.expressions[size_t(measure - 1)]) << "measure " << measure;
  EXPECT_EQ(countRecords(after, ne::kTag), c.noteExpressions);
  EXPECT_EQ(countRecords(after, ta::kTag), c.textBlocksLeft);
}

INSTANTIATE_TEST_SUITE_P(Examples, ExprCli, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string name;
  for (const char* p = info.param.answers; *p && *p != '.'; ++p)
    if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
  return name;
});

// The catalogue as `show --expressions` lists it, before and after the text
// blocks became expressions: the new definitions, their fonts and their uses.
TEST(ExprCliShow, ListsTheDefinitionsWithTheirUses) {
  testing_support::TempFolder folder;
  const std::filesystem::path input = kExamples / "expressions-2004.json";
  const std::filesystem::path output = folder / "out.json";
  const cli_testing::CliRun before = cli_testing::runNoctavo({"show", input.string(), "--expressions"});
  ASSERT_EQ(before.status, 0) << before.err;
  EXPECT_NE(before.out.find("Text expressions: 3\n"), std::string::npos) << before.out;
  EXPECT_NE(before.out.find("     3  Times New Roman         12      2  0x0000          1  dolce\n"), std::string::npos)
      << before.out;
  EXPECT_NE(before.out.find("Text blocks in measures: 2\n"), std::string::npos) << before.out;

  ASSERT_EQ(cli_testing::runNoctavo({"run", input.string(), "--finale-version", "2004", "--command", "Expr", "--answers",
                                     (kExamples / "answers" / "text-blocks-to-expressions.json").string(), "--select",
                                     "1-4", "-o", output.string()})
                .status,
            0);
  const cli_testing::CliRun after = cli_testing::runNoctavo({"show", output.string(), "--expressions"});
  ASSERT_EQ(after.status, 0) << after.err;
  EXPECT_NE(after.out.find("     4  Arial                   14      1  0x0000          1  Allegro\n"), std::string::npos)
      << after.out;
  EXPECT_NE(after.out.find("     5  Times New Roman         12      0  0x0000          1  poco rit.\n"), std::string::npos)
      << after.out;
  EXPECT_NE(after.out.find("Text blocks in measures: 0\n"), std::string::npos) << after.out;
}

}  // namespace
