// The form model driven through the headless backend: modal loops, scripted users,
// modeless forms and their release, anchors, accelerators and timers.
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#include "platform/forms/application.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "simhost/forms/headless_forms.h"

namespace {

using simhost::UserAction;

// A small dialog: a name field, an option, a choice and OK / Cancel.
class AskForm : public forms::Form {
 public:
  // OK carries mrOk and is the default button, Cancel carries mrCancel and is the cancel button;
  // the tests below rely on these to end modal loops with and without scripts.
  explicit AskForm(forms::Application& app)
      : forms::Form(app, "AskForm"),
        prompt(add<forms::Label>("lbPrompt")),
        name(add<forms::Edit>("edName")),
        option(add<forms::CheckBox>("cbOption")),
        choice(add<forms::RadioGroup>("rgChoice")),
        ok(add<forms::Button>("OKBtn")),
        cancel(add<forms::Button>("CancelBtn")) {
    setCaption("Ask");
    prompt.setCaption("Please enter a name");
    choice.setItems({"one", "two", "three"});
    ok.setCaption("&OK");
    ok.setModalResult(forms::mrOk);
    ok.setDefault(true);
    cancel.setCaption("&Cancel");
    cancel.setModalResult(forms::mrCancel);
    cancel.setCancel(true);
  }
  forms::Label& prompt;
  forms::Edit& name;
  forms::CheckBox& option;
  forms::RadioGroup& choice;
  forms::Button& ok;
  forms::Button& cancel;
};

struct FormsTest : ::testing::Test {
  simhost::HeadlessForms ui;
  forms::Application app{ui};
};

TEST_F(FormsTest, ScriptedUserFillsInTheDialogAndItsButtonEndsTheModalLoop) {
  AskForm form(app);
  int changes = 0;
  form.name.onChange = [&](forms::Control&) { ++changes; };
  // The script is chosen by the start of the prompt label's text; later tests match by caption and
  // by object name instead.
  ui.answer("Please enter", {UserAction::type("edName", "Viola"), UserAction::check("cbOption", true),
                             UserAction::select("rgChoice", 2), UserAction::click("OKBtn")});
  EXPECT_EQ(form.showModal(), forms::mrOk);
  EXPECT_EQ(form.name.text(), "Viola");
  EXPECT_TRUE(form.option.checked());
  EXPECT_EQ(form.choice.itemIndex(), 2);
  // Typing the whole word raised onChange once, not once per character.
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(form.visible());
  // Each modal run adds one transcript entry holding the caption, the label texts and the result.
  ASSERT_EQ(ui.transcript().size(), 1u);
  EXPECT_EQ(ui.transcript()[0].caption, "Ask");
  EXPECT_EQ(ui.transcript()[0].texts, std::vector<std::string>{"Please enter a name"});
  EXPECT_EQ(ui.transcript()[0].result, forms::mrOk);
  EXPECT_EQ(ui.pendingScripts(), 0u);
}

TEST_F(FormsTest, WithoutAScriptTheDefaultButtonAnswers) {
  AskForm form(app);
  EXPECT_EQ(form.showModal(), forms::mrOk);
  // A hidden default button cannot answer, so the cancel button decides the result.
  form.ok.setVisible(false);  // no usable default button: the cancel button answers
  EXPECT_EQ(form.showModal(), forms::mrCancel);
}

TEST_F(FormsTest, ScriptsAreUsedOnceEachByTheDialogTheyMatch) {
  ui.answer("Other dialog", {UserAction::close(forms::mrOk)});
  // This script is taken by the dialog whose object name it gives, while the one for the other
  // dialog never matches and stays pending.
  ui.answer("AskForm", {UserAction::click("CancelBtn")});
  AskForm form(app);
  EXPECT_EQ(form.showModal(), forms::mrCancel);  // matched by object name
  EXPECT_EQ(form.showModal(), forms::mrOk);      // script used up: default button
  EXPECT_EQ(ui.pendingScripts(), 1u);
}

TEST_F(FormsTest, AFormThatRefusesToCloseGetsTheNextScriptedActions) {
  AskForm form(app);
  // Closing is refused while the name is empty, so the first OK click fails and the rest of the
  // script still runs: the typing and then the second click.
  form.onCloseQuery = [&](bool& canClose) { canClose = !form.name.text().empty(); };
  ui.answer("Ask", {UserAction::click("OKBtn"), UserAction::type("edName", "x"), UserAction::click("OKBtn")});
  EXPECT_EQ(form.showModal(), forms::mrOk);
  EXPECT_EQ(form.name.text(), "x");
}

TEST_F(FormsTest, ImpossibleScriptsAndEndlessRefusalsFailWithAMessage) {
  AskForm form(app);
  ui.answer("Ask", {UserAction::click("NoSuchBtn")});
  try {
    form.showModal();
    FAIL() << "expected an error";
  } catch (const std::runtime_error& e) {
    // The error names the missing control, and the form is hidden again even though the loop ended
    // with an exception.
    EXPECT_NE(std::string(e.what()).find("NoSuchBtn"), std::string::npos);
  }
  EXPECT_FALSE(form.visible());

  // A disabled control cannot be used by a script either.
  form.option.setEnabled(false);
  ui.answer("Ask", {UserAction::check("cbOption", true)});
  EXPECT_THROW(form.showModal(), std::runtime_error);

  // With no script the default button answers, but every close is refused; the loop throws instead
  // of running forever, and no form stays active.
  form.onCloseQuery = [](bool& canClose) { canClose = false; };
  EXPECT_THROW(form.showModal(), std::runtime_error);
  EXPECT_EQ(app.activeForm(), nullptr);
}

TEST_F(FormsTest, ModelessFormsStayInTheOpenListUntilReleasedAndThenAreFreed) {
  struct WatchedForm : AskForm {
    WatchedForm(forms::Application& app, bool& destroyed) : AskForm(app), destroyed(destroyed) {}
    ~WatchedForm() override { destroyed = true; }
    bool& destroyed;
  };
  bool destroyed = false;
  // adopt takes ownership of the form and returns a reference to it; only a close with
  // CloseAction::Free then destroys it.
  auto& form = app.adopt(std::make_unique<WatchedForm>(app, destroyed));

  form.show();
  EXPECT_EQ(app.openForms(), std::vector<forms::Form*>{&form});
  EXPECT_TRUE(form.active());
  // Free makes the close destroy the form, as the destructor's flag shows, and removes it from the
  // open list.
  form.onClose = [](forms::CloseAction& action) { action = forms::CloseAction::Free; };
  ui.perform(form, {UserAction::close(0)});
  EXPECT_TRUE(app.openForms().empty());
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(app.findForm("AskForm"), nullptr);
}

TEST_F(FormsTest, ReleaseInsideAnEventHandlerWaitsUntilTheHandlerIsOver) {
  auto& form = app.adopt(std::make_unique<AskForm>(app));
  form.ok.onClick = [&](forms::Control& sender) {
    // Releasing inside the handler only schedules the free; the form goes after the click handling
    // returns.
    sender.owner().release();
    EXPECT_EQ(sender.caption(), "&OK");  // the form is still alive here
  };
  form.show();
  ui.perform(form, {UserAction::click("OKBtn")});
  EXPECT_EQ(app.findForm("AskForm"), nullptr);
}

TEST_F(FormsTest, AnchorsMoveAndStretchControlsWhenTheFormIsResized) {
  forms::Form form(app, "Sized");
  form.setClientSize(400, 300);
  auto& pages = form.add<forms::PageControl>("pcMain");
  pages.setBounds(8, 8, 384, 250);
  pages.setAnchors(forms::kAnchorAll);
  auto& sheet = form.add<forms::TabSheet>("TabSheet1", &pages);
  sheet.setBounds(4, 24, 376, 222);
  auto& memo = form.add<forms::Memo>("Memo1", &sheet);
  memo.setBounds(4, 4, 368, 214);
  memo.setAnchors(forms::kAnchorAll);
  auto& button = form.add<forms::Button>("btClose");
  button.setBounds(300, 266, 75, 25);
  button.setAnchors({false, false, true, true});

  // The form grows by 100 x 50: pages and memo, anchored on all sides, grow by the same (384 to
  // 484, 368 to 468, 214 to 264), while the button, anchored to the right and bottom, moves by it
  // (300 to 400, 266 to 316) and keeps its width.
  form.setClientSize(500, 350);
  EXPECT_EQ(pages.width(), 484);
  EXPECT_EQ(memo.width(), 468);
  EXPECT_EQ(memo.height(), 264);
  EXPECT_EQ(button.left(), 400);
  EXPECT_EQ(button.top(), 316);
  EXPECT_EQ(button.width(), 75);
}

TEST_F(FormsTest, ControlsOnInactivePagesAreNotShowingAndCannotBeUsed) {
  forms::Form form(app, "Paged");
  auto& pages = form.add<forms::PageControl>("pcMain");
  auto& first = form.add<forms::TabSheet>("TabSheet1", &pages);
  auto& second = form.add<forms::TabSheet>("TabSheet2", &pages);
  auto& onSecond = form.add<forms::CheckBox>("cbSecond", &second);
  // The first sheet added becomes the active page, so controls on the second one are not showing.
  EXPECT_EQ(pages.activePage(), &first);
  EXPECT_FALSE(onSecond.showing());
  EXPECT_THROW(ui.perform(form, {UserAction::check("cbSecond", true)}), std::runtime_error);
  int changes = 0;
  pages.onChange = [&](forms::Control&) { ++changes; };
  // Switching to page 1 raises onChange once and makes its check box usable.
  ui.perform(form, {UserAction::selectTab("pcMain", 1), UserAction::check("cbSecond", true)});
  EXPECT_TRUE(onSecond.checked());
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(second.pageIndex(), 1);
}

TEST_F(FormsTest, AltLetterReachesTheControlWhoseCaptionMarksIt) {
  AskForm form(app);
  form.option.setCaption("&Transpose");
  form.ok.setCaption("&\xD6" "ffnen");  // Windows-1252 O-umlaut as the marked letter
  // 't' reaches the "&T" mark whatever its case and toggles the check box.
  EXPECT_TRUE(form.dialogChar('t'));
  EXPECT_TRUE(form.option.checked());
  // The lower-case form of the marked letter reaches the OK button and sets its modal result.
  EXPECT_TRUE(form.dialogChar('\xF6'));
  EXPECT_EQ(form.modalResult(), forms::mrOk);
  form.cancel.setEnabled(false);
  // A disabled control's mark is ignored and dialogChar reports false.
  EXPECT_FALSE(form.dialogChar('c'));
  form.option.setCaption("Rock && Roll");  // a doubled "&" marks nothing
  EXPECT_FALSE(form.dialogChar('r'));
}

TEST_F(FormsTest, TextMetricsFollowTheDocumentedRule) {
  struct Case {
    forms::Font font;
    const char* text;
    int width;
  } cases[] = {
      {{"MS Sans Serif", 13, false, false}, "123456", 36},
      {{"MS Sans Serif", 11, false, false}, "123456", 30},
      {{"MS Sans Serif", 13, true, false}, "abc", 21},
      {{"Courier New", 13, false, false}, "", 0},
  };
  // The cases give 6 pixels per character at height 13, 5 at height 11, 7 in bold at 13 and 0 for
  // empty text; in each case the height equals the font's.
  for (const Case& c : cases) {
    EXPECT_EQ(ui.textExtent(c.font, c.text).width, c.width) << c.text;
    EXPECT_EQ(ui.textExtent(c.font, c.text).height, c.font.height);
  }
}

// A clock whose timers fire when the test says so.
class ManualClock : public platform::Clock {
 public:
  // Time never moves here; timers tick only when fireAll is called.
  uint32_t tickCount() override { return 0; }
  platform::TimerId startTimer(uint32_t intervalMs, std::function<void()> tick) override {
    timers[++last] = {intervalMs, std::move(tick)};
    return last;
  }
  void stopTimer(platform::TimerId id) override { timers.erase(id); }
  void fireAll() {
    // Iterates over a copy, so a callback that starts or stops a timer cannot change the map being
    // walked.
    auto copy = timers;
    for (auto& [id, timer] : copy) timer.second();
  }
  std::map<platform::TimerId, std::pair<uint32_t, std::function<void()>>> timers;
  platform::TimerId last = 0;
};

TEST(FormTimer, RunsOnTheApplicationClockWhileEnabledAndStopsWithItsForm) {
  simhost::HeadlessForms ui;
  ManualClock clock;
  forms::Application app(ui, &clock);
  int ticks = 0;
  {
    forms::Form form(app, "Ticking");
    auto& timer = form.add<forms::Timer>("TNow");
    timer.setInterval(500);
    timer.setOnTimer([&](forms::Timer&) { ++ticks; });
    ASSERT_EQ(clock.timers.size(), 1u);
    EXPECT_EQ(clock.timers.begin()->second.first, 500u);
    clock.fireAll();
    // Disabling stops the timer at the clock, so the second fireAll ticks nothing.
    timer.setEnabled(false);
    clock.fireAll();
    EXPECT_TRUE(clock.timers.empty());
    // Re-enabled here, the timer is stopped again when the form is destroyed at the end of the
    // block, so one tick is the total.
    timer.setEnabled(true);
  }
  EXPECT_TRUE(clock.timers.empty());
  EXPECT_EQ(ticks, 1);
}

}  // namespace
