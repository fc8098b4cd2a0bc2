#pragma once
// The scripted user of `noctavo run --answers FILE`: how to fill in and close
// each dialog and how to answer each question, read from a small JSON file
// (format in docs/cli.md).
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "simhost/forms/headless_forms.h"

namespace noctavo::cli {

struct ScriptedDialog {
  std::string match;  // the dialog's object name or caption, or a piece of its message
  std::vector<simhost::UserAction> actions;
  // A window the command leaves open (a modeless dialog): the actions are done on
  // it after the command's item was chosen; `match` is its object name.
  bool modeless = false;
};

// A file that cannot be read or does not follow the format; the message says where.
class AnswersFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A larger answers file is refused: a script for a handful of dialogs is small.
inline constexpr uint64_t kLargestAnswersFile = 16 * 1024 * 1024;

std::vector<ScriptedDialog> answersFromJson(std::string_view json);
std::vector<ScriptedDialog> loadAnswers(const std::filesystem::path& file);

}  // namespace noctavo::cli
