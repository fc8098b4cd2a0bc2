/*
 * Builds the one dialog that every message and question uses, and routes each kind of message
 * through it. A Messages routine picks the text from the numbered table, from the caller's pair of
 * languages or as given, and fills in the number placeholders. It then creates a fresh TMsgDlg,
 * and prepare() sets the captions, visible buttons, icon and button layout. run() then decides
 * from the show and answer strings whether the box appears at all, shows it modally and, for ids
 * above 0, writes the outcome back into both strings. load() and save() move those two strings to
 * and from the settings store.
 */
#include "framework/msgbox.h"

#include "framework/german_letters.h"
#include "framework/message_table.h"
#include "host/catalogue/product.h"

namespace framework {
namespace {

constexpr int kClientWidth = 489;
constexpr int kClientHeight = 178;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kButtonTop = 144;
constexpr size_t kLongText = 300;  // longer texts get the smaller font

// Only the first occurrence changes; message() and plainMessage() use this, so a second "%1" in
// their texts stays as it is.
void replaceFirst(std::string& text, const std::string& what, const std::string& with) {
  const size_t at = text.find(what);
  if (at != std::string::npos) text.replace(at, what.size(), with);
}

// Searching resumes after the inserted text, so a replacement that contains the pattern is not
// replaced again; "%1" to "12" in "a %1 b %1" gives "a 12 b 12".
void replaceAll(std::string& text, const std::string& what, const std::string& with) {
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
    text.replace(at, what.size(), with);
  }
}

// These are the digits that stand for a stored answer (1 OK, 2 Cancel, 6 Yes, 7 No); run() ignores
// any other character in the answer string when reading it.
bool isResultDigit(char c) { return c == '1' || c == '2' || c == '6' || c == '7'; }

}  // namespace

// The constructor lays out the English design and puts all four buttons in one spot; prepare()
// later hides the unneeded ones and spreads out the rest. designDone() at the end takes this
// layout as the defaults and keeps the form on screen.
TMsgDlg::TMsgDlg(FormContext& context)
    : NVForm(context, "MsgDlg"),
      Bevel1(add<forms::Bevel>("Bevel1")),
      Message(add<forms::Label>("Message")),
      imQuestion(add<forms::Image>("imQuestion")),
      imAlert(add<forms::Image>("imAlert")),
      Skip(add<forms::CheckBox>("Skip")),
      OkBtn(add<forms::Button>("OkBtn")),
      YesBtn(add<forms::Button>("YesBtn")),
      NoBtn(add<forms::Button>("NoBtn")),
      CancelBtn(add<forms::Button>("CancelBtn")) {
  setCaption("Message Box");
  setClientSize(kClientWidth, kClientHeight);
  setPosition(forms::FormPosition::ScreenCenter);

  Bevel1.setBounds(8, 8, kClientWidth - 16, 128);
  Bevel1.setShape(forms::Bevel::Shape::Frame);
  Message.setBounds(64, 16, kClientWidth - 80, 112);
  Message.setAlignment(forms::Label::Alignment::Center);
  Message.setWordWrap(true);
  Message.setFont({"MS Sans Serif", 13, false, false});
  imQuestion.setBounds(20, 24, 32, 32);
  imQuestion.setPicture("question");
  imAlert.setBounds(20, 24, 32, 32);
  imAlert.setPicture("alert");
  Skip.setBounds(12, kButtonTop + 4, 200, 17);
  Skip.setCaption("Skip this message in the future");

  OkBtn.setCaption("OK");
  OkBtn.setModalResult(forms::mrOk);
  OkBtn.setDefault(true);
  YesBtn.setCaption("&Yes");
  YesBtn.setModalResult(forms::mrYes);
  YesBtn.setDefault(true);
  NoBtn.setCaption("&No");
  NoBtn.setModalResult(forms::mrNo);
  NoBtn.setCancel(true);
  CancelBtn.setCaption("&Cancel");
  CancelBtn.setModalResult(forms::mrCancel);
  CancelBtn.setCancel(true);
  for (forms::Button* button : {&OkBtn, &YesBtn, &NoBtn, &CancelBtn}) {
    button->setBounds(0, kButtonTop, kButtonWidth, kButtonHeight);
  }
  designDone();
}

