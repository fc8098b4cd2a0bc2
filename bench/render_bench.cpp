// Drawing one page of the large score (1000 measures x 40 staves) as SVG against
// loading that score from its document file text, in the same run: the renderer
// lays out only the page it draws, so a page should cost no more than the load.
//
// Counters: svg_bytes (the page's SVG), page_count.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/large_score.h"
#include "render/renderer.h"
#include "simhost/files/document_file.h"

namespace {

const std::string& largeScoreText() {
  static const std::string text = simhost::documentToJson(bench::makeLargeScore({}), "large score");
  return text;
}

void BM_LoadLargeScore(benchmark::State& state) {
  const std::string& text = largeScoreText();
  for (auto _ : state) {
    simhost::Document document = simhost::documentFromJson(text, "large score");
    benchmark::DoNotOptimize(document.measureCount());
  }
}
BENCHMARK(BM_LoadLargeScore)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RenderOnePageOfLargeScore(benchmark::State& state) {
  const simhost::Document document = simhost::documentFromJson(largeScoreText(), "large score");
  std::string error;
  size_t bytes = 0;
  int32_t pages = 0;
  for (auto _ : state) {
    const auto result = render::renderPage(document, {}, error);
    if (!result) {
      state.SkipWithError(error.c_str());
      return;
    }
    bytes = result->svg.size();
    pages = result->pageCount;
  }
  state.counters["svg_bytes"] = double(bytes);
  state.counters["page_count"] = pages;
}
BENCHMARK(BM_RenderOnePageOfLargeScore)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
