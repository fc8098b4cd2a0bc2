#pragma once
// Progress a person sees while a big document loads, a command runs and the
// result is saved: on a terminal one line that updates in place ("noctavo run:
// loading 45%"), otherwise plain lines at every tenth of a phase. Runs that are
// over within a second show nothing, unless progress is asked for always.
#include <chrono>
#include <ostream>
#include <string>
#include <string_view>

namespace noctavo::cli {

class ProgressDisplay {
 public:
  enum class Mode { automatic, always, never };
  // Counts time from here; `terminal`: `out` is a terminal (the line updates in place).
  ProgressDisplay(std::ostream& out, std::string prefix, Mode mode, bool terminal);
  ~ProgressDisplay() { finish(); }

  // A new phase ("loading", "running", "saving") at 0 %.
  void phase(std::string_view name);
  // How far the phase has come (0 to 1), with an optional detail ("measure 3 of 2-4").
  void update(double fraction, std::string_view detail = {});
  // Clears the updating line; called before any other message is printed.
  void finish();

 private:
  bool due() const;
  void show(int percent, std::string_view detail);

  std::ostream& out_;
  std::string prefix_;
  Mode mode_;
  bool terminal_;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point lastDrawn_{};
  std::string phase_;
  int lastPercent_ = -1;
  bool lineOpen_ = false;  // the terminal line shows progress
};

// Whether standard error is a terminal.
bool stderrIsTerminal();

}  // namespace noctavo::cli
