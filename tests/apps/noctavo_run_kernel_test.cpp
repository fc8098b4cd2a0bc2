// Kernel commands run end to end in the replacement Finale: through `noctavo run`
// (a spacing command on a charted score, its dialog filled by an answers file, the
// settings file kept) and in-process through FinaleSession (host undo of the
// command's block restores the document).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/catalogue/catalogue.h"
#include "simhost/files/document_file.h"
#include "simhost/session/finale_session.h"
#include "tests/apps/cli_runner.h"
#include "tests/framework/kernel/kernel_fixture.h"
#include "tests/simhost/temp_folder.h"

namespace {

namespace bc = records::beatchart;
using cli_testing::CliRun;
using cli_testing::runNoctavo;
using testing::HasSubstr;
using testing::IsEmpty;

// Runs kernel commands on a four-measure charted score, through the noctavo command line and
// in-process. The command-line fixture saves the score as charted.json in a temporary folder; each
// test runs noctavo on it, writes out.json, and reloads both files to compare beat charts, measure
// widths and element positions. This helper reads the position field of the beat-chart record
// keyed by the measure and index 4. The in-process tests drive a FinaleSession directly: select a
// region, start the session, click the catalogue item, pump the desktop, then check the result,
// the undo history or the message transcript.
int16_t lastElement(const simhost::Document& document, int32_t measure) {
  return bc::element::position.get(document.record({bc::kTag, measure, 4, 0})->data());
}

struct RunKernelCli : ::testing::Test {
  // The input is written afresh for each test, so every run starts from the unedited score. The
  // output path stays absent until a run writes it, and the bad-file test depends on that.
  RunKernelCli() { simhost::saveDocument(kernel_test::chartedScore(4), input); }
  testing_support::TempFolder folder;
  std::filesystem::path input = folder / "charted.json";
  std::filesystem::path output = folder / "out.json";
};

TEST_F(RunKernelCli, ExpandWithShiftChangesTheSelectedMeasuresOnly) {
  // --shift makes Expand take the amount stored in the settings. --select 2-3 limits the edit to
  // measures 2 and 3.
  const CliRun run = runNoctavo({"run", input.string(), "--command", "Expand", "--select", "2-3", "--shift", "-o",
                                 output.string()});
  ASSERT_EQ(run.status, 0) << run.err << run.out;
  EXPECT_THAT(run.err, HasSubstr("measure 3 of 2-3\n"));  // the progress of the mass edit
  const simhost::Document before = simhost::loadDocument(input);
  const simhost::Document after = simhost::loadDocument(output);
  for (int32_t m : {2, 3}) {
    EXPECT_EQ(lastElement(after, m), 175) << "measure " << m << " is expanded by the stored amount, 20";
    // 244 is the 224 of the untouched measures plus the stored 20.
    EXPECT_EQ(kernel_test::measureWidthOf(after, m), 244) << "measure " << m;
  }
  for (int32_t m : {1, 4}) {
    EXPECT_EQ(kernel_test::chartOf(after, m), kernel_test::chartOf(before, m)) << "measure " << m;
    EXPECT_EQ(kernel_test::measureWidthOf(after, m), 224) << "measure " << m;
  }
}

TEST_F(RunKernelCli, AnAnswersFileFillsTheOptionsDialogAndTheRegistryKeepsItsValues) {
  // The answers entry matches the options dialog by its name, types 30 into Option0 and then
  // clicks OK.
  const auto answers = folder.write("answers.json", R"({"dialogs": [
      {"match": "DActOpt", "actions": [{"type": "Option0", "text": "30"}, {"click": "OKBtn"}]}]})");
  const std::filesystem::path registry = folder / "registry.json";
  // Code 118 names the same command as Expand (the commands-list test shows the pairing). Here it
  // runs through its dialog, and the settings are kept in registry.json.
  const CliRun run = runNoctavo({"run", input.string(), "--command", "118", "--select", "1-1", "--answers",
                                 answers.string(), "--registry", registry.string(), "-o", output.string()});
  ASSERT_EQ(run.status, 0) << run.err << run.out;
  EXPECT_THAT(run.out, HasSubstr("] closed with result 1"));
  // The typed 30 gives 185 in measure 1, where the stored 20 gives 175 in the first test.
  EXPECT_EQ(lastElement(simhost::loadDocument(output), 1), 185);
  // Measure 2 is outside --select 1-1 and stays as it was.
  EXPECT_EQ(lastElement(simhost::loadDocument(output), 2), lastElement(simhost::loadDocument(input), 2));

  // The next run with Shift uses the stored value, 30, from the kept registry.
  const CliRun again = runNoctavo({"run", output.string(), "--command", "Expand", "--select", "2-2", "--shift",
                                   "--registry", registry.string(), "-o", output.string()});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(lastElement(simhost::loadDocument(output), 2), 185);
  const std::string stored = testing_support::readFile(registry);
  // The kept registry file must hold all three of these key names.
  EXPECT_THAT(stored, HasSubstr("DActOptNV2Expand"));
  EXPECT_THAT(stored, HasSubstr("ShowMessagesV2"));
  EXPECT_THAT(stored, HasSubstr("LastAnswersV2"));
}

