// The message routines: remembered answers, skipped messages, texts and titles in
// both languages, and the information window.
#include <gtest/gtest.h>

#include "framework/info_form.h"
#include "framework/msgbox.h"
#include "simhost/forms/headless_forms.h"
#include "simhost/system/settings_stores.h"

namespace {

using simhost::UserAction;

// Each test gets its own headless UI, settings store and Messages, all bound to one context.
// lastShown reads the most recent dialog from the transcript.
struct MessagesTest : ::testing::Test {
  simhost::HeadlessForms ui;
  forms::Application app{ui};
  simhost::MemorySettingsStore settings;
  framework::FormContext context{app};
  framework::Messages messages{context};
  // The store is attached after the members are built, so Messages can save and load through it.
  MessagesTest() { context.settings = &settings; }
  const simhost::ShownDialog& lastShown() const { return ui.transcript().back(); }
};

TEST_F(MessagesTest, AnAnsweredQuestionIsRememberedAtItsId) {
  // Remembered answers are one character per message id, id 1 first. Answering No to question 3
  // turns "1" into "107": the gap is padded with '0' and position 3 takes 7. The show string grows
  // to three '1's.
  messages.setAnswerString("1");
  ui.answer("UNDO", {UserAction::click("NoBtn")});
  int answer = 0;
  EXPECT_FALSE(messages.question(3, 0, 0, true, false, &answer));
  EXPECT_EQ(answer, forms::mrNo);
  EXPECT_EQ(messages.answerString(), "107");
  EXPECT_EQ(messages.showString(), "111");
}

// Position 11 of the show string is '0', so question 11 is answered from position 11 of the answer
// string. There '6' gives true, '7' gives false with mrNo, and no dialog appears.
TEST_F(MessagesTest, ASkippedQuestionAnswersWithoutShowing) {
  messages.setShowString("11111111110");
  messages.setAnswerString("00000000006");
  EXPECT_TRUE(messages.question(11, 0, 0, true));
  EXPECT_TRUE(ui.transcript().empty());
  int answer = 0;
  messages.setAnswerString("00000000007");
  EXPECT_FALSE(messages.question(11, 0, 0, true, false, &answer));
  EXPECT_EQ(answer, forms::mrNo);
  EXPECT_TRUE(ui.transcript().empty());
}

TEST_F(MessagesTest, TickingSkipStopsTheMessageUntilAllAreShownAgain) {
  ui.answer("Nonlinear", {UserAction::check("Skip", true), UserAction::click("OkBtn")});
  // Ticking Skip sets the message's show flag to '0' and stores answer 1 at its id, giving show
  // "10" and answer "01". A later call with the skip box then stays silent.
  messages.message(2, 0, 0, true);
  EXPECT_EQ(messages.showString(), "10");
  EXPECT_EQ(messages.answerString(), "01");
  messages.message(2, 0, 0, true);
  EXPECT_EQ(ui.transcript().size(), 1u);
  messages.message(2);  // without skip box a message is always shown
  EXPECT_EQ(ui.transcript().size(), 2u);
  // Showing without a skip box puts the show flag back to '1'.
  EXPECT_EQ(messages.showString(), "11");

  ui.answer("Nonlinear", {UserAction::check("Skip", true), UserAction::click("OkBtn")});
  messages.message(2, 0, 0, true);
  // showAll makes skipped messages show again, so the fourth dialog appears.
  messages.showAll();
  messages.message(2, 0, 0, true);
  EXPECT_EQ(ui.transcript().size(), 4u);
}

TEST_F(MessagesTest, UnreadableRememberedAnswersCountAsOk) {
  int answer = 0;
  // The third characters here are 'Z', '0' and '9', none of which is read as an answer, so each
  // falls back to mrOk.
  for (const char* stored : {"x0Z", "000", "1\xFF" "9"}) {
    messages.setShowString("000");
    messages.setAnswerString(stored);
    messages.question(3, 0, 0, true, true, &answer);
    EXPECT_EQ(answer, forms::mrOk) << stored;
  }
  messages.setShowString(std::string(200, '0'));
  messages.setAnswerString("");
  messages.message(60, 0, 0, true);  // an id past the table: an empty text, remembered like any other
  // Remembering id 60 pads the empty answer string to 60 characters.
  EXPECT_EQ(messages.answerString().size(), 60u);
  // A negative id is answered Yes.
  messages.question(-4, 0, 0, true, false, &answer);
  EXPECT_EQ(answer, forms::mrYes);
}

TEST_F(MessagesTest, NumbersTitlesAndButtonsOfMessagesAndQuestions) {
  context.versionText = " 2.51";
  // The default caption ends with versionText, and the third argument is filled into the text as
  // the count.
  messages.message(10, 0, 3);
  EXPECT_EQ(lastShown().caption, "Noctavo 2.51");
  EXPECT_EQ(lastShown().texts, std::vector<std::string>{"I removed 3 extraneous beat chart handles."});
  EXPECT_EQ(lastShown().buttons, std::vector<std::string>{"OK"});

  ui.answer("layer 2", {UserAction::click("CancelBtn")});
  int answer = 0;
  // Title 9 gives the caption checked below, and 2 and 4 are filled into the text. The skip box
  // and the Cancel flag add the skip text and a Cancel button.
  EXPECT_FALSE(messages.question(21, 9, 2, true, true, &answer, 4));
  EXPECT_EQ(answer, forms::mrCancel);
  EXPECT_EQ(lastShown().caption, "NV New Spacing");
  EXPECT_NE(lastShown().texts[0].find("layer 2, is not empty"), std::string::npos);
  EXPECT_NE(lastShown().texts[0].find("use layer 4 instead"), std::string::npos);
  EXPECT_EQ(lastShown().buttons,
            (std::vector<std::string>{"Skip this question in the future", "&Yes", "&No", "&Cancel"}));

  messages.message(2, 5);  // an empty title is the default title
  EXPECT_EQ(lastShown().caption, "Noctavo 2.51");
}

TEST_F(MessagesTest, GermanTextsCaptionsAndLetters) {
  // Language 1 selects the German texts, captions and button letters.
  context.language = 1;
  messages.question(11, 1, 0, true);
  EXPECT_EQ(lastShown().caption, "Explorer f\xFCr Vortragsbezeichnungen");
  EXPECT_EQ(lastShown().texts[0], "Es ist kein Bereich markiert. Soll das ganze Dokument bearbeitet werden?");
  EXPECT_EQ(lastShown().buttons, (std::vector<std::string>{"In Zukunft \xFC" "berspringen", "&Ja", "&Nein"}));

  messages.message(4, 0, 0, true);
  EXPECT_EQ(lastShown().buttons, (std::vector<std::string>{"Nicht mehr anzeigen", "OK"}));

  messages.plainMessage("Done", "Fertig: \x8A\x9A\x9F \x80\x85\x86 \xA7");  // Mac OS Roman letters
  EXPECT_EQ(lastShown().texts[0], "Fertig: \xE4\xF6\xFC \xC4\xD6\xDC \xDF");

  messages.internalError("no staff");
  EXPECT_EQ(lastShown().texts[0], "Interner Fehler: no staff");
}

// Plain boxes, check and internal errors show dialogs but never change the show or answer strings.
TEST_F(MessagesTest, PlainBoxesLeaveTheRememberedMessagesAlone) {
  messages.setShowString("10");
  messages.setAnswerString("01");
  ui.answer("Continue?", {UserAction::click("NoBtn")});
  EXPECT_FALSE(messages.plainQuestion("Continue?", "Weiter?"));
  EXPECT_EQ(lastShown().buttons, (std::vector<std::string>{"&Yes", "&No"}));
  // %1 is replaced by the number argument.
  messages.plainMessage("Removed %1 handles", "", 0, 5);
  EXPECT_EQ(lastShown().texts[0], "Removed 5 handles");
  // check shows an internal error and returns false only when its condition is false; a true
  // condition shows nothing.
  EXPECT_FALSE(messages.check(false, "bad region"));
  EXPECT_EQ(lastShown().texts[0], "Internal error: bad region");
  EXPECT_TRUE(messages.check(true, "never shown"));
  EXPECT_EQ(ui.transcript().size(), 3u);
  EXPECT_EQ(messages.showString(), "10");
  EXPECT_EQ(messages.answerString(), "01");
}

TEST_F(MessagesTest, LongTextsGetTheSmallerFont) {
  framework::TMsgDlg box(context);
  // Texts of up to 300 characters keep the 13-high font; from 301 characters the 11-high font is
  // used.
  box.prepare(framework::TMsgDlg::Mode::Message, std::string(300, 'a'), "t", false, false);
  EXPECT_EQ(box.Message.font().height, 13);
  box.prepare(framework::TMsgDlg::Mode::Message, std::string(301, 'a'), "t", false, false);
  EXPECT_EQ(box.Message.font().height, 11);
}

TEST_F(MessagesTest, RememberedStringsAreStoredUnderTheirValueNames) {
  messages.setShowString("1101");
  messages.setAnswerString("1671");
  messages.save();
  // Both strings are stored as text values under fixed names, and a fresh Messages reads them back
  // with load.
  EXPECT_EQ(settings.readText("Software\\OSTRALIN", "ShowMessagesV2").value_or("<missing>"), "1101");
  EXPECT_EQ(settings.readText("Software\\OSTRALIN", "LastAnswersV2").value_or("<missing>"), "1671");
  framework::Messages reloaded(context);
  reloaded.load();
  EXPECT_EQ(reloaded.showString(), "1101");
  EXPECT_EQ(reloaded.answerString(), "1671");
}

TEST_F(MessagesTest, TheInformationWindowIsCreatedOnDemandAndFreedWhenClosed) {
  context.language = 1;
  auto& info = framework::TFInfoForm::showInfo(context, "Pitches used", "C4\r\nD4");
  // showInfo reuses the open window and replaces its title and text, so only one such form exists.
  EXPECT_EQ(&framework::TFInfoForm::showInfo(context, "Again", "E4"), &info);
  EXPECT_EQ(app.openForms().size(), 1u);
  EXPECT_EQ(info.Memo1.lines(), std::vector<std::string>{"E4"});
  EXPECT_EQ(info.btOK.caption(), "Schlie\xDF" "en");
  EXPECT_EQ(info.collapseMode(), 0);
  // The client area ends 4 pixels to the right of the memo.
  EXPECT_EQ(info.clientWidth(), info.Memo1.left() + info.Memo1.width() + 4);

  info.setBounds(200, 150, 545, 400);
  // Closing with OK frees the form and stores its bounds, and the next window created takes them
  // up.
  ui.perform(info, {UserAction::click("btOK")});
  EXPECT_EQ(framework::TFInfoForm::current(context), nullptr);
  EXPECT_TRUE(app.openForms().empty());
  EXPECT_EQ(settings.readText("Software\\OSTRALIN", "FInfoForm").has_value(), true);

  auto& next = framework::TFInfoForm::showInfo(context, "Bells", "G5");
  EXPECT_EQ(next.left(), 200);
  EXPECT_EQ(next.height(), 400);
  EXPECT_EQ(next.lbTitle.caption(), "Bells");
}

}  // namespace
