// The audio job (command 10) in the replacement Finale: MusicXML files imported
// through Finale's menus by keys, MUS files opened, each saved as audio through
// the save-as-audio dialog and closed without saving; one WAV each. Also the
// release check, a dialog that never opens, a file that cannot be read, and a
// name the keyboard layout cannot type.
#include "tests/batch/batch_test_support.h"

namespace {

using batch::TFSaveMultipleFiles;
using batch_test::BatchSession;
using simhost::MenuLanguage;

// Tests batch command 10, which saves each chosen score as audio. BatchSession starts a
// replacement Finale with the user's document open and adds small scores to C:\Scores. open()
// clicks the command's catalogue item and returns its dialog; chooseAll() types the folder and
// selects every listed file; OK starts the job. runJobs() lets virtual time pass until the job
// ends. The job is then checked through the audio log, the message transcript, the dialog caption,
// the keyboard-features switch and the open documents.
struct AudioCase {
  const char* name;
  int year;
  MenuLanguage language;
  bool xml;
};

class AudioByRelease : public ::testing::TestWithParam<AudioCase> {};

TEST_P(AudioByRelease, EveryFileIsSavedAsOneWave) {
  const AudioCase& c = GetParam();
  BatchSession session(c.year, c.language);
  const char* extension = c.xml ? ".xml" : ".MUS";
  // Other.txt matches neither score type and must not be listed.
  session.addScores({std::string("Aria") + extension, std::string("Canon") + extension, "Other.txt"});
  TFSaveMultipleFiles* form = session.open<TFSaveMultipleFiles>(10);
  ASSERT_NE(form, nullptr);
  // Item 0 of the type choice lists XML files and item 1 lists MUS files.
  form->rbType.clickItem(c.xml ? 0 : 1);
  session.chooseAll(*form);
  ASSERT_EQ(form->folder.ListBox.itemCount(), 2);
  form->OkButton.click();
  // The keyboard-features switch is off while the job runs and must be back on once the job is
  // done.
  EXPECT_FALSE(session.featuresSwitch());
  ASSERT_TRUE(session.runJobs());

  std::vector<std::string> saved;
  for (const simhost::SavedAudio& audio : session.finaleUi().audioLog()) saved.push_back(audio.path);
  // "A" is typed without Shift (it serves Finale as Ctrl+A's key), so Aria becomes aria.
  EXPECT_EQ(saved, (std::vector<std::string>{"C:\\Scores\\aria.wav", "C:\\Scores\\Canon.wav"}));
  EXPECT_EQ(form->caption(), "DONE");
  EXPECT_TRUE(session.featuresSwitch());
  // Every score opened by the job is closed again, and the user's document is left unchanged.
  EXPECT_EQ(session.host().documentCount(), 1);
  EXPECT_TRUE(session.host().document() == session.userDocument);
}

INSTANTIATE_TEST_SUITE_P(Releases, AudioByRelease,
                         ::testing::Values(AudioCase{"Xml2006", 2006, MenuLanguage::english, true},
                                           AudioCase{"Mus2006", 2006, MenuLanguage::english, false},
                                           AudioCase{"Xml2007German", 2007, MenuLanguage::german, true},
                                           AudioCase{"Xml2008", 2008, MenuLanguage::english, true},
                                           AudioCase{"Mus2008", 2008, MenuLanguage::english, false}),
                         [](const ::testing::TestParamInfo<AudioCase>& info) { return std::string(info.param.name); });

TEST(AudioJob, AnExistingWaveIsOverwrittenAfterTheQuestion) {
  BatchSession session(2006);
  session.addScores({"Aria.xml"});
  session.finale->files().addFile("C:\\Scores\\Aria.wav", "old");
  TFSaveMultipleFiles* form = session.open<TFSaveMultipleFiles>(10);
  session.chooseAll(*form);
  form->OkButton.click();
  ASSERT_TRUE(session.runJobs());
  ASSERT_EQ(session.finaleUi().audioLog().size(), 1u);
  // The old content is replaced by a WAV file, which starts with RIFF. The read is capped at 1
  // MiB.
  EXPECT_EQ(session.finale->files().readFile("C:\\Scores\\Aria.wav", 1 << 20)->substr(0, 4), "RIFF");
}

TEST(AudioJob, NeedsFinale2006) {
  BatchSession session(2005);
  EXPECT_EQ(session.open<TFSaveMultipleFiles>(10), nullptr);
  const std::vector<std::string> messages = session.messageTexts();
  ASSERT_EQ(messages.size(), 1u);
  // Finale 2005 is refused before any dialog opens, with exactly one message.
  EXPECT_EQ(messages[0], "This command is available in Finale 2006 or above.");
}

TEST(AudioJob, ASaveDialogThatNeverOpensIsGivenUpAfterThreeStepBacks) {
  BatchSession session(2006);
  session.addScores({"Aria.MUS", "Canon.MUS"});
  // This Finale's save-as-audio item does nothing.
  session.finale->finale().menuBar().setHostCommandHandler([](int32_t) {});
  TFSaveMultipleFiles* form = session.open<TFSaveMultipleFiles>(10);
  form->rbType.clickItem(1);
  session.chooseAll(*form);
  form->OkButton.click();
  ASSERT_TRUE(session.runJobs());
  EXPECT_TRUE(session.finaleUi().audioLog().empty());
  const std::vector<std::string> messages = session.messageTexts();
  // Each of the two files gets its own "did not open" message, and the job still ends.
  EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                          [](const std::string& m) { return m.find("did not open") != std::string::npos; }),
            2);
  EXPECT_EQ(session.host().documentCount(), 1) << "each file's document is closed again";
  EXPECT_TRUE(session.host().document() == session.userDocument);
  EXPECT_TRUE(session.featuresSwitch());
}