TEST_F(RunKernelCli, BadAnswersOrRegistryFilesWriteNothing) {
  const auto notJson = folder.write("a1.json", "{");
  const auto noList = folder.write("a2.json", R"({"dialog": []})");
  // twoKinds gives one action both "click" and "close". badCheck gives "check" without "checked".
  // badRegistry is a JSON list.
  const auto twoKinds = folder.write("a3.json", R"({"dialogs": [{"match": "X", "actions": [{"click": "A", "close": 1}]}]})");
  const auto badCheck = folder.write("a4.json", R"({"dialogs": [{"match": "X", "actions": [{"check": "A"}]}]})");
  const auto badRegistry = folder.write("r.json", "[1]");
  struct Case {
    std::vector<std::string> options;
    std::string message;
  };
  const Case cases[] = {
      {{"--answers", notJson.string()}, "not JSON"},
      {{"--answers", noList.string()}, "\"dialogs\" list"},
      {{"--answers", twoKinds.string()}, "dialogs[0].actions[0]: an action has exactly one of"},
      {{"--answers", badCheck.string()}, "needs \"checked\""},
      {{"--answers", (folder / "absent.json").string()}, "cannot read"},
      {{"--registry", badRegistry.string()}, badRegistry.string()},
      {{"--answers"}, "--answers needs a value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::vector<std::string> arguments = {"run", input.string(), "--command", "Expand", "-o", output.string()};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const CliRun run = runNoctavo(arguments);
    // Every case is refused with status 2 and prints nothing on stdout. Because no case writes
    // out.json, the existence check holds for every later case too.
    EXPECT_EQ(run.status, 2);
    EXPECT_THAT(run.err, HasSubstr(c.message));
    EXPECT_THAT(run.out, IsEmpty());
    EXPECT_FALSE(std::filesystem::exists(output));
  }
}

TEST(RunKernelInProcess, HostUndoOfTheCommandsBlockRestoresTheDocument) {
  // The score is opened in memory, and no file is involved.
  simhost::FinaleSession finale({}, kernel_test::chartedScore(4));
  // The snapshot is taken before the command runs; after the undo the whole document must equal it
  // again.
  const simhost::Document before = finale.host().document();
  ASSERT_TRUE(finale.host().select(kernel_test::regionOf(1, 2, 2, 3)));
  ASSERT_TRUE(finale.start());
  // Shift is held across both the click and the pump, so the command takes the stored amount, as
  // with --shift. Shift is released only afterwards.
  finale.finale().holdShift(true);
  ASSERT_TRUE(finale.clickProductItem(host::catalogue::findRecordIndex(118)));
  finale.desktop().pump();
  finale.finale().holdShift(false);
  EXPECT_EQ(finale.finale().lastResult(), 1);
  EXPECT_EQ(lastElement(finale.host().document(), 2), 175);
  // The command's edits are recorded as exactly one undo entry, named after its menu item.
  EXPECT_EQ(finale.host().undoHistory(), (std::vector<std::string>{"NV Expand Spacing"}));
  ASSERT_TRUE(finale.host().undo());
  EXPECT_TRUE(finale.host().document() == before);
}

// On Finale 2000 a spacing command that changed one measure has the host redraw
// its beat charts when its refresh option is on; the run still succeeded, and the
// exit status says so. Proportionality's option 1 is "Clear Minimum Positions",
// not a refresh option. Measure 2 gets a quarter squeezed to 20 EVPU before a
// quarter and a half, which Proportionality widens.
TEST_F(RunKernelCli, ASpacingCommandThatHadTheHostRefreshItsChartsExitsWithSuccess) {
  simhost::Document score = kernel_test::chartedScore(4);
  const int16_t positions[] = {20, 40, 100};
  for (int32_t i = 0; i < 3; ++i) {
    const simhost::RecordKey key{bc::kTag, 2, i + 1, 0};
    simhost::Bytes element = *score.record(key);
    // Elements 1 to 3 get times 0, 1024 and 2048 and positions 20, 40 and 100. Each ends where the
    // next begins and the last ends at 200, so the widths are 20, 60 and 100, with minimum
    // positions cleared to 0.
    bc::element::time.set(element.data(), i * 1024);
    bc::element::position.set(element.data(), positions[i]);
    bc::element::end.set(element.data(), i < 2 ? positions[i + 1] : int16_t(200));
    bc::element::minimumPosition.set(element.data(), 0);
    score.setRecord(key, element);
  }
  // Erasing element 4 leaves measure 2 with these three elements only.
  score.eraseRecord({bc::kTag, 2, 4, 0});
  simhost::saveDocument(score, input);
  const auto answers = folder.write("answers.json", R"({"dialogs": [
      {"match": "DActOpt", "actions": [{"check": "Option1", "checked": true}, {"click": "OKBtn"}]}]})");
  // The same answers file, which checks Option1 and clicks OK, serves both Expand and code 106.
  for (const char* command : {"Expand", "106"}) {
    SCOPED_TRACE(command);
    const CliRun run = runNoctavo({"run", input.string(), "--command", command, "--select", "2-2", "--answers",
                                   answers.string(), "--finale-version", "2000", "-o", output.string()});
    EXPECT_EQ(run.status, 0) << run.err << run.out;
    // There is no refresh warning on stdout, and measure 2's chart must differ from the chart
    // built above.
    EXPECT_THAT(run.out, testing::Not(HasSubstr("Enforce beat chart refresh")));
    EXPECT_NE(kernel_test::chartOf(simhost::loadDocument(output), 2), kernel_test::chartOf(score, 2));
  }
}

TEST(RunKernelInProcess, MessagesAreShownByTheMessageRoutines) {
  struct Case {
    int32_t code;
    std::string text;
  };
  const Case cases[] = {
      {101, "This command is not available in this version."},  // the kernel's own (Remove has no body here)
      {9, "The user manual could not be found."},                      // the entry point's, through its message sink
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // Each case gets a fresh one-measure session, so the last transcript entry belongs to that
    // case's click.
    simhost::FinaleSession finale({}, kernel_test::chartedScore(1));
    ASSERT_TRUE(finale.start());
    ASSERT_TRUE(finale.clickProductItem(host::catalogue::findRecordIndex(c.code)));
    finale.desktop().pump();
    ASSERT_FALSE(finale.ui().transcript().empty());
    const simhost::ShownDialog& box = finale.ui().transcript().back();
    EXPECT_EQ(box.form, "MsgDlg");
    // Both routes must show the same message form with the same caption.
    EXPECT_EQ(box.caption, "Noctavo 2.51");
    EXPECT_THAT(box.texts, testing::Contains(HasSubstr(c.text)));
  }
}

}  // namespace
