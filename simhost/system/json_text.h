#pragma once
// Small JSON files (answers, settings) read in one go. A syntax error and a
// number the reader cannot hold (1e999) are both reported with their line and
// column, never as an uncaught library exception.
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string_view>

namespace simhost {

// "line 3, column 17: the number 1e999 is out of range"
class JsonTextError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

nlohmann::json parseJsonText(std::string_view text);

}  // namespace simhost
