/*
 * Splits an option caption into sheet title, activity marker, hint lines, label and radio choices,
 * consuming each part from the front of one working string. The order matters: the title must go
 * before the "*" test, and hint lines before the label is finished.
 */
#include "framework/options_dialog/caption_markup.h"

#include "framework/german_letters.h"

namespace framework {

CaptionMarkup parseCaption(std::string_view caption) {
  CaptionMarkup markup;
  std::string text = withGermanLetters(std::string(caption));
  if (text.empty()) text.push_back('*');  // (assigning a literal trips a false GCC 12 -Wrestrict)

  if (text[0] == '/') {
    markup.opensSheet = true;
    const size_t starred = text.find("/*", 1);
    const size_t close = starred != std::string::npos ? starred : text.find('/', 1);
    if (close == std::string::npos) {  // no closing "/": everything after the "/" is the title
      markup.sheetTitle = text.substr(1);
      text.clear();
    } else {
      markup.sheetTitle = text.substr(1, close - 1);
      text.erase(0, close + 1);
    }
  }
  if (!text.empty() && text[0] == '*') {
    markup.activity = true;
    text.erase(0, 1);
  }
  // Each line feed ends a hint line, so "Hint\nName" gives hint "Hint" and label "Name:".
  for (size_t lineEnd; (lineEnd = text.find('\n')) != std::string::npos;) {
    markup.hintLines.push_back(text.substr(0, lineEnd));
    text.erase(0, lineEnd + 1);
  }
  // An empty label stays empty: it is hidden (inline) or belongs to an activity option.
  if (!text.empty() && text.back() != ':' && text.back() != '?') text += ':';
  markup.label = text;

  const size_t open = text.find('[');
  if (open != std::string::npos) {
    markup.hasChoices = true;
    markup.groupCaption = text.substr(0, open);
    const size_t close = text.find(']', open);
    // Without "]" the choice list runs to the end of the label, including the appended ":".
    const std::string list = text.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
    size_t start = 0;
    for (size_t comma; (comma = list.find(',', start)) != std::string::npos; start = comma + 1)
      markup.choices.push_back(list.substr(start, comma - start));
    // The text after the last comma is the final choice, so "[]" gives one empty choice.
    markup.choices.push_back(list.substr(start));
  }
  return markup;
}

std::string radioGroupCaption(const CaptionMarkup& markup) {
  if (!markup.hasChoices || markup.groupCaption.empty()) return {};
  // The spaces pad the caption on both sides.
  return " " + markup.groupCaption + " ";
}

}  // namespace framework
