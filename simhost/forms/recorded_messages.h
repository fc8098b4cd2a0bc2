#pragma once
// Messages the plug-in shows, recorded instead of shown: a headless message
// routine for tests and the command-line program, which may also pass each
// message on as it arrives (to print it).
#include <functional>
#include <string>
#include <vector>

#include "host/catalogue/message_sink.h"

namespace simhost {

struct ShownMessage {
  std::string text;   // Windows-1252
  std::string title;  // Windows-1252
  bool operator==(const ShownMessage&) const = default;
};

class RecordedMessages : public host::MessageSink {
 public:
  void showMessage(std::string_view text, std::string_view title) override;

  const std::vector<ShownMessage>& shown() const { return shown_; }
  void clear() { shown_.clear(); }
  // Called with every message as it is shown.
  void setListener(std::function<void(const ShownMessage&)> listener) { listener_ = std::move(listener); }
  // After recording, every message goes on to `next` (the message routines); null: none.
  void setNext(host::MessageSink* next) { next_ = next; }

 private:
  std::vector<ShownMessage> shown_;
  std::function<void(const ShownMessage&)> listener_;
  host::MessageSink* next_ = nullptr;
};

}  // namespace simhost
