// The form base's stored states: any text applied to a form with one component of
// every class a state knows, and to the message box, is taken or refused without
// harm; a form that took it writes a state that another such form takes and
// writes back unchanged.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/form_context.h"
#include "framework/msgbox.h"
#include "framework/nvform.h"
#include "fuzz/fuzz_check.h"
#include "platform/forms/application.h"
#include "platform/forms/controls.h"
#include "simhost/forms/headless_forms.h"
#include "simhost/system/settings_stores.h"

namespace {

struct UnitEdit : forms::Edit {
  UnitEdit(forms::Form& owner, std::string name) : forms::Edit(owner, std::move(name), "TMyEdit") {}
};
struct Grid : forms::DrawGrid {
  Grid(forms::Form& owner, std::string name) : forms::DrawGrid(owner, std::move(name), "MyDrawGrid") {}
};

// One component of every class a state string knows, and custom numbers and texts.
class EveryComponentForm : public framework::NVForm {
 public:
  explicit EveryComponentForm(framework::FormContext& context) : NVForm(context, "EveryComponentForm") {
    add<forms::Label>("lbName");
    add<forms::Button>("OKBtn");
    add<forms::Bevel>("Bevel1");
    add<forms::LMDCheckBox>("cbTick");
    add<forms::CheckBox>("cbThree").setAllowGrayed(true);
    add<forms::Edit>("edText");
    add<forms::RadioGroup>("rgChoice").setItems({"one", "two", "three"});
    auto& pages = add<forms::PageControl>("pcPages");
    add<forms::TabSheet>("TabSheet1", &pages);
    add<forms::TabSheet>("TabSheet2", &pages);
    add<forms::ComboBox>("cbFont").setItems({"Arial", "Times"});
    add<Grid>("grid");
    add<UnitEdit>("edUnit").setRestoreOnlyWithPositions(true);
    setBounds(50, 60, 320, 240);
    designDone();
  }
  int32_t customNumber(int index) override {
    if (index == 0) return int32_t(numbers.size());
    if (index == -1) return int32_t(texts.size());
    return numbers.at(size_t(index - 1));
  }
  void setCustomNumber(int index, int32_t value) override { numbers.at(size_t(index - 1)) = value; }
  std::string customText(int index) override { return texts.at(size_t(index - 1)); }
  void setCustomText(int index, const std::string& value) override { texts.at(size_t(index - 1)) = value; }

  std::vector<int32_t> numbers{0, 0};
  std::vector<std::string> texts{""};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view state(reinterpret_cast<const char*>(data), size);
  simhost::HeadlessForms ui;
  forms::Application app(ui);
  simhost::MemorySettingsStore settings;
  framework::FormContext context(app);
  context.settings = &settings;

  for (const bool fallBack : {false, true}) {
    EveryComponentForm form(context);
    if (!form.applyState(state, true, true, fallBack)) continue;
    const std::string written = form.stateText();
    EveryComponentForm reader(context);
    FUZZ_CHECK(reader.applyState(written, true, true, false));
    FUZZ_CHECK(reader.stateText() == written);
  }

  framework::TMsgDlg box(context);
  box.applyState(state, true, true, true);
  box.stateText();
  return 0;
}
