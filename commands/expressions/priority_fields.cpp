/*
 * Keeps the three priority field texts consistent after one is edited, and turns a field's text
 * into the priority used for sorting. settlePriorities reads every field through priorityNumber,
 * so text that is not a whole non-negative number counts as no number.
 */
#include "commands/expressions/priority_fields.h"

#include <charconv>

namespace commands::expressions {

std::optional<int> priorityNumber(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // from_chars accepts no blanks or leading '+', so " 2" and "+2" give none; "2x" stops before the
  // end and also gives none.
  if (text.empty() || ec != std::errc() || ptr != end || value < 0) return std::nullopt;
  return value;
}

void settlePriorities(PriorityTexts& fields, int changed) {
  if (changed >= 0 && changed < 3) {
    // The typed text is copied because clearing the other fields must not change the text they are
    // compared with.
    const std::string typed = fields[size_t(changed)];
    for (int i = 0; i < 3; ++i)
      if (i != changed && fields[size_t(i)] == typed) fields[size_t(i)].clear();
  }
  std::array<bool, 4> present{};
  for (std::string& field : fields) {
    const std::optional<int> number = priorityNumber(field);
    if (!number) continue;
    if (*number > 3) field.assign(1, '3');
    // Slot 0 records zeros; the fill loop below never looks at it.
    present[size_t(*number > 3 ? 3 : *number)] = true;
  }
  // Example: "1", "" and "5" become "1", "2", "3". The third is capped to 3, so 2 is missing, and
  // the empty second field is the first with no number.
  for (int missing = 1; missing <= 3; ++missing) {
    if (present[size_t(missing)]) continue;
    for (std::string& field : fields) {
      const std::optional<int> number = priorityNumber(field);
      if (number && *number != 0) continue;
      field = std::to_string(missing);
      present[size_t(missing)] = true;
      break;
    }
  }
}

int priorityValue(std::string_view text) { return priorityNumber(text).value_or(4); }

}  // namespace commands::expressions
