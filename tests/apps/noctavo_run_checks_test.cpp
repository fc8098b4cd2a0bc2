// noctavo run as a person uses it: every file it will write is checked before
// the work, bad answers, settings and documents are refused with the file and the
// reason, a success ends with one summary line, and the input document changes
// only with --in-place.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "simhost/files/document_file.h"
#include "tests/apps/cli_runner.h"
#include "tests/framework/kernel/kernel_fixture.h"
#include "tests/simhost/temp_folder.h"

namespace {

using cli_testing::CliRun;
using cli_testing::runNoctavo;
using testing::HasSubstr;
using testing::IsEmpty;
using testing_support::readFile;

// The constructor body runs after the members are built, and folder is declared before input and
// output, so both paths point into a live folder when the score is saved. Declaring folder after
// them would build the paths from an unconstructed folder.
struct RunChecks : ::testing::Test {
  // A four-measure score, which the selection errors below report as 4 measures, 2 staves.
  RunChecks() { simhost::saveDocument(kernel_test::chartedScore(4), input); }
  // Builds the base arguments for Expand over measures 2-3 with --shift, then appends the extra
  // options after them.
  std::vector<std::string> expand(std::vector<std::string> more) const {
    std::vector<std::string> arguments = {"run", input.string(), "--command", "Expand", "--select", "2-3", "--shift"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
  }
  testing_support::TempFolder folder;
  std::filesystem::path input = folder / "charted.json";
  std::filesystem::path output = folder / "out.json";
};

TEST_F(RunChecks, ASuccessEndsWithOneSummaryLineAndSaysWhereItWasSaved) {
  const std::string before = readFile(input);
  // Two measures are processed because the selection is 2-3.
  const CliRun saved = runNoctavo(expand({"-o", output.string()}));
  ASSERT_EQ(saved.status, 0) << saved.err;
  EXPECT_EQ(saved.out, "Expand Spacing: 2 measures processed, 12 records and 0 entry frames changed; saved to " +
                           output.string() + "\n");
  EXPECT_THAT(saved.err, IsEmpty()) << "a small, fast run shows no progress";

  // Without -o or --in-place, the document is processed but not saved, and the input keeps its
  // bytes.
  const CliRun unsaved = runNoctavo(expand({}));
  ASSERT_EQ(unsaved.status, 0) << unsaved.err;
  EXPECT_THAT(unsaved.out, HasSubstr("changed; nothing was saved (-o OUT or --in-place saves the document)\n"));
  EXPECT_EQ(readFile(input), before) << "the input is never changed without --in-place";

  // --quiet drops the summary line too.
  const CliRun quiet = runNoctavo(expand({"--quiet", "-o", output.string()}));
  EXPECT_EQ(quiet.status, 0);
  EXPECT_THAT(quiet.out, IsEmpty());
  EXPECT_THAT(quiet.err, IsEmpty());

  // The input is still the fixture's score, so rewriting it in place yields the same content the
  // earlier runs saved to output.
  const CliRun inPlace = runNoctavo(expand({"--in-place"}));
  ASSERT_EQ(inPlace.status, 0) << inPlace.err;
  EXPECT_THAT(inPlace.out, HasSubstr("saved to " + input.string()));
  EXPECT_EQ(readFile(input), readFile(output));
  // Saving must leave no dot-named file behind in the folder.
  for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
    EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << "left behind: " << entry.path();
}

// The captured stderr is not a terminal, so progress comes as whole lines without carriage
// returns. Measure 2 of the range 2-3 is half the work, hence 50%.
TEST_F(RunChecks, ProgressIsShownWhenAskedForAsPlainLinesOffATerminal) {
  const CliRun run = runNoctavo(expand({"--progress", "-o", output.string()}));
  ASSERT_EQ(run.status, 0) << run.err;
  for (const char* line : {"noctavo run: loading 100%\n", "noctavo run: running 50% (measure 2 of 2-3)\n",
                           "noctavo run: running 100% (measure 3 of 2-3)\n", "noctavo run: saving 100%\n"})
    EXPECT_THAT(run.err, HasSubstr(line));
  EXPECT_THAT(run.err, testing::Not(HasSubstr("\r"))) << "no terminal codes in a file";
}

// Each bad save target fails with status 2 before Expand runs, so stdout stays empty and output is
// never created.
TEST_F(RunChecks, WhereItWillWriteIsCheckedBeforeAnyWork) {
  const std::string missing = (folder / "no" / "such" / "out.json").string();
  const struct {
    std::vector<std::string> options;
    std::string message;
  } cases[] = {
      {{"-o", missing}, "cannot save to " + missing + ": cannot create a file in " + (folder / "no" / "such").string() +
                            ": No such file or directory"},
      {{"-o", ""}, "cannot save to : no file name given"},
      {{"-o", folder.path().string()}, "it is a folder, not a file"},
      {{"-o", "/dev/null"}, "cannot save to /dev/null: it is not a regular file"},
      {{"-o", output.string(), "--in-place"}, "-o and --in-place both say where to save"},
      {{"--registry", (folder / "gone" / "settings.json").string()},
       "settings file " + (folder / "gone" / "settings.json").string() + " cannot be written: cannot create a file in"},
  };
  // expand supplies no -o, so each case alone decides where to save. The --in-place case names
  // output, which must still not appear.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const CliRun run = runNoctavo(expand(c.options));
    EXPECT_EQ(run.status, 2);
    EXPECT_THAT(run.err, HasSubstr(c.message));
    EXPECT_THAT(run.out, IsEmpty()) << "nothing ran";
    EXPECT_FALSE(std::filesystem::exists(output));
  }
}

// Each of these once aborted the program, read until memory ran out, or went on
// with a number cut to fit.
TEST_F(RunChecks, BadFilesAndNumbersAreRefusedWithTheFileAndTheReason) {
  // 18446744073709551615 is 2^64-1, beyond the range of a close result, and the error names the
  // JSON path of the value.
  const auto tooLargeNumber = folder.write("big.json", R"({"dialogs": [
      {"match": "DActOpt", "actions": [{"close": 18446744073709551615}]}]})");
  const auto overflow = folder.write("overflow.json", "{\"dialogs\": [\n  {\"match\": \"X\", \"actions\": [{\"close\": 1e999}]}]}");
  const auto settingsOverflow = folder.write("settings.json", R"({"keys": {"K": {"a": 1e999}}})");
  const std::string answersFolder = folder.path().string();
  const struct {
    std::vector<std::string> options;
    std::string message;
  } cases[] = {
      {{"--answers", tooLargeNumber.string()},
       "answers file " + tooLargeNumber.string() + ": dialogs[0].actions[0]: 18446744073709551615 is out of range"},
      {{"--answers", overflow.string()},
       "answers file " + overflow.string() + ": not JSON: line 2, column 40: the number 1e999 is out of range"},
      {{"--answers", "/dev/zero"}, "answers file /dev/zero cannot be read: it is not a regular file"},
      {{"--answers", answersFolder}, "answers file " + answersFolder + " cannot be read: it is a folder, not a file"},
      {{"--answers", (folder / "absent.json").string()},
       "answers file " + (folder / "absent.json").string() + " cannot be read: No such file or directory"},
      {{"--registry", settingsOverflow.string()}, "line 1, column 22: the number 1e999 is out of range"},
      {{"--registry", "/dev/zero"}, "settings file /dev/zero cannot be written: it is not a regular file"},
      {{"--select", "65538-65540"}, "the selection 65538-65540 does not fit the document (4 measures, 2 staves)"},
      {{"--select", "2-3,1-65537"}, "does not fit the document"},
      {{"--select", "99999999999999999999"}, "is no selection"},
  };
  // These runs have no --select or --shift, so the select cases supply the only selection. 65538
  // exceeds the 4 measures and 65537 the 2 staves, and the 20-digit number is refused as no
  // selection.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    std::vector<std::string> arguments = {"run", input.string(), "--command", "Expand", "-o", output.string()};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const CliRun run = runNoctavo(arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_THAT(run.err, HasSubstr(c.message));
    EXPECT_THAT(run.out, IsEmpty());
    EXPECT_FALSE(std::filesystem::exists(output));
  }
  // show refuses a device with exactly one line, naming the command, the path and the reason.
  const CliRun device = runNoctavo({"show", "/dev/zero"});
  EXPECT_EQ(device.status, 2);
  EXPECT_EQ(device.err, "noctavo show: /dev/zero: cannot read: it is not a regular file (a device, pipe or socket)\n");
}

