#pragma once
// Where the catalogue and the dispatcher send the messages they show the user.
// The message routines with remembered answers implement it; tests record.
#include <string_view>

namespace host {

class MessageSink {
 public:
  virtual ~MessageSink() = default;
  // Texts are Windows-1252, already in the session language.
  virtual void showMessage(std::string_view text, std::string_view title) = 0;
};

}  // namespace host
