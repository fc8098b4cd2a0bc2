// A command of the kernel run by the generic region engine over the whole large
// score, chosen with Shift so that no dialog shows: the dispatcher, the kernel's
// run flow (undo block, mass edit, progress per measure) and the engine calling a
// per-entry rule for every entry frame, all reaching the replacement host through
// host::FinaleHost and the host module, as the plug-in reaches Finale.
//
// The rule (registered for Join Rests, code 125, for this benchmark) nudges every
// entry of every frame: each filled frame changes, so the engine loads every frame
// once and saves every filled one. The score is loaded from its document file, as
// a command meets it.
//
// Counters:
//   fx_<Name>_per_frame        FX_ calls of each kind the run made, per entry frame
//                              the engine visits (measures x staves x 4 layers)
//   loads_per_frame            FX_LoadTGF calls per visited frame (minimum 1)
//   saves_per_changed_frame    FX_SaveTGF calls per frame the rule changed (minimum 1)
//   frees_per_loaded_frame     FX_FreeTGF calls per frame the host loaded
//   changed_frames, visited_frames
//   engine_ms, bare_pass_ms    (BM_RegionEngineOverBarePass) the fastest engine run
//                              and the fastest bare load-and-save pass of the frame
//                              round-trip benchmark inside one undo block (as the
//                              kernel runs), alternately in this process, in CPU
//                              time of this thread
//   engine_over_bare_pass      their ratio; target at most 1.5
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <ctime>
#include <limits>
#include <memory>
#include <string>

#include "bench/frame_pass.h"
#include "bench/large_score.h"
#include "framework/kernel/kernel_registration.h"
#include "framework/kernel/tdactopt_runner.h"
#include "framework/kernel/tmisc_kernel.h"
#include "framework/msgbox.h"
#include "host/catalogue/catalogue_state.h"
#include "host/catalogue/dispatcher.h"
#include "host/compat/record_access.h"
#include "host/fx/finale_host.h"
#include "host/records/layouts.h"
#include "simhost/fx/fx_exports.h"
#include "simhost/forms/headless_forms.h"
#include "simhost/system/settings_stores.h"
#include "simhost/fx/sim_host.h"

namespace {

namespace kernel = framework::kernel;
namespace ex = records::exentry;

constexpr int32_t kJoinRestsCode = 125;
constexpr int kJoinRestsVariant = 25;
constexpr int32_t kEngineLayers = 4;  // the engine visits every layer of every staff

constexpr const char* kFunctionNames[] = {
#define FX(ret, name, params, args) #name,
#include "host/fx/fx_functions.def"
#undef FX
};
static_assert(std::size(kFunctionNames) == size_t(fx::FunctionId::Count));

// What the rule saw and changed in one run.
struct RuleLog {
  int64_t loaded = 0;   // frames the engine handed to the rule (the host loaded them)
  int64_t changed = 0;  // frames the rule changed
};

// Nudges every entry by one EVPU, back and forth from run to run.
class NudgeEveryEntry : public kernel::EntryRule {
 public:
  explicit NudgeEveryEntry(RuleLog& log) : log_(log) {}
  bool apply(kernel::TMiscKernel&, const kernel::EntryFrameContext&, fx::Frame& frame) override {
    ++log_.loaded;
    if (frame.count == 0) return false;
    bench::touchEveryEntry(frame.entries, frame.count);
    ++log_.changed;
    return true;
  }

 private:
  RuleLog& log_;
};

// The plug-in state of an invocation: the whole score selected, no dialogs.
class BenchSession : public kernel::KernelSession {
 public:
  explicit BenchSession(simhost::SimHost& sim) : sim_(sim) {}
  void invokedWith(const kernel::RegionRecord& selected) {
    selection_ = selected;
    document_ = sim_.documentRegion();
    current_ = kernel::RegionChoice::selection;
  }
  int32_t language() const override { return 0; }
  int32_t versionYear() const override { return sim_.versionYear(); }
  uint32_t hostVersionNumber() const override { return sim_.versionNumber(); }
  platform::WindowHandle mainWindow() const override { return 1; }
  std::string hostWindowTitle() const override { return "Finale - [benchmark.musx]"; }
  std::string productVersionText() const override { return ""; }
  kernel::RegionRecord& selectionRegion() override { return selection_; }
  kernel::RegionRecord& documentRegion() override { return document_; }
  kernel::RegionChoice currentRegion() const override { return current_; }
  void setCurrentRegion(kernel::RegionChoice choice) override { current_ = choice; }
  bool massEditToolActive() override { return true; }
  bool keyboardHookInstalled() override { return true; }
  void showKeyboardHookMessage() override {}
  void reinstallKeyboardHooks() override {}
  bool rehookEveryInvocation() const override { return false; }
  bool stepCommandPending() const override { return false; }

