// What a plug-in pays to load and save entry frames through the host: every frame
// of a large score goes through FX_LoadTGF, an edit in place, FX_SaveTGF and
// FX_FreeTGF, called exactly as a command calls them (host::FinaleHost looking the
// functions up in the host module). A plain copy of the same bytes out of memory
// and back is the floor that cost is measured against, and the memory the host
// needs for the score is compared with the score's raw record bytes.
//
// Counters:
//   frames_per_second, bytes_per_second  frames and entry bytes per second; each
//                                        byte is loaded and saved once per pass
//   fx_calls_per_frame                   FX_ calls the host counted, per frame
//   host_MiB, raw_MiB, host_per_raw      heap the host holds for the score, the
//                                        score's raw record bytes, and their ratio
//   peak_rss_MiB                         the process's peak resident size so far
//   *_over_copy                          (BM_LoadSaveOverPlainCopy) the fastest of
//                                        several load-and-save passes over the
//                                        fastest plain copy, in CPU time of this
//                                        process; copy_ms and load_save_ms are
//                                        those fastest passes
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <limits>
#include <memory>
#include <vector>

#include "bench/frame_pass.h"
#include "bench/large_score.h"
#include "host/fx/finale_host.h"
#include "host/records/layouts.h"
#include "simhost/fx/fx_exports.h"
#include "simhost/fx/sim_host.h"

namespace {

namespace ex = records::exentry;
using simhost::Bytes;

constexpr double kMiB = 1024.0 * 1024.0;

// Bytes the allocator has handed out and not yet got back.
size_t heapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

double peakRssMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) * 1024.0 / kMiB;  // Linux reports KiB
}

// CPU time this thread has used (kernel time for its page faults included). On a
// shared machine the wall clock also counts the time other processes ran.
double threadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

using bench::Edit;
using bench::PassCount;
using bench::touchEveryEntry;

// The score in a host activated for the plug-in, and the same frames as plain
// byte blocks for the baseline. Built once, before the first benchmark times anything.
class Fixture {
 public:
  Fixture() {
    const size_t heapBefore = heapInUse();
    simhost::Document loaded = bench::loadLargeScore(shape_);
    host_ = std::make_unique<simhost::SimHost>(std::move(loaded));
    host_->document().frame({1, 1, 1});  // builds the frame index, which the host keeps
    hostBytes_ = heapInUse() - heapBefore;
    rawBytes_ = bench::rawRecordBytes(host_->document());
    host_->activate();

    // The baseline's frames, one after the other in one buffer, in the order the
    // pass below visits them: the best layout there is, whatever the heap did.
    plain_.reserve(rawBytes_);
    for (int32_t measure = 1; measure <= shape_.measures; ++measure)
      for (int32_t staff = 1; staff <= shape_.staves; ++staff)
        for (int32_t layer = 1; layer <= shape_.layers; ++layer) {
          const Bytes& frame = *host_->document().frame({staff, measure, layer});
          plainSizes_.push_back(frame.size());
          plain_.insert(plain_.end(), frame.begin(), frame.end());
        }

    // The first pass over the frames where the loader put them, before any undo
    // block gives frames new blocks; the fastest of three copies is its floor.
    firstCopy_ = std::numeric_limits<double>::infinity();
    for (int i = 0; i < 3; ++i) {
      const double start = threadCpuSeconds();
      copyEveryFrameOutAndBack();
      firstCopy_ = std::min(firstCopy_, threadCpuSeconds() - start);
    }
    const double start = threadCpuSeconds();
    firstPassFailures_ = loadAndSaveEveryFrame(Edit::TouchEveryEntry).failures;
    firstPass_ = threadCpuSeconds() - start;
  }

  double firstCopy() const { return firstCopy_; }
  double firstPass() const { return firstPass_; }
  int64_t firstPassFailures() const { return firstPassFailures_; }

