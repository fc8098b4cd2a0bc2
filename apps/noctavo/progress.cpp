/*
 * ProgressDisplay writes progress for one run to a stream. phase() names the step and forces a
 * draw at 0 %. update() turns a fraction into a whole percent, does nothing until the display is
 * due, and thins out the draws. show() builds the line from prefix, phase, percent and any detail;
 * on a terminal it rewrites one line in place, otherwise it appends a new line. lastPercent_,
 * lastDrawn_ and lineOpen_ carry the state between calls, and finish(), also called by the
 * destructor, wipes a line left open.
 */
#include "apps/noctavo/progress.h"

#include <unistd.h>

#include <algorithm>

namespace noctavo::cli {

namespace {
using Clock = std::chrono::steady_clock;
constexpr auto kQuietStart = std::chrono::milliseconds(1000);  // fast runs show nothing
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
}  // namespace

bool stderrIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

ProgressDisplay::ProgressDisplay(std::ostream& out, std::string prefix, Mode mode, bool terminal)
    : out_(out), prefix_(std::move(prefix)), mode_(mode), terminal_(terminal), start_(Clock::now()) {}

// In automatic mode nothing is shown until a second has passed since construction; always shows at
// once and never shows nothing.
bool ProgressDisplay::due() const {
  if (mode_ == Mode::never) return false;
  return mode_ == Mode::always || Clock::now() - start_ >= kQuietStart;
}

void ProgressDisplay::phase(std::string_view name) {
  phase_ = std::string(name);
  // Resetting to -1 makes the phase's first draw pass every skip test below, even when the last
  // phase also ended at 0 %.
  lastPercent_ = -1;
  update(0);
}

void ProgressDisplay::update(double fraction, std::string_view detail) {
  if (!due()) return;
  // The small addition keeps 0.3 * 100 from landing just below 30.
  const int percent = int(std::clamp(fraction, 0.0, 1.0) * 100.0 + 1e-9);
  if (terminal_) {
    // Redrawn now and then; a new phase and the end of one always.
    const auto now = Clock::now();
    // On a terminal a repeated percent is dropped. A new percent within 100 ms of the last draw is
    // also dropped, unless it is the phase's first draw or 100 %. For example, 37 % arriving 50 ms
    // after 35 % is not shown.
    if (percent == lastPercent_ || (lastPercent_ >= 0 && percent != 100 && now - lastDrawn_ < kRedrawInterval)) return;
    lastDrawn_ = now;
  } else if (lastPercent_ >= 0 && percent / 10 == lastPercent_ / 10 && percent != 100) {
    return;  // plain lines: one per tenth
  } else if (percent == lastPercent_) {
    return;
  }
  lastPercent_ = percent;
  show(percent, detail);
}

void ProgressDisplay::show(int percent, std::string_view detail) {
  std::string line = prefix_ + phase_ + " " + std::to_string(percent) + "%";
  if (!detail.empty()) line += " (" + std::string(detail) + ")";
  if (terminal_) {
    out_ << "\r\033[K" << line << std::flush;
    lineOpen_ = true;
  } else {
    out_ << line << "\n" << std::flush;
  }
}

void ProgressDisplay::finish() {
  // Carriage return plus the erase-to-end-of-line escape leaves the terminal line empty for the
  // next message.
  if (lineOpen_) out_ << "\r\033[K" << std::flush;
  lineOpen_ = false;
}

}  // namespace noctavo::cli
