// The beam breaker over the whole large score against the bare load-and-save pass
// of the frame round-trip benchmark (every entry nudged, every frame saved, as the
// region engine benchmark uses it): the breaker loads each shown layer's frame,
// reads its entries (and the detail records their flags name), runs the engine,
// and saves only frames it changed. Primary beams are broken on every beat, so
// the first run changes every filled frame and later runs change none.
//
// Counters:
//   breaker_ms, bare_pass_ms   the fastest of five runs each, alternately, in CPU
//                              time of this thread, each inside one undo block
//   breaker_over_bare_pass     their ratio; target at most 2
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <limits>

#include "bench/frame_pass.h"
#include "bench/large_score.h"
#include "commands/beams/beam_run.h"
#include "host/compat/record_access.h"
#include "host/fx/finale_host.h"
#include "host/records/layouts.h"
#include "simhost/fx/fx_exports.h"
#include "simhost/fx/sim_host.h"

namespace {

double threadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

commands::beams::Region wholeScore(const bench::ScoreShape& shape) {
  namespace r = records::region;
  commands::beams::Region bytes{};
  r::firstSlot.set(bytes.data(), 1);
  r::firstMeasure.set(bytes.data(), int16_t(1));
  r::lastSlot.set(bytes.data(), int16_t(shape.staves));
  r::lastMeasure.set(bytes.data(), int16_t(shape.measures));
  r::endPosition.set(bytes.data(), r::kToMeasureEnd);
  return bytes;
}

void BM_BeamBreakerOverBarePass(benchmark::State& state) {
  constexpr int kRepetitions = 5;
  constexpr double kNever = std::numeric_limits<double>::infinity();
  const bench::ScoreShape shape;
  simhost::SimHost sim(bench::loadLargeScore(shape));
  sim.activate();
  simhost::HostModuleLoader loader;
  host::FinaleHost plugin(loader);
  host::compat::RecordAccess records(plugin);
  beams::BeamBreakerSettings settings;
  settings.breakPrimary = true;
  settings.onlyWhenShorter = false;
  settings.orStrangeRests = false;
  const commands::beams::Region region = wholeScore(shape);

  double breaker = kNever, bare = kNever;
  int64_t failures = 0;
  for (auto _ : state) {
    for (int i = 0; i < kRepetitions; ++i) {
      double start = threadCpuSeconds();
      plugin.StartFinaleEdit("Beam breaker");
      const commands::beams::BeamRunResult result =
          commands::beams::runBeamBreaker({plugin, records, sim.versionYear()}, region, settings);
      plugin.EndFinaleEdit();
      breaker = std::min(breaker, threadCpuSeconds() - start);
      if (result.cancelled || result.hostRefused || result.measuresDone != shape.measures) ++failures;
      sim.forgetUndoHistory();
      start = threadCpuSeconds();
      plugin.StartFinaleEdit("Benchmark pass");
      failures += bench::loadAndSaveEveryFrame(plugin, shape, bench::Edit::TouchEveryEntry).failures;
      plugin.EndFinaleEdit();
      bare = std::min(bare, threadCpuSeconds() - start);
      sim.forgetUndoHistory();
    }
  }
  if (failures != 0 || sim.openFrames() != 0) {
    state.SkipWithError("the run or the bare pass failed, or frames were left loaded");
    return;
  }
  const simhost::Bytes* frame = sim.document().frame({1, 1, 1});
  if (!frame || !(records::exentry::flags.get(frame->data()) & records::exentry::kBeamStart)) {
    state.SkipWithError("the beam breaker's changes did not reach the document");
    return;
  }
  state.counters["breaker_ms"] = breaker * 1000.0;
  state.counters["bare_pass_ms"] = bare * 1000.0;
  state.counters["breaker_over_bare_pass"] = breaker / bare;
}

}  // namespace

BENCHMARK(BM_BeamBreakerOverBarePass)->Iterations(1)->Unit(benchmark::kMillisecond);