  // Every frame loaded, edited, saved and freed, measure by measure and staff by staff.
  PassCount loadAndSaveEveryFrame(Edit edit) { return bench::loadAndSaveEveryFrame(plugin_, shape_, edit); }

  // The same pass inside one undo block, as a command runs it; the history it
  // leaves is dropped afterwards so that passes do not pile up.
  PassCount loadAndSaveInUndoBlock() {
    PassCount count;
    if (!plugin_.StartFinaleEdit("Benchmark pass")) ++count.failures;
    const PassCount pass = loadAndSaveEveryFrame(Edit::TouchEveryEntry);
    if (!plugin_.EndFinaleEdit()) ++count.failures;
    count.frames = pass.frames;
    count.bytes = pass.bytes;
    count.failures += pass.failures;
    return count;
  }
  void dropUndoHistory() { host_->forgetUndoHistory(); }

  // The floor: each frame's bytes copied out into a working buffer, edited, and
  // copied back over the stored block.
  PassCount copyEveryFrameOutAndBack() {
    PassCount count;
    uint8_t* stored = plain_.data();
    for (const size_t size : plainSizes_) {
      work_.assign(stored, stored + size);
      touchEveryEntry(work_.data(), int32_t(work_.size() / ex::kSize));
      std::memcpy(stored, work_.data(), work_.size());
      stored += size;
      count.bytes += int64_t(work_.size());
      ++count.frames;
    }
    benchmark::ClobberMemory();
    return count;
  }

  // The stored horizontal offset of the first entry of staff 1, measure 1, layer 1:
  // tells whether the passes' saves reached the document.
  int16_t firstStoredOffset() const { return ex::horizontalOffset.get(host_->document().frame({1, 1, 1})->data()); }

  uint64_t hostCalls() const { return host_->totalCalls(); }
  size_t hostBytes() const { return hostBytes_; }
  size_t rawBytes() const { return rawBytes_; }

 private:
  bench::ScoreShape shape_;
  std::unique_ptr<simhost::SimHost> host_;
  simhost::HostModuleLoader loader_;
  host::FinaleHost plugin_{loader_};
  Bytes plain_;
  std::vector<size_t> plainSizes_;
  Bytes work_;
  size_t hostBytes_ = 0;
  size_t rawBytes_ = 0;
  double firstCopy_ = 0;
  double firstPass_ = 0;
  int64_t firstPassFailures_ = 0;
};

Fixture& fixture() {
  static Fixture instance;
  return instance;
}

void setMemoryCounters(benchmark::State& state, const Fixture& f) {
  state.counters["host_MiB"] = double(f.hostBytes()) / kMiB;
  state.counters["raw_MiB"] = double(f.rawBytes()) / kMiB;
  state.counters["host_per_raw"] = double(f.hostBytes()) / double(f.rawBytes());
  state.counters["peak_rss_MiB"] = peakRssMiB();
}

void setPassCounters(benchmark::State& state, const PassCount& total) {
  state.counters["frames_per_second"] = benchmark::Counter(double(total.frames), benchmark::Counter::kIsRate);
  state.SetBytesProcessed(total.bytes);
}

bool reportFailures(benchmark::State& state, const PassCount& total) {
  if (total.failures == 0) return false;
  state.SkipWithError("the host refused FX_ calls during the pass; the timing does not measure round trips");
  return true;
}

void add(PassCount& total, const PassCount& pass) {
  total.frames += pass.frames;
  total.bytes += pass.bytes;
  total.failures += pass.failures;
}

// The first changed pass over the loaded score against the plain copy, both timed
// once when the score was loaded.
void BM_FirstPassOverPlainCopy(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
  }
  if (f.firstPassFailures() != 0) {
    state.SkipWithError("the host refused FX_ calls during the first pass");
    return;
  }
  state.counters["copy_ms"] = f.firstCopy() * 1000.0;
  state.counters["first_pass_ms"] = f.firstPass() * 1000.0;
  state.counters["first_pass_over_copy"] = f.firstPass() / f.firstCopy();
  setMemoryCounters(state, f);
}

