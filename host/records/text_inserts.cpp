/*
 * Copies the text one character at a time and drops each caret insert: the caret, the letters
 * after it and, if a parenthesis follows, everything up to the next close parenthesis.
 */
#include "host/records/text_inserts.h"

#include <cctype>

namespace records {

std::string withoutTextInserts(std::string_view text) {
  std::string plain;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '^') {
      plain += text[i];
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == '^') {  // "^^" stands for a caret
      plain += '^';
      ++i;
      continue;
    }
    size_t j = i + 1;
    while (j < text.size() && std::isalpha(static_cast<unsigned char>(text[j]))) ++j;
    if (j < text.size() && text[j] == '(') {
      const size_t close = text.find(')', j);
      // An unclosed parenthesis drops the rest of the text.
      j = close == std::string_view::npos ? text.size() : close + 1;
    }
    i = j - 1;
  }
  return plain;
}

}  // namespace records