 private:
  simhost::SimHost& sim_;
  kernel::RegionRecord selection_{};
  kernel::RegionRecord document_{};
  kernel::RegionChoice current_ = kernel::RegionChoice::none;
};

struct CountingSink : host::MessageSink {
  int shown = 0;
  void showMessage(std::string_view, std::string_view) override { ++shown; }
};
struct NoPoster : host::catalogue::HostCommandPoster {
  void postCommand(int32_t) override {}
};

kernel::RegionRecord wholeScore(const bench::ScoreShape& shape) {
  namespace r = records::region;
  kernel::RegionRecord bytes{};
  r::firstSlot.set(bytes.data(), 1);
  r::firstMeasure.set(bytes.data(), int16_t(1));
  r::startPosition.set(bytes.data(), 0);
  r::lastSlot.set(bytes.data(), int16_t(shape.staves));
  r::lastMeasure.set(bytes.data(), int16_t(shape.measures));
  r::endPosition.set(bytes.data(), r::kToMeasureEnd);
  return bytes;
}

using CallCounts = std::array<uint64_t, size_t(fx::FunctionId::Count)>;

// The score in a host activated for the plug-in, and the kernel wired to it as a
// plug-in build wires it. Built once, before anything is timed.
class Fixture {
 public:
  Fixture() : sim_(bench::loadLargeScore(shape_)) {
    sim_.document().frame({1, 1, 1});  // builds the frame index, as the foundation benchmark does
    sim_.activate();
    context_.settings = &settings_;
    bodies_.setEntryRule(kJoinRestsVariant, [this] { return std::make_unique<NudgeEveryEntry>(log_); });
    kernel::registerKernel(registry_, [this]() -> kernel::KernelEnvironment& { return environment_; });
    selection_ = wholeScore(shape_);
    sim_.select(selection_);
  }

  // Join Rests chosen with Shift over the whole score. False when the kernel failed.
  bool runCommand() {
    log_ = {};
    session_.invokedWith(selection_);
    return dispatcher_.dispatch({0, kJoinRestsCode, true, true, nullptr, true});
  }
  // The undo history the kernel's block leaves is dropped so that runs do not pile up.
  void dropUndoHistory() { sim_.forgetUndoHistory(); }

  // The bare pass inside one undo block, as the kernel runs its engine.
  bench::PassCount barePassInUndoBlock() {
    bench::PassCount count;
    if (!plugin_.StartFinaleEdit("Benchmark pass")) ++count.failures;
    const bench::PassCount pass = bench::loadAndSaveEveryFrame(plugin_, shape_, bench::Edit::TouchEveryEntry);
    if (!plugin_.EndFinaleEdit()) ++count.failures;
    count.failures += pass.failures;
    return count;
  }

  CallCounts calls() const {
    CallCounts counts{};
    for (size_t i = 0; i < counts.size(); ++i) counts[i] = sim_.callCount(fx::FunctionId(i));
    return counts;
  }
  // Dialogs and message boxes shown so far: a silent run shows none.
  size_t shownDialogs() const { return ui_.transcript().size() + size_t(sink_.shown); }
  int16_t storedOffset(int32_t measure) const {
    return ex::horizontalOffset.get(sim_.document().frame({1, measure, 1})->data());
  }
  size_t openFrames() const { return sim_.openFrames(); }
  const RuleLog& log() const { return log_; }
  int64_t visitedFrames() const { return int64_t(shape_.measures) * shape_.staves * kEngineLayers; }

