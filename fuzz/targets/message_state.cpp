// The message routines' remembered state ("ShowMessagesV2", "LastAnswersV2"):
// any two stored texts load, numbered messages and questions (some of them
// skipped by the stored state) run with the scripted user, and the state saved
// afterwards loads again to the same texts.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/form_context.h"
#include "framework/msgbox.h"
#include "fuzz/fuzz_check.h"
#include "platform/forms/application.h"
#include "simhost/forms/headless_forms.h"
#include "simhost/system/settings_stores.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const size_t split = std::min(text.find('\n'), text.size());
  simhost::HeadlessForms ui;
  forms::Application app(ui);
  simhost::MemorySettingsStore settings;
  framework::FormContext context(app);
  context.settings = &settings;
  settings.writeText(framework::NVForm::kSettingsKey, framework::Messages::kShowValue, text.substr(0, split));
  settings.writeText(framework::NVForm::kSettingsKey, framework::Messages::kAnswerValue,
                     split < text.size() ? text.substr(split + 1) : std::string_view{});

  framework::Messages messages(context);
  messages.load();
  // Messages whose remembered state the input may hold, and one far beyond it.
  for (const int id : {1, 2, 5, 40, 1000}) {
    messages.message(id, 0, id, true);
    int answer = 0;
    messages.question(id, 0, id, true, id % 2 == 0, &answer);
  }
  messages.save();

  framework::Messages again(context);
  again.load();
  FUZZ_CHECK(again.showString() == messages.showString());
  FUZZ_CHECK(again.answerString() == messages.answerString());
  return 0;
}
