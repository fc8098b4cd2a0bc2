/*
 * Validates a command code and refuses codes the host year makes pointless or unsupported. It then
 * maps the code to the one that runs, guards it with a busy counter, and sends the request to a
 * registered form handler or kernel runner. Kernel runs may also post the host's beat-chart redraw
 * commands.
 */
#include "host/catalogue/dispatcher.h"

#include <string>

#include "host/catalogue/catalogue.h"
#include "host/catalogue/dispatch_messages.h"

namespace host::catalogue {
namespace {

constexpr int32_t kBeforeDeletingMeasures = 151;
constexpr int32_t kAfterInsertingMeasures = 152;
constexpr int32_t kSaveAudioFiles = 10;
// Codes 151 and 152 are refused when the host year is above this, so 2000 still runs them and 2001
// does not.
constexpr int32_t kMeasureHelpersLastYear = 2000;
// Code 10 needs a host year of at least this value, so 2005 is refused.
constexpr int32_t kAudioFirstYear = 2006;

constexpr int32_t kRedrawBeatCharts = 76037;
constexpr int32_t kRedrawBeatChartsAgain = 76038;
constexpr int32_t kBeatChartRefreshLastYear = 2000;

// Releases a command's busy counter however the command ends, exceptions included,
// so that one failed run cannot block the command for the rest of the session.
class BusyScope {
 public:
  BusyScope(CatalogueState& state, int32_t code) : state_(state), code_(code) {}
  ~BusyScope() { state_.finish(code_); }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  CatalogueState& state_;
  int32_t code_;
};

}  // namespace

std::vector<int32_t> beatChartRefreshCommands(int32_t versionYear) {
  if (versionYear > kBeatChartRefreshLastYear) return {};
  // Year 1997 posts the first redraw command twice; years 1998 to 2000 post it once, followed by
  // kRedrawBeatChartsAgain.
  if (versionYear == 1997) return {kRedrawBeatCharts, kRedrawBeatCharts};
  return {kRedrawBeatCharts, kRedrawBeatChartsAgain};
}

bool Dispatcher::dispatch(const DispatchCall& call) {
  const int32_t code = call.code;
  const int32_t year = state_.hostVersion().year;
  // Covers 0, negatives, codes of 300 or more, and variants 90 to 99 such as 195.
  if (!isFormCode(code) && !isKernelCode(code)) {
    const Bilingual& m = messages::kUnknownCommand;
    // The message is the language's text, then the number, then a full stop: code 300 gives "There
    // is no command with the code 300.".
    messages_.showMessage(std::string(m.view(state_.language())) + std::to_string(code) + ".", messages::kTitle);
    return false;
  }
  // These refusals come before tryStart, so a refused command never touches a busy counter.
  if ((code == kBeforeDeletingMeasures || code == kAfterInsertingMeasures) && year > kMeasureHelpersLastYear) {
    show(messages::kMeasureHelpersNotNeeded);
    return false;
  }
  if (code == kSaveAudioFiles && year < kAudioFirstYear) {
    show(messages::kAudioNeedsFinale2006);
    return false;
  }

  // 205 and 113 are one command on newer hosts, so they share one busy counter.
  const int32_t runCode = codeToRun(code, state_.hostVersion().number);
  // A running command is refused silently, and this includes a nested dispatch of the same code.
  if (!state_.tryStart(runCode)) return false;
  // Created only after tryStart succeeds, so finish always pairs with a started run.
  BusyScope busy(state_, runCode);

  // Family and variant stay 0 for forms.
  CommandRequest request{call.hostValue, runCode, 0, 0, call.shift, call.mayShowDialog, call.overrides, call.run};
  int32_t result;
  if (isFormCode(runCode)) {
    result = runForm(request);
  } else {
    request.family = familyOf(runCode);
    // For example, 206 gives family 2 and variant 6.
    request.variant = variantOf(runCode);
    result = runKernel(request);
  }
  // A kernel's -1 reaches here as 0 from runKernel, so it counts as no success.
  return result == 1;
}

int32_t Dispatcher::runForm(const CommandRequest& request) {
  const FormHandler* handler = registry_.formHandler(request.code);
  if (!handler) {
    show(messages::kNotAvailable);
    return 0;
  }
  return (*handler)(request);
}

int32_t Dispatcher::runKernel(const CommandRequest& request) {
  const KernelRunner* runner = registry_.kernelRunner(request.variant);
  if (!runner) {
    show(messages::kNotAvailable);
    return 0;
  }
  const KernelOutcome outcome = (*runner)(request);
  // Returning before the refresh means a command handed to a palette posts no redraw.
  if (outcome.runResult == kKernelHandedToPalette) return 0;
  // The refresh only redraws what the command did: the command's result stands.
  if (outcome.beatChartRefresh)
    for (int32_t command : beatChartRefreshCommands(state_.hostVersion().year)) hostCommands_.postCommand(command);
  return outcome.runResult;
}

void Dispatcher::show(const Bilingual& message) { messages_.showMessage(message.view(state_.language()), messages::kTitle); }

}  // namespace host::catalogue
