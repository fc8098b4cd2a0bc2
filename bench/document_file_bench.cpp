// Loading and saving the large score as a document file, against CPython's json
// module on the same file. Each side runs as a child process of its own, so that
// its time and peak memory are its own (wait4's resource usage):
//   noctavo   this program's --round-trip job: loadDocument and saveDocument, what
//             noctavo does with a document
//   python3   -c 'import json; json.dump(json.load(open(A)), open(B, "w"))'
//
// Counters:
//   file_MiB                        the size of the file
//   noctavo_cpu_s, noctavo_wall_s   the fastest of three load-and-save runs
//   noctavo_peak_MiB                the largest peak resident size of those runs
//   python_cpu_s, python_wall_s, python_peak_MiB   one run of the same with python3
//   python_over_noctavo             python3's CPU time / noctavo's; target at least 10
//   peak_over_file                  noctavo's peak resident size / file size; target at most 2
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "bench/large_score.h"

extern char** environ;

namespace {

constexpr double kMiB = 1024.0 * 1024.0;

struct ChildRun {
  bool ok = false;
  double cpuSeconds = 0;
  double wallSeconds = 0;
  double peakMiB = 0;
};

ChildRun runChild(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  ChildRun run;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return run;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return run;
  run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  run.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
  run.peakMiB = double(usage.ru_maxrss) * 1024.0 / kMiB;  // Linux reports KiB
  return run;
}

bool sameBytes(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::ifstream x(a, std::ios::binary), y(b, std::ios::binary);
  std::vector<char> bx(1 << 20), by(1 << 20);
  while (x && y) {
    x.read(bx.data(), std::streamsize(bx.size()));
    y.read(by.data(), std::streamsize(by.size()));
    if (x.gcount() != y.gcount() || !std::equal(bx.begin(), bx.begin() + x.gcount(), by.begin())) return false;
  }
  return x.eof() && y.eof();
}

void BM_FileLoadSaveOverPython(benchmark::State& state) {
  const bench::ScoreShape shape;
  const std::filesystem::path input = std::filesystem::absolute(bench::largeScoreFile(shape));
  const std::filesystem::path output = input.parent_path() / "round-trip-output.json";
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const double fileMiB = double(std::filesystem::file_size(input)) / kMiB;

  ChildRun noctavo{true, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(), 0};
  ChildRun python;
  bool identical = true;
  for (auto _ : state) {
    for (int i = 0; i < 3; ++i) {
      const ChildRun run = runChild({self, "--round-trip", input.string(), output.string()});
      noctavo.ok = noctavo.ok && run.ok;
      noctavo.cpuSeconds = std::min(noctavo.cpuSeconds, run.cpuSeconds);
      noctavo.wallSeconds = std::min(noctavo.wallSeconds, run.wallSeconds);
      noctavo.peakMiB = std::max(noctavo.peakMiB, run.peakMiB);
      if (i == 0) identical = run.ok && sameBytes(input, output);
    }
    python = runChild({"python3", "-c",
                       "import json, sys; json.dump(json.load(open(sys.argv[1])), open(sys.argv[2], 'w'))",
                       input.string(), output.string()});
  }
  std::filesystem::remove(output);
  if (!noctavo.ok) return state.SkipWithError("the load-and-save child failed");
  if (!identical) return state.SkipWithError("the saved file differs from the loaded one");
  if (!python.ok) return state.SkipWithError("python3 failed on the file");
  state.counters["file_MiB"] = fileMiB;
  state.counters["noctavo_cpu_s"] = noctavo.cpuSeconds;
  state.counters["noctavo_wall_s"] = noctavo.wallSeconds;
  state.counters["noctavo_peak_MiB"] = noctavo.peakMiB;
  state.counters["python_cpu_s"] = python.cpuSeconds;
  state.counters["python_wall_s"] = python.wallSeconds;
  state.counters["python_peak_MiB"] = python.peakMiB;
  state.counters["python_over_noctavo"] = python.cpuSeconds / noctavo.cpuSeconds;
  state.counters["peak_over_file"] = noctavo.peakMiB / fileMiB;
}

}  // namespace

BENCHMARK(BM_FileLoadSaveOverPython)->Iterations(1)->Unit(benchmark::kMillisecond);