void TMsgDlg::prepare(Mode mode, std::string text, std::string title, bool showSkip, bool withCancel) {
  // Only the German captions are set here; with any other language the English ones from the
  // constructor stay. This works because every routine creates a new box for each showing.
  if (german()) {
    Skip.setCaption("Nicht mehr anzeigen");
    YesBtn.setCaption("&Ja");
    NoBtn.setCaption("&Nein");
    CancelBtn.setCaption("&Abbrechen");
  }
  const bool question = mode == Mode::Question;
  // In question mode the skip caption is replaced in both languages, overriding the one set just
  // above.
  if (question) Skip.setCaption(german() ? "In Zukunft \xFC" "berspringen" : "Skip this question in the future");
  Skip.setVisible(showSkip);
  OkBtn.setVisible(!question);
  YesBtn.setVisible(question);
  NoBtn.setVisible(question);
  CancelBtn.setVisible(withCancel);
  imQuestion.setVisible(question);
  imAlert.setVisible(!question);

  convertGermanLetters(text);
  convertGermanLetters(title);
  if (text.size() > kLongText) Message.setFont({"MS Sans Serif", 11, false, false});
  Message.setCaption(text);
  setCaption(title);

  // The shown buttons stand side by side at the right.
  int right = kClientWidth - 8;
  // Walking from Cancel leftwards places the buttons, from left to right, as OK or Yes, then No,
  // then Cancel. For a question with Cancel, right starts at 481: Cancel gets 406..481, No
  // 323..398 and Yes 240..315.
  for (forms::Button* button : {&CancelBtn, &NoBtn, &YesBtn, &OkBtn}) {
    if (!button->visible()) continue;
    button->setBounds(right - kButtonWidth, kButtonTop, kButtonWidth, kButtonHeight);
    right -= kButtonWidth + 8;
  }
}

// --- Messages

void Messages::load() {
  // Without a settings store both strings are left as they are.
  if (!context_.settings) return;
  show_ = context_.settings->readText(NVForm::kSettingsKey, kShowValue).value_or("");
  answers_ = context_.settings->readText(NVForm::kSettingsKey, kAnswerValue).value_or("");
}

void Messages::save() const {
  if (!context_.settings) return;
  context_.settings->writeText(NVForm::kSettingsKey, kShowValue, show_);
  context_.settings->writeText(NVForm::kSettingsKey, kAnswerValue, answers_);
}

std::string Messages::title(int titleId) const {
  const std::string text = messageTitle(titleId).in(context_.language);
  // An empty title in the current language falls back to the product's message title, which also
  // covers ids outside the title table.
  return text.empty() ? std::string(host::catalogue::kMessageTitle) : text;
}

std::string Messages::tableText(int id) const {
  const BilingualText entry = numberedMessage(id);
  const std::string text = entry.in(context_.language);
  // A missing text in the current language falls back to the English text of the same entry.
  return text.empty() ? entry.english : text;
}