// A misspelt control name stops the run with status 2. The error names the dialog by title and
// resource name, then lists its controls comma-separated and ending with a semicolon.
TEST_F(RunChecks, AWrongControlNameInTheAnswersFileNamesTheDialogAndItsControls) {
  const auto typo = folder.write("typo.json", R"({"dialogs": [
      {"match": "DActOpt", "actions": [{"type": "Optoin0", "text": "30"}, {"click": "OKBtn"}]}]})");
  const CliRun run = runNoctavo({"run", input.string(), "--command", "Expand", "--select", "2-3", "--answers",
                                 typo.string(), "-o", output.string()});
  EXPECT_EQ(run.status, 2);
  EXPECT_THAT(run.err, HasSubstr("noctavo run: answers file " + typo.string() + ": scripted user: dialog 'Expand Spacing 2.51' (DActOpt) has no control 'Optoin0'"));
  EXPECT_THAT(run.err, HasSubstr("(DActOpt) has the controls "));
  for (const char* control : {" OKBtn,", " CancelBtn,", " Option0,", " Option2;"}) EXPECT_THAT(run.err, HasSubstr(control));
  EXPECT_THAT(run.err, HasSubstr("nothing was saved"));
  // The failure appears only on stderr.
  EXPECT_THAT(run.out, IsEmpty()) << "no apology box";
  EXPECT_FALSE(std::filesystem::exists(output));
}

}  // namespace