 private:
  bench::ScoreShape shape_;
  simhost::SimHost sim_;
  simhost::HostModuleLoader loader_;
  host::FinaleHost plugin_{loader_};
  host::compat::RecordAccess records_{plugin_};
  simhost::HeadlessForms ui_;
  forms::Application app_{ui_};
  simhost::MemorySettingsStore settings_;
  framework::FormContext context_{app_};
  framework::Messages messages_{context_};
  framework::OptionsDialogEnvironment dialogEnvironment_{context_};
  kernel::TDActOptRunner dialogs_{dialogEnvironment_};
  BenchSession session_{sim_};
  kernel::CommandBodies bodies_;
  kernel::KernelEnvironment environment_{plugin_, records_, session_, messages_, dialogs_, bodies_};
  host::catalogue::CatalogueState catalogue_{0, {sim_.versionNumber(), sim_.versionYear()}};
  host::catalogue::CommandRegistry registry_;
  CountingSink sink_;
  NoPoster poster_;
  host::catalogue::Dispatcher dispatcher_{catalogue_, registry_, sink_, poster_};
  RuleLog log_;
  kernel::RegionRecord selection_{};
};

Fixture& fixture() {
  static Fixture instance;
  return instance;
}

double threadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Checks one run: no dialog, every frame freed, the changes in the document.
// Returns the error to report, or null.
const char* checkRun(Fixture& f, bool ok, int16_t offsetBefore, bool flipped) {
  if (!ok) return "the kernel failed the command";
  if (f.shownDialogs() != 0) return "the run showed a dialog or message; the silent path was not taken";
  if (f.openFrames() != 0) return "the engine left loaded frames behind";
  if (f.storedOffset(2) != int16_t(offsetBefore ^ (flipped ? 1 : 0)))
    return "the rule's changes did not reach the document";
  return nullptr;
}

void BM_RegionEngineWholeScore(benchmark::State& state) {
  Fixture& f = fixture();
  const CallCounts before = f.calls();
  const int16_t offsetBefore = f.storedOffset(2);
  int64_t runs = 0, loaded = 0, changed = 0;
  bool ok = true;
  for (auto _ : state) {
    ok = f.runCommand() && ok;
    ++runs;
    loaded += f.log().loaded;
    changed += f.log().changed;
    state.PauseTiming();
    f.dropUndoHistory();
    state.ResumeTiming();
  }
  if (const char* error = checkRun(f, ok, offsetBefore, runs % 2 == 1)) {
    state.SkipWithError(error);
    return;
  }
  const CallCounts after = f.calls();
  const double visited = double(f.visitedFrames() * runs);
  for (size_t i = 0; i < after.size(); ++i) {
    const uint64_t made = after[i] - before[i];
    if (made != 0) state.counters[std::string("fx_") + kFunctionNames[i] + "_per_frame"] = double(made) / visited;
  }
  auto callsOf = [&](fx::FunctionId id) { return double(after[size_t(id)] - before[size_t(id)]); };
  state.counters["visited_frames"] = double(f.visitedFrames());
  state.counters["changed_frames"] = double(changed) / double(runs);
  state.counters["loads_per_frame"] = callsOf(fx::FunctionId::LoadTGF) / visited;
  state.counters["saves_per_changed_frame"] = callsOf(fx::FunctionId::SaveTGF) / double(changed);
  state.counters["frees_per_loaded_frame"] = callsOf(fx::FunctionId::FreeTGF) / double(loaded);
  state.counters["frames_per_second"] = benchmark::Counter(visited, benchmark::Counter::kIsRate);
}

// The engine run and the foundation's bare load-and-save pass alternately, five
// times each; the fastest of each in CPU time of this thread gives the ratio.
void BM_RegionEngineOverBarePass(benchmark::State& state) {
  constexpr int kRepetitions = 5;
  constexpr double kNever = std::numeric_limits<double>::infinity();
  Fixture& f = fixture();
  const int16_t offsetBefore = f.storedOffset(2);
  double engine = kNever, bare = kNever;
  int runs = 0;
  bool ok = true;
  int64_t bareFailures = 0;
  for (auto _ : state) {
    for (int i = 0; i < kRepetitions; ++i) {
      double start = threadCpuSeconds();
      ok = f.runCommand() && ok;
      engine = std::min(engine, threadCpuSeconds() - start);
      ++runs;
      f.dropUndoHistory();
      start = threadCpuSeconds();
      bareFailures += f.barePassInUndoBlock().failures;
      bare = std::min(bare, threadCpuSeconds() - start);
      f.dropUndoHistory();
    }
  }
  // The bare pass flips measure 2 as well, once per repetition.
  if (const char* error = checkRun(f, ok, offsetBefore, false)) {
    state.SkipWithError(error);
    return;
  }
  if (bareFailures != 0) {
    state.SkipWithError("the host refused FX_ calls during the bare pass");
    return;
  }
  state.counters["engine_ms"] = engine * 1000.0;
  state.counters["bare_pass_ms"] = bare * 1000.0;
  state.counters["engine_over_bare_pass"] = engine / bare;
}

}  // namespace

BENCHMARK(BM_RegionEngineWholeScore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegionEngineOverBarePass)->Iterations(1)->Unit(benchmark::kMillisecond);