// For example, take id 3 with skipShown, show_ "110" and answers_ "006". Position 3 of show_ holds
// '0', so the box stays hidden and the stored '6' (Yes) is returned.
int Messages::run(int id, TMsgDlg& box, bool skipShown) {
  const auto position = static_cast<size_t>(id);
  bool show = true;
  // Positions past the end of the string count as shown. Without skipShown a stored '0' is ignored
  // and the box appears.
  if (id > 0 && skipShown && position <= show_.size()) show = show_[position - 1] != '0';
  int result = forms::mrOk;
  if (id > 0 && position <= answers_.size() && isResultDigit(answers_[position - 1])) {
    result = answers_[position - 1] - '0';
  }
  if (show) {
    result = box.showModal();
    // The skip box counts only when it was visible, so a call without maySkip stores '1' and
    // clears an earlier skip for that id.
    show = !(box.Skip.visible() && box.Skip.checked());
  }
  // Ids 0 and below (plain texts, OK/Cancel warnings and internal errors) are shown but leave no
  // trace in either string.
  if (id <= 0) return result;
  // Growing pads new positions with '1' (shown) and '0'; isResultDigit rejects '0', so such
  // positions read back as OK.
  if (show_.size() < position) show_.resize(position, '1');
  if (answers_.size() < position) answers_.resize(position, '0');
  show_[position - 1] = show ? '1' : '0';
  // Results outside 0..9 do not fit in one digit and are stored as '1'.
  answers_[position - 1] = result >= 0 && result <= 9 ? static_cast<char>('0' + result) : '1';
  return result;
}

void Messages::message(int id, int titleId, int number, bool maySkip) {
  std::string text = tableText(id);
  replaceFirst(text, "%1", std::to_string(number));
  TMsgDlg box(context_);
  box.prepare(TMsgDlg::Mode::Message, text, title(titleId), maySkip, false);
  run(id, box, maySkip);
}

// Every "%1" and "%2" is replaced here, unlike message(), which replaces only the first "%1".
bool Messages::question(int id, int titleId, int number, bool maySkip, bool withCancel, int* answer, int number2) {
  std::string text = tableText(id);
  replaceAll(text, "%1", std::to_string(number));
  replaceAll(text, "%2", std::to_string(number2));
  TMsgDlg box(context_);
  box.prepare(TMsgDlg::Mode::Question, text, title(titleId), maySkip, withCancel);
  const int result = run(id, box, maySkip);
  // answer gets the raw modal result; when the box was skipped, that is the remembered answer.
  if (answer) *answer = result;
  return result == forms::mrYes;
}

void Messages::plainMessage(const std::string& english, const std::string& german, int titleId, int number) {
  std::string text = context_.german() ? german : english;
  replaceFirst(text, "%1", std::to_string(number));
  TMsgDlg box(context_);
  box.prepare(TMsgDlg::Mode::Message, text, title(titleId), false, false);
  run(0, box, false);
}

bool Messages::plainQuestion(const std::string& english, const std::string& german, int titleId, int number) {
  std::string text = context_.german() ? german : english;
  replaceAll(text, "%1", std::to_string(number));
  TMsgDlg box(context_);
  box.prepare(TMsgDlg::Mode::Question, text, title(titleId), false, false);
  return run(0, box, false) == forms::mrYes;
}

// Both the texts and the titles come from the caller and bypass the title table. The box is in
// message mode, so it shows OK, Cancel and the alert icon.
bool Messages::okCancel(const std::string& english, const std::string& german, const std::string& englishTitle,
                        const std::string& germanTitle) {
  TMsgDlg box(context_);
  box.prepare(TMsgDlg::Mode::Message, context_.german() ? german : english,
              context_.german() ? germanTitle : englishTitle, false, true);
  return run(0, box, false) == forms::mrOk;
}

void Messages::textMessage(const std::string& text, const std::string& title) {
  TMsgDlg box(context_);
  box.prepare(TMsgDlg::Mode::Message, text, title, false, false);
  run(0, box, false);
}

// The title is always that of id 0, so it is the table's title or the product's default.
void Messages::internalError(const std::string& text) {
  TMsgDlg box(context_);
  box.prepare(TMsgDlg::Mode::Message, (context_.german() ? "Interner Fehler: " : "Internal error: ") + text, title(0),
              false, false);
  run(0, box, false);
}

bool Messages::check(bool condition, const std::string& text) {
  if (!condition) internalError(text);
  return condition;
}

}  // namespace framework
