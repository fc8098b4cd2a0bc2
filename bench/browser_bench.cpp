// The text expression browser on a score of 400 measures x 8 staves whose
// catalogue holds 1000 definitions, each used once (a host of 2009):
//
//   BM_BrowserOpenOverBareLoad  opening the browser (the catalogue loaded, the
//                               two-dimensional view built, every cell in view
//                               drawn) against the catalogue's bare load;
//                               target at most 1.5
//   BM_PageDownOverSmallCatalogue  a page down in the one-dimensional view with
//                               its cells drawn, 1000 definitions against 100;
//                               target at most 1.2
//
// Counters: open_ms, bare_load_ms, page_down_us, small_page_down_us (the fastest
// of five runs each, in CPU time of this thread) and the ratios.
#include <benchmark/benchmark.h>

#include <ctime>
#include <limits>
#include <memory>
#include <string>

#include "commands/expressions/text_expr_form.h"
#include "commands/expressions/text_expr_sorter.h"
#include "framework/form_context.h"
#include "host/compat/record_access.h"
#include "host/fx/finale_host.h"
#include "host/records/layouts.h"
#include "platform/forms/application.h"
#include "simhost/document/document_builder.h"
#include "simhost/forms/headless_forms.h"
#include "simhost/forms/recording_canvas.h"
#include "simhost/fx/fx_exports.h"
#include "simhost/fx/sim_host.h"
#include "textexpr/catalogue/catalogue_session.h"
#include "textexpr/catalogue/text_expressions.h"

namespace {

constexpr int32_t kMeasures = 400;
constexpr int32_t kStaves = 8;
constexpr int kRepetitions = 5;
// Each repetition runs an opening or a load this often (one takes about a millisecond).
constexpr int kRunsPerRepetition = 10;
constexpr int kPageDowns = 5;

// `definitions` definitions in Times New Roman, definition n used once in measure
// (n - 1) mod 400 + 1 on staff (n - 1) mod 8 + 1.
simhost::Document scoreWith(int definitions) {
  simhost::DocumentBuilder b;
  for (int32_t staff = 1; staff <= kStaves; ++staff) b.staff(staff, "Staff " + std::to_string(staff));
  b.measures(kMeasures);
  b.font(0, "Maestro").font(1, "Times New Roman");
  for (int n = 1; n <= definitions; ++n) {
    b.expressionDefinition(int16_t(n), "expression " + std::to_string(n), n % 10 == 0 ? 0 : 1, 10 + n % 20, int16_t(n % 4));
    b.measureExpression((n - 1) % kStaves + 1, (n - 1) % kMeasures + 1, 0, int16_t(n), -100);
  }
  return b.build();
}

class QuietSession : public textexpr::CatalogueSession {
 public:
  explicit QuietSession(int32_t year) : year_(year) {}
  int32_t versionYear() const override { return year_; }
  std::string documentName() const override { return "bench"; }
  void showMessage(const std::string&, const std::string&) override {}
  bool askYesNo(const std::string&, const std::string&) override { return false; }

 private:
  int32_t year_;
};

double threadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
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

// One document on the replacement host of 2009 with the browser's surroundings.
class Fixture {
 public:
  explicit Fixture(int definitions) : sim_(scoreWith(definitions)) {
    sim_.setVersionNumber(records::expression_definition2004::kNewerFlavourVersion);
    sim_.activate();
  }
  ~Fixture() { sim_.deactivate(); }

  // The catalogue's bare load; how many definitions it read.
  int bareLoad() {
    textexpr::TTextExpressions catalogue(fx_, records_, session_);
    catalogue.load(true, true);
    return catalogue.count();
  }

  // Opens the browser, builds its view and draws it; how many texts it drew.
  size_t open() {
    textexpr::TTextExpressions catalogue(fx_, records_, session_);
    commands::expressions::TTextExprSorter sorter(context_, &catalogue, {});
    commands::expressions::TTextExprForm browser(context_, catalogue, sorter, {});
    browser.onShow();
    return drawnTexts(browser.Grid);
  }

  // Pages down the one-dimensional view of an open browser, drawing after each page.
  double pageDowns() {
    textexpr::TTextExpressions catalogue(fx_, records_, session_);
    commands::expressions::TTextExprSorter sorter(context_, &catalogue, {});
    commands::expressions::TTextExprForm browser(context_, catalogue, sorter, {});
    browser.onShow();
    browser.xTwoDim.setChecked(false);
    return fastest([&] {
      browser.Grid.setCurrent(1, 1);
      for (int i = 0; i < kPageDowns; ++i) {
        browser.Grid.pressKey(forms::grid_key::kPageDown);
        drawnTexts(browser.Grid);
      }
    }) / kPageDowns;
  }

 private:
  static size_t drawnTexts(forms::DrawGrid& grid) {
    simhost::RecordingCanvas canvas;
    grid.paint(canvas);
    return canvas.texts().size();
  }

  simhost::SimHost sim_;
  simhost::HostModuleLoader loader_;
  host::FinaleHost fx_{loader_};
  host::compat::RecordAccess records_{fx_};
  QuietSession session_{2009};
  simhost::HeadlessForms ui_;
  forms::Application app_{ui_};
  framework::FormContext context_{app_};
};

void BM_BrowserOpenOverBareLoad(benchmark::State& state) {
  Fixture f(1000);
  double open = 0, bare = 0;
  size_t drawn = 0;
  int loaded = 0;
  for (auto _ : state) {
    open = fastest([&] {
             for (int i = 0; i < kRunsPerRepetition; ++i) drawn = f.open();
           }) / kRunsPerRepetition;
    bare = fastest([&] {
             for (int i = 0; i < kRunsPerRepetition; ++i) loaded = f.bareLoad();
           }) / kRunsPerRepetition;
  }
  if (loaded != 1000) return state.SkipWithError("the catalogue did not read every definition");
  if (drawn == 0) return state.SkipWithError("the browser drew no cell");
  state.counters["cells_drawn"] = double(drawn);
  state.counters["open_ms"] = open * 1000.0;
  state.counters["bare_load_ms"] = bare * 1000.0;
  state.counters["open_over_bare_load"] = open / bare;
}

void BM_PageDownOverSmallCatalogue(benchmark::State& state) {
  Fixture large(1000), small(100);
  double big = 0, little = 0;
  for (auto _ : state) {
    big = large.pageDowns();
    little = small.pageDowns();
  }
  state.counters["page_down_us"] = big * 1e6;
  state.counters["small_page_down_us"] = little * 1e6;
  state.counters["page_down_over_small"] = big / little;
}

}  // namespace

BENCHMARK(BM_BrowserOpenOverBareLoad)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageDownOverSmallCatalogue)->Iterations(1)->Unit(benchmark::kMillisecond);
