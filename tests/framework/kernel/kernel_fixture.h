#pragma once
// A kernel on the replacement host: the SimHost reached through the host module's
// FX_ exports, the message routines on headless forms with a scripted user, the
// real dispatcher with the kernel registered (and the spacing family with the
// kernel), and small stand-ins for the plug-in state and the options dialog that
// record what the kernel asked of them.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "commands/spacing/spacing_registration.h"
#include "framework/kernel/kernel_registration.h"
#include "framework/kernel/tdactopt_runner.h"
#include "framework/kernel/tmisc_kernel.h"
#include "framework/msgbox.h"
#include "host/catalogue/catalogue_state.h"
#include "host/catalogue/dispatcher.h"
#include "host/compat/record_access.h"
#include "host/fx/finale_host.h"
#include "host/records/layouts.h"
#include "simhost/document/document_builder.h"
#include "simhost/fx/fx_exports.h"
#include "simhost/forms/headless_forms.h"
#include "simhost/system/settings_stores.h"
#include "simhost/fx/sim_host.h"
#include "tests/simhost/test_host.h"

namespace kernel_test {

namespace kernel = framework::kernel;
using kernel::RegionChoice;
using kernel::RegionRecord;

// A region record from its fields (simhost::testing::region, with its defaults).
template <class... Fields>
RegionRecord regionOf(Fields... fields) {
  return simhost::testing::region(fields...);
}

inline int16_t firstMeasureOf(const RegionRecord& region) { return records::region::firstMeasure.get(region.data()); }
inline int16_t lastMeasureOf(const RegionRecord& region) { return records::region::lastMeasure.get(region.data()); }

// The plug-in state of one invocation, as plain fields.
struct TestSession : kernel::KernelSession {
  explicit TestSession(simhost::SimHost& sim) : sim(sim) {}

  simhost::SimHost& sim;
  int32_t lang = 0;
  RegionRecord selection{};
  RegionRecord document{};
  RegionChoice current = RegionChoice::none;
  bool massEditTool = true;
  bool hookInstalled = true;
  bool rehookOption = false;
  bool stepPending = false;
  int hookMessages = 0;
  int rehooks = 0;

  // What FinaleExtensionInvoke copies before the dispatcher runs.
  void invokedWith(const RegionRecord* selected) {
    selection = selected ? *selected : RegionRecord{};
    current = selected ? RegionChoice::selection : RegionChoice::none;
    document = sim.documentRegion();
  }

  int32_t language() const override { return lang; }
  int32_t versionYear() const override { return sim.versionYear(); }
  uint32_t hostVersionNumber() const override { return sim.versionNumber(); }
  platform::WindowHandle mainWindow() const override { return 7; }
  std::string hostWindowTitle() const override { return "Finale - [sonatina.musx]"; }
  std::string productVersionText() const override { return " 2.51"; }
  RegionRecord& selectionRegion() override { return selection; }
  RegionRecord& documentRegion() override { return document; }
  RegionChoice currentRegion() const override { return current; }
  void setCurrentRegion(RegionChoice choice) override { current = choice; }
  bool massEditToolActive() override { return massEditTool; }
  bool keyboardHookInstalled() override { return hookInstalled; }
  void showKeyboardHookMessage() override { ++hookMessages; }
  void reinstallKeyboardHooks() override { ++rehooks; }
  bool rehookEveryInvocation() const override { return rehookOption; }
  bool stepCommandPending() const override { return stepPending; }
};

// The real options dialog on the headless forms, recording what the kernel asked
// for. A test may decide the outcome itself (a palette, which the dialog cannot
// open yet) and may play a body's user after the dialog (for commands whose
// options have no controls yet).
struct RecordingDialogs : kernel::OptionsDialogRunner {
  explicit RecordingDialogs(framework::FormContext& forms) : env(forms) {}

  framework::OptionsDialogEnvironment env;
  kernel::TDActOptRunner dialog{env};
  std::vector<kernel::DialogRequest> requests;
  std::optional<kernel::DialogOutcome> forced;
  std::function<void(kernel::TMiscKernel&)> user;
  std::shared_ptr<kernel::TMiscKernel> palette;  // the kernel a palette took over