void BM_PlainCopyOutAndBack(benchmark::State& state) {
  Fixture& f = fixture();
  PassCount total;
  for (auto _ : state) add(total, f.copyEveryFrameOutAndBack());
  setPassCounters(state, total);
  setMemoryCounters(state, f);
}

enum class Variant { Changed, Unchanged, ChangedInUndoBlock };

void BM_LoadSaveEveryFrame(benchmark::State& state, Variant variant) {
  Fixture& f = fixture();
  const int16_t offsetBefore = f.firstStoredOffset();
  const uint64_t callsBefore = f.hostCalls();
  PassCount total;
  for (auto _ : state) {
    switch (variant) {
      case Variant::Changed: add(total, f.loadAndSaveEveryFrame(Edit::TouchEveryEntry)); break;
      case Variant::Unchanged: add(total, f.loadAndSaveEveryFrame(Edit::Nothing)); break;
      case Variant::ChangedInUndoBlock:
        add(total, f.loadAndSaveInUndoBlock());
        state.PauseTiming();
        f.dropUndoHistory();
        state.ResumeTiming();
        break;
    }
  }
  if (reportFailures(state, total)) return;
  // Each touching pass flips the offset once; a pass that saved nothing leaves it.
  const bool touched = variant != Variant::Unchanged;
  const int16_t expected = int16_t(offsetBefore ^ (touched ? int16_t(state.iterations() & 1) : 0));
  if (f.firstStoredOffset() != expected) {
    state.SkipWithError("the saves did not leave the edited bytes in the document");
    return;
  }
  setPassCounters(state, total);
  state.counters["fx_calls_per_frame"] = double(f.hostCalls() - callsBefore) / double(total.frames);
  setMemoryCounters(state, f);
}

// Times the plain copy and each load-and-save pass alternately in this process,
// keeps the fastest of each, and reports their ratios. Alternating keeps a change
// of machine load from favouring one side.
void BM_LoadSaveOverPlainCopy(benchmark::State& state) {
  constexpr int kRepetitions = 5;
  Fixture& f = fixture();
  PassCount total;
  auto timed = [&total](auto&& pass) {
    const double start = threadCpuSeconds();
    const PassCount count = pass();
    const double seconds = threadCpuSeconds() - start;
    total.failures += count.failures;
    return seconds;
  };
  constexpr double kNever = std::numeric_limits<double>::infinity();
  double copy = kNever, changed = kNever, unchanged = kNever, inUndoBlock = kNever;
  for (auto _ : state) {
    for (int i = 0; i < kRepetitions; ++i) {
      copy = std::min(copy, timed([&] { return f.copyEveryFrameOutAndBack(); }));
      changed = std::min(changed, timed([&] { return f.loadAndSaveEveryFrame(Edit::TouchEveryEntry); }));
      unchanged = std::min(unchanged, timed([&] { return f.loadAndSaveEveryFrame(Edit::Nothing); }));
      inUndoBlock = std::min(inUndoBlock, timed([&] { return f.loadAndSaveInUndoBlock(); }));
      f.dropUndoHistory();
    }
  }
  if (reportFailures(state, total)) return;
  state.counters["copy_ms"] = copy * 1000.0;
  state.counters["load_save_ms"] = changed * 1000.0;
  state.counters["changed_over_copy"] = changed / copy;
  state.counters["unchanged_over_copy"] = unchanged / copy;
  state.counters["undo_block_over_copy"] = inUndoBlock / copy;
  setMemoryCounters(state, f);
}

}  // namespace

BENCHMARK(BM_FirstPassOverPlainCopy)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainCopyOutAndBack)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadSaveEveryFrame, changed, Variant::Changed)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadSaveEveryFrame, unchanged, Variant::Unchanged)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadSaveEveryFrame, changed_in_undo_block, Variant::ChangedInUndoBlock)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadSaveOverPlainCopy)->Iterations(1)->Unit(benchmark::kMillisecond);


