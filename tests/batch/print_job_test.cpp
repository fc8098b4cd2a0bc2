// The print job (command 8) in the replacement Finale: Finale's print dialog
// filled in by keys for each release and menu language, the pause question, the
// dialog left open once, per-file copies, the warning stop, files that do not
// open, and Cancel. Every job ends in bounded virtual time with the keyboard
// features switch restored and the user's own document open and unchanged.
#include "tests/batch/batch_test_support.h"

namespace {

using batch::TPrintMultipleFiles;
using batch_test::BatchSession;
using simhost::MenuLanguage;
using simhost::PrintedJob;
using simhost::UserAction;

// The five score names every multi-file print test adds. They are listed in the order the printer
// log is expected to record them, so the parameterised test can build its expected jobs by walking
// this list.
const std::vector<std::string> kFive{"Aria.MUS", "Bourree.mus", "Canon.MUS", "Duett.MUS", "Etude.MUS"};

// One print dialog setup per release and menu language. The name becomes the gtest suffix of the
// case, the year and language pick the simulated Finale, and the pages index and 2-up flag are fed
// straight into the form and back into the expected printer log.
struct PrintCase {
  const char* name;
  int year;
  MenuLanguage language;
  int pages;  // 0 both, 1 left, 2 right
  bool twoUp;
};

// Fixture that exists only so TEST_P can read a PrintCase through GetParam(); it has no state of
// its own.
class PrintByRelease : public ::testing::TestWithParam<PrintCase> {};

TEST_P(PrintByRelease, FiveFilesWithPauseTwoAskBeforeTheThirdAndTheFifth) {
  const PrintCase& c = GetParam();
  BatchSession session(c.year, c.language);
  session.addScores(kFive);
  // The form must be opened through the session so that addScores' folder is reachable; a null
  // form means the session could not build it and every later step would crash.
  TPrintMultipleFiles* form = session.open<TPrintMultipleFiles>(8);
  ASSERT_NE(form, nullptr);
  // Selects every added score, which the count check then pins at five; without it OkButton starts
  // nothing, as GoWithoutASelectedFileDoesNothing shows.
  session.chooseAll(*form);
  ASSERT_EQ(form->folder.ListBox.itemCount(), 5);
  // A pause of 2 over five files asks twice, after files 2 and 4, and never after the fifth
  // because no file follows it.
  form->edPause.type("2");
  form->rbPages.clickItem(c.pages);
  form->cb2Up.setChecked(c.twoUp);
  form->OkButton.click();
  // Checked right after the click, before runJobs advances time, to catch the switch while the job
  // is still under way.
  EXPECT_FALSE(session.featuresSwitch()) << "off while the job runs";
  ASSERT_TRUE(session.runJobs());

  std::vector<PrintedJob> expected;
  for (const std::string& name : kFive)
    expected.push_back({name, 1, PrintedJob::Pages(c.pages), c.twoUp});
  EXPECT_EQ(session.finaleUi().printerLog(), expected);
  const std::vector<std::string> messages = session.messageTexts();
  const bool german = c.language == MenuLanguage::german;
  // The question text follows the menu language: German for the German case, English otherwise,
  // including the Italian and French cases.
  const std::vector<std::string> asked{german ? "2 Dateien gedruckt. Weiter?" : "2 files have been printed. Continue?",
                                       german ? "4 Dateien gedruckt. Weiter?" : "4 files have been printed. Continue?"};
  // Each question must appear exactly once; a count of 0 means the pause was skipped, 2 means it
  // was asked again.
  EXPECT_EQ(std::count(messages.begin(), messages.end(), asked[0]), 1);
  EXPECT_EQ(std::count(messages.begin(), messages.end(), asked[1]), 1);
  // The form's caption is the run's final status: "DONE" after a finished job, "STOPPED" after a
  // warning.
  EXPECT_EQ(form->caption(), "DONE");
  EXPECT_TRUE(session.featuresSwitch());
  EXPECT_EQ(session.host().documentCount(), 1);
  EXPECT_TRUE(session.host().document() == session.userDocument);
}

// Covers five releases from 2000 to 2009, all three page choices and 2-up on and off; the lambda
// turns each case's name into the test name suffix.
INSTANTIATE_TEST_SUITE_P(
    Releases, PrintByRelease,
    ::testing::Values(PrintCase{"English2004", 2004, MenuLanguage::english, 0, false},
                      PrintCase{"German2006LeftTwoUp", 2006, MenuLanguage::german, 1, true},
                      PrintCase{"English2009Right", 2009, MenuLanguage::english, 2, false},
                      PrintCase{"English2003TypesThePath", 2003, MenuLanguage::english, 1, false},
                      PrintCase{"Italian2000", 2000, MenuLanguage::italian, 2, true},
                      PrintCase{"French2000", 2000, MenuLanguage::french, 1, false}),
    [](const ::testing::TestParamInfo<PrintCase>& info) { return std::string(info.param.name); });

// The scripted No closes the pause question after the second file, so exactly two jobs reach the
// printer and the switch and user's document are still restored.
TEST(PrintJob, NoToThePauseQuestionEndsTheJob) {
  BatchSession session(2005);
  session.addScores(kFive);
  TPrintMultipleFiles* form = session.open<TPrintMultipleFiles>(8);
  session.chooseAll(*form);
  form->edPause.type("2");
  // The answer is registered before OkButton so that it is waiting when the question appears
  // during runJobs; matching is on the "Continue?" text.
  session.finale->ui().answer("Continue?", {UserAction::close(forms::mrNo)});
  form->OkButton.click();
  ASSERT_TRUE(session.runJobs());
  EXPECT_EQ(session.finaleUi().printerLog().size(), 2u);
  EXPECT_TRUE(session.featuresSwitch());
  EXPECT_EQ(session.host().documentCount(), 1);
}

// With the option set, the first file's Print Score dialog is left for the user instead of being
// filled in; nothing prints until the user confirms it.
TEST(PrintJob, TheFirstFilesDialogStaysOpenForTheUserOnce) {
  BatchSession session(2005);
  session.addScores({"Aria.MUS", "Bourree.MUS", "Canon.MUS"});
  TPrintMultipleFiles* form = session.open<TPrintMultipleFiles>(8);
  session.chooseAll(*form);
  form->cbLeaveDlgOpenOnce.setChecked(true);
  form->OkButton.click();
  // Three virtual seconds are allowed for the job to reach the dialog; the log must still be empty
  // then because the job waits on the user, not on a timer.
  session.finale->finale().wait(3000);
  EXPECT_EQ(session.finaleUi().dialogTitle(), "Print Score");
  EXPECT_TRUE(session.finaleUi().printerLog().empty()) << "the job waits for the user";
  // The user's Enter confirms the first dialog; the remaining two files are then printed by the
  // job itself, giving three jobs in total.
  session.finale->desktop().userStroke({platform::vk::enter});  // the user prints
  ASSERT_TRUE(session.runJobs());
  EXPECT_EQ(session.finaleUi().printerLog().size(), 3u);
  EXPECT_EQ(session.host().documentCount(), 1);
}

// edCopies supplies the default of 2 and the grid overrides rows: "3" gives 3 copies and the
// non-number "x" falls back to 1, so the three files print 2, 3 and 1 copies.
TEST(PrintJob, CopiesGivenPerFileInTheGrid) {
  BatchSession session(2005);
  session.addScores({"Aria.MUS", "Bourree.MUS", "Canon.MUS"});
  TPrintMultipleFiles* form = session.open<TPrintMultipleFiles>(8);
  session.chooseAll(*form);
  form->edCopies.type("2");
  form->cbIndividual.setChecked(true);
  // The scripted grid actions run when the fmCopies form appears after OkButton; the final
  // OkButton click accepts the grid.
  session.finale->ui().answer("fmCopies", {UserAction::select("Grid", 1), UserAction::type("InplaceEdit", "3"),
                                           UserAction::select("Grid", 2), UserAction::type("InplaceEdit", "x"),
                                           UserAction::click("OkButton")});
  form->OkButton.click();
  ASSERT_TRUE(session.runJobs());
  std::vector<int> copies;
  for (const PrintedJob& job : session.finaleUi().printerLog()) copies.push_back(job.copies);
  // A cell that is no number counts as one copy, as the copies box does.
  EXPECT_EQ(copies, (std::vector<int>{2, 3, 1}));
}

// Leaving the per-file copies grid with BitBtn1 must abort before any job starts, leaving the
// switch untouched.
TEST(PrintJob, CancellingTheCopiesGridStartsNothing) {
  BatchSession session(2005);
  session.addScores({"Aria.MUS"});
  TPrintMultipleFiles* form = session.open<TPrintMultipleFiles>(8);
  session.chooseAll(*form);
  form->cbIndividual.setChecked(true);
  session.finale->ui().answer("fmCopies", {UserAction::click("BitBtn1")});
  form->OkButton.click();
  EXPECT_FALSE(session.jobs().running());
  EXPECT_TRUE(session.featuresSwitch());
}

// From 2007 the copies box and the per-file option are disabled and the box shows 1, so per-file
// copies cannot be set.
TEST(PrintJob, CopiesAreFixedAtOneFrom2007) {
  BatchSession session(2007);
  TPrintMultipleFiles* form = session.open<TPrintMultipleFiles>(8);
  EXPECT_FALSE(form->edCopies.enabled());
  EXPECT_FALSE(form->cbIndividual.enabled());
  EXPECT_EQ(form->edCopies.text(), "1");
}

// failPrintJob(2) makes the second file raise a warning window; the job stops there with one file
// printed and the caption "STOPPED".
TEST(PrintJob, AWarningWindowStopsTheJob) {
  BatchSession session(2005);
  session.addScores(kFive);
  session.finaleUi().failPrintJob(2);
  TPrintMultipleFiles* form = session.open<TPrintMultipleFiles>(8);
  session.chooseAll(*form);
  form->OkButton.click();
  ASSERT_TRUE(session.runJobs());
  EXPECT_EQ(session.finaleUi().printerLog().size(), 1u);
  EXPECT_EQ(form->caption(), "STOPPED");
  const std::vector<std::string> messages = session.messageTexts();
  EXPECT_NE(std::find(messages.begin(), messages.end(), "There is a warning, so Print Multiple Files will stop."),
            messages.end());
  EXPECT_TRUE(session.featuresSwitch());
}

TEST(PrintJob, AFileThatDoesNotOpenIsSkippedAndTheUsersDocumentIsNeverPrinted) {
  // Run for 2003 and 2005, which take separate code paths; SCOPED_TRACE names the failing year.
  for (const int year : {2003, 2005}) {
    SCOPED_TRACE(year);
    BatchSession session(year);
    session.addScores({"Aria.MUS", "bad.MUS", "Canon.MUS"});
    TPrintMultipleFiles* form = session.open<TPrintMultipleFiles>(8);
    session.chooseAll(*form);
    form->OkButton.click();
    ASSERT_TRUE(session.runJobs());
    std::vector<std::string> printed;
    for (const PrintedJob& job : session.finaleUi().printerLog()) printed.push_back(job.document);
    EXPECT_EQ(printed, (std::vector<std::string>{"Aria.MUS", "Canon.MUS"}));
    const std::vector<std::string> messages = session.messageTexts();
    EXPECT_NE(std::find(messages.begin(), messages.end(), "The file \"bad.MUS\" could not be opened and is skipped."),
              messages.end());
    EXPECT_EQ(session.host().documentCount(), 1);
    EXPECT_TRUE(session.host().document() == session.userDocument);
    // An empty title means no Finale dialog is still showing once the job has moved past the bad
    // file.
    EXPECT_EQ(session.finaleUi().dialogTitle(), "") << "Finale's box about the file is gone";
  }
}

// The cancel is clicked part way through a five-file job; the job must stop at its next tick, so
// fewer than five files print.
TEST(PrintJob, CancelEndsTheJobAtTheNextTickAndRestoresTheSwitch) {
  BatchSession session(2005);
  session.addScores(kFive);
  TPrintMultipleFiles* form = session.open<TPrintMultipleFiles>(8);
  session.chooseAll(*form);
  form->OkButton.click();
  // 1.5 virtual seconds lets the job start before the cancel arrives.
  session.finale->finale().wait(1500);
  form->BitBtn1.click();
  // Processing the pending releases delivers the cancel click before runJobs advances time.
  session.finale->assembly().forms().app.processReleases();
  // The 5000 bound makes the test fail instead of hanging if the cancel is ignored.
  ASSERT_TRUE(session.runJobs(5000));
  EXPECT_LT(session.finaleUi().printerLog().size(), 5u);
  EXPECT_TRUE(session.featuresSwitch());
}

// Typing a folder path fills the list but selects nothing, so OK must start no job and show no
// message.
TEST(PrintJob, GoWithoutASelectedFileDoesNothing) {
  BatchSession session(2005);
  session.addScores(kFive);
  TPrintMultipleFiles* form = session.open<TPrintMultipleFiles>(8);
  form->folder.edPath.type(batch_test::kFolder);
  form->OkButton.click();
  EXPECT_FALSE(session.jobs().running());
  EXPECT_TRUE(session.messageTexts().empty());
}

}  // namespace
