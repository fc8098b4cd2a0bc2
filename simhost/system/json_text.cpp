#include "simhost/system/json_text.h"

#include <string>

namespace simhost {
namespace {

using nlohmann::json;

// Walks the text without building anything and remembers where it fails: the
// library reports the place of a failure only to such a handler (a number too
// large for a double, for one, throws without a place otherwise).
class FailureFinder : public nlohmann::json_sax<json> {
 public:
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& error) override {
    failed = true;
    offset = position;
    lastToken = token;
    id = error.id;
    message = error.what();
    return false;
  }

  bool failed = false;
  std::size_t offset = 0;  // characters read when it failed
  std::string lastToken;
  int id = 0;
  std::string message;
};

// The library's message without its "[json.exception...] parse error at line
// 1, column 2: " prefix; the place is given separately.
std::string reasonOf(const FailureFinder& failure) {
  if (failure.id == 406) return "the number " + failure.lastToken + " is out of range";
  std::string reason = failure.message;
  const size_t bracket = reason.find("] ");
  if (bracket != std::string::npos) reason.erase(0, bracket + 2);
  if (reason.starts_with("parse error")) {
    const size_t colon = reason.find(": ");
    if (colon != std::string::npos) reason.erase(0, colon + 2);
  }
  return reason;
}

std::string placeOf(std::string_view text, std::size_t offset) {
  // `offset` counts the characters read, the failing one included.
  const std::size_t end = offset == 0 ? 0 : std::min(offset - 1, text.size());
  std::size_t line = 1, column = 1;
  for (std::size_t i = 0; i < end; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

}  // namespace

json parseJsonText(std::string_view text) {
  FailureFinder finder;
  json::sax_parse(text, &finder);
  if (finder.failed) {
    // A number is reported where it ends; its place is where it starts.
    std::size_t offset = finder.offset;
    if (finder.id == 406 && offset >= finder.lastToken.size()) offset -= finder.lastToken.size() - 1;
    throw JsonTextError(placeOf(text, offset) + ": " + reasonOf(finder));
  }
  try {
    return json::parse(text);
  } catch (const json::exception& error) {
    // Not expected once the walk above passed; still never let it escape.
    throw JsonTextError(error.what());
  }
}

}  // namespace simhost