TEST(AudioJob, AFileThatCannotBeReadIsSkippedAndTheUsersDocumentStays) {
  BatchSession session(2006);
  // addScores gives any name starting with "bad" unreadable content, so bad.xml fails to open.
  session.addScores({"Aria.xml", "bad.xml", "Canon.xml"});
  TFSaveMultipleFiles* form = session.open<TFSaveMultipleFiles>(10);
  session.chooseAll(*form);
  form->OkButton.click();
  ASSERT_TRUE(session.runJobs());
  std::vector<std::string> saved;
  for (const simhost::SavedAudio& audio : session.finaleUi().audioLog()) saved.push_back(audio.document);
  // Only the two readable files reach the audio log, and the job goes on past the bad one.
  EXPECT_EQ(saved, (std::vector<std::string>{"Aria.xml", "Canon.xml"}));
  EXPECT_EQ(session.host().documentCount(), 1);
  EXPECT_TRUE(session.host().document() == session.userDocument);
}

TEST(AudioJob, ANameTheKeyboardLayoutCannotTypeStopsTheJobNamingTheFile) {
  BatchSession session(2006);
  session.addScores({"Aria.xml", "Pr\xE4ludium.xml", "Zoo.xml"});
  TFSaveMultipleFiles* form = session.open<TFSaveMultipleFiles>(10);
  session.chooseAll(*form);
  form->OkButton.click();
  ASSERT_TRUE(session.runJobs());
  // The file after the untypable name is never reached.
  ASSERT_EQ(session.finaleUi().audioLog().size(), 1u) << "only the file before it";
  EXPECT_EQ(form->caption(), "STOPPED");
  const std::vector<std::string> messages = session.messageTexts();
  EXPECT_NE(std::find(messages.begin(), messages.end(),
                      "The name of the file \"Pr\xE4ludium.xml\" cannot be typed with the current keyboard layout, so "
                      "the job stops here."),
            messages.end());
  EXPECT_TRUE(session.featuresSwitch());
  EXPECT_EQ(session.host().documentCount(), 1);
}

TEST(AudioJob, ClosingTheDialogEndsTheJobAndRestoresTheSwitch) {
  BatchSession session(2006);
  session.addScores({"Aria.xml", "Canon.xml"});
  TFSaveMultipleFiles* form = session.open<TFSaveMultipleFiles>(10);
  session.chooseAll(*form);
  form->OkButton.click();
  form->close();
  // Processing releases lets the closed dialog be torn down before the job is waited on. Ten
  // seconds of virtual time are enough for the job to end.
  session.finale->assembly().forms().app.processReleases();
  ASSERT_TRUE(session.runJobs(10000));
  EXPECT_TRUE(session.featuresSwitch());
}

}  // namespace
