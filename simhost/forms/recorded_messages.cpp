/*
 * Records each message, then hands it to the listener and to the next sink when either is set.
 */
#include "simhost/forms/recorded_messages.h"

namespace simhost {

void RecordedMessages::showMessage(std::string_view text, std::string_view title) {
  shown_.push_back({std::string(text), std::string(title)});
  if (listener_) listener_(shown_.back());
  if (next_) next_->showMessage(text, title);
}

}  // namespace simhost
