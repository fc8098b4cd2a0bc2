// The benchmark program. Besides the benchmarks it has two jobs of its own:
//   noctavo_bench --generate FILE [MEASURES STAVES]   writes the large score as a document file
//   noctavo_bench --round-trip IN OUT                 loads a document file and saves it again,
//                                                     as noctavo does; the file benchmark runs
//                                                     it as a child process to measure its
//                                                     time and peak memory alone
#include <benchmark/benchmark.h>

#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "bench/large_score.h"
#include "simhost/files/document_file.h"

int main(int argc, char** argv) {
  const std::string_view job = argc >= 2 ? argv[1] : "";
  try {
    if (job == "--round-trip") {
      if (argc != 4) {
        std::fprintf(stderr, "usage: %s --round-trip IN OUT\n", argv[0]);
        return 2;
      }
      simhost::saveDocument(simhost::loadDocument(argv[2]), argv[3]);
      return 0;
    }
    if (job == "--generate") {
      if (argc != 3 && argc != 5) {
        std::fprintf(stderr, "usage: %s --generate FILE [MEASURES STAVES]\n", argv[0]);
        return 2;
      }
      bench::ScoreShape shape;
      if (argc == 5) {
        shape.measures = std::stoi(argv[3]);
        shape.staves = std::stoi(argv[4]);
      }
      bench::writeLargeScore(shape, argv[2]);
      return 0;
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
