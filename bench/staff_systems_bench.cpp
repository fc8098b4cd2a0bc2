// The staff-system tools over the large score laid out in 250 staff systems of
// four measures (two systems a page), each optimized with every staff:
//
//   BM_ErrorSearchOverBarePass  the staff list manager's search for optimization
//                               errors from system 1 to the last (every staff of
//                               every system counted for notes, every row built)
//                               against a bare pass that loads and frees every
//                               frame of layers 1 to 4; target at most 1.5
//   BM_GridFillOverBarePass     the measure grid filled for every staff and
//                               measure (all four layers loaded, filled, freed)
//                               against the same bare pass; target at most 2
//
// Counters: search_ms, grid_ms, bare_pass_ms (the fastest of three runs each, in
// CPU time of this thread), the ratios, systems, frames (measures x staves x 4).
#include <benchmark/benchmark.h>

#include <ctime>
#include <limits>

#include "bench/large_score.h"
#include "framework/form_context.h"
#include "host/compat/record_access.h"
#include "host/fx/finale_host.h"
#include "host/records/layouts.h"
#include "platform/forms/application.h"
#include "simhost/forms/headless_forms.h"
#include "simhost/fx/fx_exports.h"
#include "simhost/fx/sim_host.h"
#include "staffsys/manager/staff_list_manager.h"
#include "staffsys/model/measure_grid.h"

namespace {

constexpr int32_t kMeasuresPerSystem = 4;
constexpr int32_t kStaffDistance = -240;
constexpr int32_t kLayers = 4;
constexpr int kRepetitions = 3;

// The large score with its systems, pages and the staff list of every system.
simhost::Document laidOut(const bench::ScoreShape& shape) {
  simhost::Document document = bench::loadLargeScore(shape);
  namespace sys = records::staff_system;
  namespace usage = records::staff_usage;
  namespace pg = records::page;
  const int32_t systems = shape.measures / kMeasuresPerSystem;
  for (int32_t s = 1; s <= systems; ++s) {
    simhost::Bytes system(sys::kSize, 0);
    sys::firstMeasure.set(system.data(), int16_t((s - 1) * kMeasuresPerSystem + 1));
    sys::endMeasure.set(system.data(), int16_t(s * kMeasuresPerSystem + 1));
    sys::top.set(system.data(), s % 2 == 1 ? -300 : -1650);
    sys::flags.set(system.data(), sys::kOptimized);
    document.setRecord({sys::kTag, s, 0, 0}, std::move(system));
    for (int32_t staff = 1; staff <= shape.staves; ++staff) {
      simhost::Bytes rec(usage::kSize, 0);
      usage::staff.set(rec.data(), int16_t(staff));
      usage::position.set(rec.data(), kStaffDistance * (staff - 1));
      document.setRecord({usage::kTag, s, staff - 1, 0}, std::move(rec));
    }
  }
  for (int32_t p = 1; p <= systems / 2; ++p) {
    simhost::Bytes page(pg::kSize, 0);
    pg::firstSystem.set(page.data(), int16_t(2 * p - 1));
    pg::height.set(page.data(), 3000);
    document.setRecord({pg::kTag, p, 0, 0}, std::move(page));
  }
  return document;
}

double threadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

class Fixture {
 public:
  Fixture() : sim_(laidOut(shape_)) {
    sim_.document().frame({1, 1, 1});  // builds the frame index before anything is timed
    sim_.activate();
  }

  // Loads and frees every frame of layers 1..4; false when the host refused a load.
  bool barePass() {
    bool ok = true;
    for (int32_t measure = 1; measure <= shape_.measures; ++measure)
      for (int32_t staff = 1; staff <= shape_.staves; ++staff)
        for (int32_t layer = 1; layer <= kLayers; ++layer) {
          fx::Frame frame;
          if (!fx_.LoadTGF(staff, measure, layer, &frame)) {
            ok = layer > shape_.layers && ok;
            continue;
          }
          fx_.FreeTGF(&frame);
        }
    return ok;
  }

