#pragma once
// The sorter's three priority fields (family, size, style): after the user
// changed one of them, equal texts in the other two are cleared, numbers above 3
// become 3, and every number of 1..3 nobody holds goes to the first field (in
// the order family, size, style) that holds 0 or no usable number.
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace commands::expressions {

using PriorityTexts = std::array<std::string, 3>;

// The field's number when its whole text is a number of 0 or more; none otherwise.
std::optional<int> priorityNumber(std::string_view text);

// Settles the fields after field `changed` (0..2; outside: no field was typed into).
void settlePriorities(PriorityTexts& fields, int changed);

// The priority the catalogue gets from a field: its number, 4 when it holds none.
int priorityValue(std::string_view text);

}  // namespace commands::expressions