  kernel::DialogOutcome runDialog(const kernel::DialogRequest& request, kernel::TMiscKernel& k) override {
    requests.push_back(request);
    const kernel::DialogOutcome outcome = forced ? *forced : dialog.runDialog(request, k);
    if (outcome != kernel::DialogOutcome::Cancelled && user) user(k);
    if (outcome == kernel::DialogOutcome::PaletteOpened) palette = k.shared_from_this();
    return outcome;
  }
};

struct RecordingSink : host::MessageSink {
  std::vector<std::string> shown;
  void showMessage(std::string_view text, std::string_view) override { shown.emplace_back(text); }
};

struct RecordingPoster : host::catalogue::HostCommandPoster {
  std::vector<int32_t> posted;
  void postCommand(int32_t commandId) override { posted.push_back(commandId); }
};

// A document of two staves (ids 1 and 2) and four 4/4 measures. Staff 1 holds four
// quarter notes per measure in layer 1. Every measure is spaced by its beat chart
// (positioning mode 2, width 224): four quarters at 20, 65, 110, 155, barline 200.
simhost::Document chartedScore(int measures = 4);

// The chart of a measure as the document holds it: header then elements, 12 bytes each.
std::vector<simhost::Bytes> chartOf(const simhost::Document& document, int32_t measure);
int16_t measureWidthOf(const simhost::Document& document, int32_t measure);

struct KernelOnHost : ::testing::Test {
  explicit KernelOnHost(simhost::Document document = chartedScore()) : plugin(std::move(document)) {
    context.settings = &settings;
    dialogs.env.versionYear = sim.versionYear();
    dialogs.env.hostVersionNumber = sim.versionNumber();
    kernel::registerKernel(registry, [this]() -> kernel::KernelEnvironment& { return environment; });
    // The beat-chart spacing commands, registered as the plug-in registers them.
    commands::spacing::registerSpacingCommands(bodies);
  }

  // Finale invokes a command: regions as Finale hands them, then the dispatcher.
  bool invoke(int32_t code, bool shift = false, const options::OptionValues* overrides = nullptr,
              bool mayShowDialog = true, bool run = true) {
    const RegionRecord selected = sim.selection();
    session.invokedWith(firstMeasureOf(selected) != 0 ? &selected : nullptr);
    return dispatcher.dispatch({0, code, shift, mayShowDialog, overrides, run});
  }

  // Texts of the message boxes shown so far.
  std::vector<std::string> shownTexts() const {
    std::vector<std::string> texts;
    for (const simhost::ShownDialog& dialog : ui.transcript())
      for (const std::string& text : dialog.texts) texts.push_back(text);
    return texts;
  }
  // How many times the options dialog was shown.
  int optionsDialogsShown() const {
    int shown = 0;
    for (const simhost::ShownDialog& dialog : ui.transcript()) shown += dialog.form == "DActOpt" ? 1 : 0;
    return shown;
  }
  // Finale's version for the host, the catalogue and the options dialog.
  void setHostVersion(uint32_t number) {
    sim.setVersionNumber(number);
    catalogue.setHostVersion({number, sim.versionYear()});
    dialogs.env.versionYear = sim.versionYear();
    dialogs.env.hostVersionNumber = number;
  }
  bool showed(std::string_view piece) const {
    for (const std::string& text : shownTexts())
      if (text.find(piece) != std::string::npos) return true;
    return false;
  }

  simhost::testing::PluginOnHost plugin;  // the host, active, and the plug-in's access to it
  simhost::SimHost& sim = plugin.host;
  host::FinaleHost& fx = plugin.fx;
  host::compat::RecordAccess records{fx};
  simhost::HeadlessForms ui;
  forms::Application app{ui};
  simhost::MemorySettingsStore settings;
  framework::FormContext context{app};
  framework::Messages messages{context};
  TestSession session{sim};
  RecordingDialogs dialogs{context};
  kernel::CommandBodies bodies;
  kernel::KernelEnvironment environment{fx, records, session, messages, dialogs, bodies};
  host::catalogue::CatalogueState catalogue{0, {sim.versionNumber(), sim.versionYear()}};
  host::catalogue::CommandRegistry registry;
  RecordingSink sink;
  RecordingPoster poster;
  host::catalogue::Dispatcher dispatcher{catalogue, registry, sink, poster};
};

}  // namespace kernel_test