  // The error search from system 1; the system it stopped at.
  int32_t errorSearch() {
    staffsys::managerState() = {};
    staffsys::ManagerServices services{staffsys::StaffHost{fx_, records_, 0, sim_.versionYear(), true}, nullptr, {}};
    staffsys::TStaffListManager manager(context_, std::move(services), 1);
    manager.FormShow();
    manager.FindErrorBtnClick();
    return staffsys::managerState().currentSystem;
  }

  // The grid of every staff and measure; how many grids lined up.
  int64_t gridFills() {
    int64_t filled = 0;
    staffsys::TNInfo grid;
    for (int32_t measure = 1; measure <= shape_.measures; ++measure) {
      const int32_t duration = fx_.GetMeasureDuration(measure);
      for (int32_t staff = 1; staff <= shape_.staves; ++staff) {
        staffsys::TNFrames frames;
        staffsys::TNInfo::loadFrames(fx_, measure, staff, "", frames);
        filled += grid.fill(frames, 0, duration, "", {}) ? 1 : 0;
        staffsys::TNInfo::freeFrames(fx_, frames);
      }
    }
    return filled;
  }

  size_t openFrames() const { return sim_.openFrames(); }
  const bench::ScoreShape& shape() const { return shape_; }

 private:
  bench::ScoreShape shape_;
  simhost::SimHost sim_;
  simhost::HostModuleLoader loader_;
  host::FinaleHost fx_{loader_};
  host::compat::RecordAccess records_{fx_};
  simhost::HeadlessForms ui_;
  forms::Application app_{ui_};
  framework::FormContext context_{app_};
};

Fixture& fixture() {
  static Fixture instance;
  return instance;
}

template <class Run>
double fastest(Run run) {
  double best = std::numeric_limits<double>::infinity();
  for (int i = 0; i < kRepetitions; ++i) {
    const double start = threadCpuSeconds();
    run();
    best = std::min(best, threadCpuSeconds() - start);
  }
  return best;
}

void BM_ErrorSearchOverBarePass(benchmark::State& state) {
  Fixture& f = fixture();
  const int32_t systems = f.shape().measures / kMeasuresPerSystem;
  double search = 0, bare = 0;
  int32_t stoppedAt = 0;
  bool bareOk = true;
  for (auto _ : state) {
    search = fastest([&] { stoppedAt = f.errorSearch(); });
    bare = fastest([&] { bareOk = f.barePass() && bareOk; });
  }
  if (!bareOk) return state.SkipWithError("the host refused a frame of the filled layers");
  if (f.openFrames() != 0) return state.SkipWithError("frames were left loaded");
  // No system hides a staff: the search runs past the last system.
  if (stoppedAt != systems + 1) return state.SkipWithError("the search did not walk every system");
  state.counters["systems"] = systems;
  state.counters["frames"] = double(f.shape().measures) * f.shape().staves * kLayers;
  state.counters["search_ms"] = search * 1000.0;
  state.counters["bare_pass_ms"] = bare * 1000.0;
  state.counters["search_over_bare_pass"] = search / bare;
}

void BM_GridFillOverBarePass(benchmark::State& state) {
  Fixture& f = fixture();
  double grid = 0, bare = 0;
  int64_t filled = 0;
  for (auto _ : state) {
    grid = fastest([&] { filled = f.gridFills(); });
    bare = fastest([&] { f.barePass(); });
  }
  if (f.openFrames() != 0) return state.SkipWithError("frames were left loaded");
  if (filled != int64_t(f.shape().measures) * f.shape().staves)
    return state.SkipWithError("a grid of the large score did not line up");
  state.counters["grids"] = double(filled);
  state.counters["grid_ms"] = grid * 1000.0;
  state.counters["bare_pass_ms"] = bare * 1000.0;
  state.counters["grid_over_bare_pass"] = grid / bare;
}

}  // namespace

BENCHMARK(BM_ErrorSearchOverBarePass)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridFillOverBarePass)->Iterations(1)->Unit(benchmark::kMillisecond);
