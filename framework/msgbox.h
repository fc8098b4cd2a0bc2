#pragma once
// The message box and the message routines. Every message and question goes through
// here: numbered bilingual messages from the message table, plain texts, internal
// errors. The user can tick "skip this message"; a skipped box is not shown again and
// answers with the result the user last gave it.
//
// Remembered state, one character per message id (position id, counting from 1):
//   show string   "0" = not shown again; a missing position means shown
//   answer string the last result as a digit ("1" OK, "6" Yes, "7" No, "2" Cancel);
//                 a missing position means 1
// Both live for the plug-in's lifetime; load() and save() read and write them as the
// values "ShowMessagesV2" and "LastAnswersV2".
#include <string>

#include "framework/nvform.h"
#include "platform/forms/controls.h"

namespace framework {

class TMsgDlg : public NVForm {
 public:
  explicit TMsgDlg(FormContext& context);

  enum class Mode { Message, Question };
  // Sets text, title, buttons and captions for one showing.
  void prepare(Mode mode, std::string text, std::string title, bool showSkip, bool withCancel);

  forms::Bevel& Bevel1;
  forms::Label& Message;
  forms::Image& imQuestion;
  forms::Image& imAlert;
  forms::CheckBox& Skip;
  forms::Button& OkBtn;
  forms::Button& YesBtn;
  forms::Button& NoBtn;
  forms::Button& CancelBtn;
};

class Messages {
 public:
  static constexpr std::string_view kShowValue = options::registry::kShowMessages;
  static constexpr std::string_view kAnswerValue = options::registry::kLastAnswers;

  explicit Messages(FormContext& context) : context_(context) {}

  const std::string& showString() const { return show_; }
  void setShowString(std::string show) { show_ = std::move(show); }
  const std::string& answerString() const { return answers_; }
  void setAnswerString(std::string answers) { answers_ = std::move(answers); }
  // Every message and question is shown again.
  void showAll() { show_.clear(); }
  // Reads / writes both strings from / to the settings store (absent values: empty).
  void load();
  void save() const;

  // Numbered message `id` with an OK button; the first "%1" becomes `number`. The
  // skip box is offered only with maySkip.
  void message(int id, int titleId = 0, int number = 0, bool maySkip = false);
  // Numbered question with Yes and No (and Cancel with withCancel); every "%1" becomes
  // `number`, every "%2" `number2`. True for Yes; the raw result goes to *answer.
  bool question(int id, int titleId = 0, int number = 0, bool maySkip = false, bool withCancel = false,
                int* answer = nullptr, int number2 = 0);
  // A text of the caller's in the current language, shown like a numbered message
  // without skip box. Nothing about it is remembered.
  void plainMessage(const std::string& english, const std::string& german, int titleId = 0, int number = 0);
  bool plainQuestion(const std::string& english, const std::string& german, int titleId = 0, int number = 0);
  // A warning with OK and Cancel under the caller's title (one per language); true for OK.
  bool okCancel(const std::string& english, const std::string& german, const std::string& englishTitle,
                const std::string& germanTitle);
  // A text already in the session language under the caller's title (the entry
  // points' and the dispatcher's messages), shown like a plain message.
  void textMessage(const std::string& text, const std::string& title);
  // "Internal error: " + text.
  void internalError(const std::string& text);
  // Reports an internal error when the condition is false; returns the condition.
  bool check(bool condition, const std::string& text);

  // The title of that id in the current language, else the product's message title ("Noctavo 2.51").
  std::string title(int titleId) const;

 private:
  std::string tableText(int id) const;
  // Shows the box unless message `id` is skipped; remembers the outcome for ids above 0.
  int run(int id, TMsgDlg& box, bool skipShown);

  FormContext& context_;
  std::string show_;
  std::string answers_;
};

}  // namespace framework
