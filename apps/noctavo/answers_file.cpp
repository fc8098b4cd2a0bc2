/*
 * Reads scripted dialog answers from JSON text into ScriptedDialog values, each holding a match
 * text, an optional modeless flag and a list of simhost UserAction values. loadAnswers reads the
 * file under the kLargestAnswersFile cap and passes the text to answersFromJson. answersFromJson
 * checks the root, walks "dialogs" and builds every action through actionOf. Texts go through
 * textOf into Windows-1252, and numbers go through numberOf, which bounds them to
 * -1000000..1000000. Any problem is thrown as AnswersFileError with a path in front, such as
 * "dialogs[2].actions[0]: needs \"index\"", and loadAnswers then adds the file name.
 */
#include "apps/noctavo/answers_file.h"

#include <nlohmann/json.hpp>

#include "simhost/encoding/text_encoding.h"
#include "simhost/system/json_text.h"
#include "simhost/system/regular_file.h"

namespace noctavo::cli {
namespace {

using nlohmann::json;
using simhost::UserAction;

// Every check below ends here with the message "where: what"; being [[noreturn]], it lets each
// check be a one-line guard with nothing after it.
[[noreturn]] void refuse(const std::string& where, const std::string& what) {
  throw AnswersFileError(where + ": " + what);
}

// Texts in the file are UTF-8; the dialogs hold Windows-1252.
std::string textOf(const json& value, const std::string& where) {
  if (!value.is_string()) refuse(where, "expected a text");
  const simhost::Utf8Conversion converted = simhost::utf8ToWindows1252(value.get<std::string>());
  // When the conversion yields no text, the converter's own reason becomes the message, so the
  // file is refused rather than its text altered.
  if (!converted.text) refuse(where, converted.problem.reason);
  return *converted.text;
}

int numberOf(const json& value, const std::string& where) {
  constexpr int64_t kLargest = 1000000;
  // Floats such as 2.0 are not integers to nlohmann::json and are refused here, as are texts and
  // booleans.
  if (!value.is_number_integer()) refuse(where, "expected a whole number");
  // Numbers above the signed 64-bit range arrive unsigned: compare them as such.
  const bool inRange = value.is_number_unsigned() ? value.get<uint64_t>() <= uint64_t(kLargest)
                                                  : value.get<int64_t>() >= -kLargest && value.get<int64_t>() <= kLargest;
  if (!inRange) refuse(where, value.dump() + " is out of range (-1000000 to 1000000)");
  // Past the range check the value lies within ±1000000, so reading it as int64_t and narrowing to
  // int loses nothing; an unsigned 1000000 reads back as 1000000.
  return int(value.get<int64_t>());
}

// One action: exactly one of the keys "click", "type", "check", "select",
// "selectTab", "setState", "checkItem", "leave", "upDown", "scroll" naming a
// control, "close" with a modal result, "wait" with milliseconds or "resize"
// with a window size.
UserAction actionOf(const json& entry, const std::string& where) {
  if (!entry.is_object()) refuse(where, "an action is an object such as {\"click\": \"OKBtn\"}");
  // Fetches a companion key such as "index" or "checked" and refuses with its name when absent;
  // the contains check comes first, so at() is only reached for a key that exists.
  const auto valueOf = [&](const char* key) -> const json& {
    if (!entry.contains(key)) refuse(where, std::string("needs \"") + key + "\"");
    return entry.at(key);
  };
  // Only the thirteen action keys are counted: {"click": "A", "wait": 5} gives 2 and is refused,
  // while keys outside the list do not count.
  int kinds = 0;
  for (const char* key : {"click", "type", "check", "select", "selectTab", "setState", "close", "checkItem", "leave",
                          "upDown", "scroll", "wait", "resize"})
    kinds += entry.contains(key) ? 1 : 0;
  if (kinds != 1)
    refuse(where,
           "an action has exactly one of click, type, check, select, selectTab, setState, close, checkItem, leave, "
           "upDown, scroll, wait, resize");
  if (entry.contains("checkItem")) {
    const json& checked = valueOf("checked");
    if (!checked.is_boolean()) refuse(where, "\"checked\" is true or false");
    return UserAction::checkItem(textOf(entry["checkItem"], where), numberOf(valueOf("index"), where),
                                 checked.get<bool>());
  }
  if (entry.contains("leave")) return UserAction::leave(textOf(entry["leave"], where));
  if (entry.contains("upDown")) return UserAction::upDown(textOf(entry["upDown"], where), numberOf(valueOf("steps"), where));
  if (entry.contains("scroll")) return UserAction::scroll(textOf(entry["scroll"], where), numberOf(valueOf("index"), where));
  if (entry.contains("wait")) {
    // numberOf lets negatives through, so a wait gets its own sign check; 0 is accepted.
    const int ms = numberOf(entry["wait"], where);
    if (ms < 0) refuse(where, "a wait is a number of milliseconds, not negative");
    return UserAction::wait(ms);
  }
  if (entry.contains("resize")) {
    const json& size = entry["resize"];
    if (!size.is_object()) refuse(where, "\"resize\" is {\"width\": W, \"height\": H}");
    if (!size.contains("width") || !size.contains("height")) refuse(where, "\"resize\" needs width and height");
    return UserAction::resize(numberOf(size["width"], where), numberOf(size["height"], where));
  }
  if (entry.contains("click")) return UserAction::click(textOf(entry["click"], where));
  if (entry.contains("type")) return UserAction::type(textOf(entry["type"], where), textOf(valueOf("text"), where));
  if (entry.contains("check")) {
    const json& checked = valueOf("checked");
    if (!checked.is_boolean()) refuse(where, "\"checked\" is true or false");
    return UserAction::check(textOf(entry["check"], where), checked.get<bool>());
  }
  if (entry.contains("select")) return UserAction::select(textOf(entry["select"], where), numberOf(valueOf("index"), where));
  if (entry.contains("selectTab"))
    return UserAction::selectTab(textOf(entry["selectTab"], where), numberOf(valueOf("index"), where));
  if (entry.contains("setState"))
    return UserAction::setState(textOf(entry["setState"], where), numberOf(valueOf("state"), where));
  // With exactly one action key present, "close" is the only one the chain above has not handled,
  // so it needs no test.
  return UserAction::close(numberOf(entry["close"], where));
}

}  // namespace

std::vector<ScriptedDialog> answersFromJson(std::string_view text) {
  json root;
  try {
    root = simhost::parseJsonText(text);
  } catch (const simhost::JsonTextError& error) {
    throw AnswersFileError(std::string("not JSON: ") + error.what());
  }
  // The root must be an object holding a "dialogs" array; an empty array yields an empty list.
  if (!root.is_object() || !root.contains("dialogs") || !root["dialogs"].is_array())
    refuse("answers", "expected an object with a \"dialogs\" list");
  std::vector<ScriptedDialog> dialogs;
  for (size_t i = 0; i < root["dialogs"].size(); ++i) {
    const json& entry = root["dialogs"][i];
    const std::string where = "dialogs[" + std::to_string(i) + "]";
    if (!entry.is_object() || !entry.contains("match") || !entry.contains("actions") || !entry["actions"].is_array())
      refuse(where, "expected {\"match\": ..., \"actions\": [...]}");
    ScriptedDialog dialog{textOf(entry["match"], where + ".match"), {}};
    // The match is checked after conversion; an entry may carry an empty "actions" list, and
    // "modeless" stays false when absent.
    if (dialog.match.empty()) refuse(where + ".match", "is empty");
    if (entry.contains("modeless")) {
      if (!entry["modeless"].is_boolean()) refuse(where + ".modeless", "expected true or false");
      dialog.modeless = entry["modeless"].get<bool>();
    }
    for (size_t a = 0; a < entry["actions"].size(); ++a)
      dialog.actions.push_back(actionOf(entry["actions"][a], where + ".actions[" + std::to_string(a) + "]"));
    dialogs.push_back(std::move(dialog));
  }
  return dialogs;
}

// Read failures and format failures both come out as AnswersFileError naming the file; the second
// try rewraps only AnswersFileError, putting the file name in front of its path.
std::vector<ScriptedDialog> loadAnswers(const std::filesystem::path& file) {
  std::string content;
  try {
    content = simhost::readRegularFile(file, kLargestAnswersFile);
  } catch (const simhost::FileReadError& error) {
    throw AnswersFileError("answers file " + file.string() + " cannot be read: " + error.what());
  }
  try {
    return answersFromJson(content);
  } catch (const AnswersFileError& error) {
    throw AnswersFileError("answers file " + file.string() + ": " + error.what());
  }
}

}  // namespace noctavo::cli
