#pragma once
// A headless options dialog setting for tests: the scripted-user form backend, an
// in-memory settings store, the dialog environment with blocks a test may replace,
// and a kernel double that records what the dialog gives it.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/options/descriptor_blocks.h"
#include "framework/options/descriptor_rows.h"
#include "framework/options/option_state_store.h"
#include "framework/options_dialog/dialog_state_codec.h"
#include "framework/options_dialog/tdactopt.h"
#include "simhost/forms/headless_forms.h"
#include "simhost/system/settings_stores.h"

namespace framework::testing {

class FakeKernel : public OptionsDialogKernel {
 public:
  void rememberVariant(int v) override { variant = v; }
  void setDialog(TDActOpt* d) override { dialog = d; }
  void setActiveSheet(int sheetPlusOne) override { activeSheet = sheetPlusOne; }
  std::vector<uint8_t>& selectionList() override { return selection; }
  std::vector<KernelStaff> staves() override { return staffList; }
  std::vector<std::string> staffGroupNames() override { return groups; }
  void adjustDefaults(int, int, options::OptionValues& values, options::SubOptionValues&,
                      std::vector<options::TData>& rowValues, int perRow, int rows) override {
    ++adjustCalls;
    adjustedShape = {perRow, rows};
    if (adjust) adjust(values, rowValues);
  }

  int variant = -1;
  TDActOpt* dialog = nullptr;
  int activeSheet = 0;
  std::vector<uint8_t> selection;
  std::vector<KernelStaff> staffList;
  std::vector<std::string> groups;
  int adjustCalls = 0;
  std::pair<int, int> adjustedShape{-1, -1};
  std::function<void(options::OptionValues&, std::vector<options::TData>&)> adjust;
};

class DialogTest : public ::testing::Test {
 protected:
  DialogTest() {
    context.settings = &settings;
    env.blocks = [this](int variant) -> const options::DescriptorBlock& {
      auto it = customBlocks.find(variant);
      return it != customBlocks.end() ? it->second : options::descriptorBlock(variant);
    };
  }

  // The stored state text of a variant's preset, if any.
  std::optional<std::string> stored(int variant, int preset = 1) {
    return settings.readText("Software\\OSTRALIN", options::optionStateValueName(variant, preset));
  }
  void store(int variant, int preset, const std::string& state) {
    settings.writeText("Software\\OSTRALIN", options::optionStateValueName(variant, preset), state);
  }
  // The names of every stored value, key by key.
  std::vector<std::string> storedNames() const {
    std::vector<std::string> names;
    for (const auto& [path, key] : settings.tree())
      for (const auto& [upperName, value] : key.values) names.push_back(value.name);
    return names;
  }

  // A dialog built the way RunDialog builds it (without overrides unless asked).
  std::unique_ptr<TDActOpt> build(int variant, int preset = 1, OptionsDialogKernel* kernel = nullptr,
                                  bool explicitValues = false) {
    auto dialog = std::make_unique<TDActOpt>(env, kernel);
    dialog->Build(variant, env.blocks(variant), preset, explicitValues);
    return dialog;
  }

  options::OptionValues defaults(int variant, int preset = 1) {
    const options::DescriptorBlock& block = env.blocks(variant);
    return options::readOptionValues(block, context.language, preset,
                                     options::defaultContent(block, context.language, preset), env.noteNameToMidi);
  }

  // What the dialog holds, read as OK would read it, without storing anything.
  options::OptionValues valuesOf(TDActOpt& dialog) {
    return options::readOptionValues(dialog.block(), dialog.language(), dialog.preset(), dialog.content(),
                                     env.noteNameToMidi);
  }

  template <class T>
  T& control(TDActOpt& dialog, int option) {
    auto* typed = dynamic_cast<T*>(dialog.optionControl(option));
    if (!typed) throw std::runtime_error("option " + std::to_string(option) + " has no control of that class");
    return *typed;
  }

  simhost::HeadlessForms backend;
  forms::Application app{backend};
  simhost::MemorySettingsStore settings;
  FormContext context{app};
  OptionsDialogEnvironment env{context};
  std::map<int, options::DescriptorBlock> customBlocks;
};

}  // namespace framework::testing
