// The progress line of noctavo run: updated in place on a terminal, plain lines
// at every tenth otherwise, nothing for a run that is over within a second.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "apps/noctavo/progress.h"

namespace {

using noctavo::cli::ProgressDisplay;

// Checks ProgressDisplay's output for one scripted run. shown() gives it a loading phase of 40
// updates in steps of 2.5%, then a running phase with two labelled updates, and returns everything
// written. On a terminal each update rewrites one line with a carriage return and an erase-line.
// Off a terminal only each new tenth prints a line, so the 40 steps give the 11 lines from 0% to
// 100%.
std::string shown(ProgressDisplay::Mode mode, bool terminal) {
  std::ostringstream out;
  ProgressDisplay progress(out, "noctavo run: ", mode, terminal);
  progress.phase("loading");
  for (int step = 1; step <= 40; ++step) progress.update(step / 40.0);
  progress.phase("running");
  progress.update(0.5, "measure 2 of 2-3");
  progress.update(1.0, "measure 3 of 2-3");
  progress.finish();
  return out.str();
}

TEST(ProgressDisplay, OnATerminalOneLineUpdatesInPlaceAndIsClearedAtTheEnd) {
  const std::string text = shown(ProgressDisplay::Mode::always, true);
  EXPECT_THAT(text, testing::StartsWith("\r\033[Knoctavo run: loading 0%"));
  EXPECT_THAT(text, testing::HasSubstr("\r\033[Knoctavo run: loading 100%"));
  EXPECT_THAT(text, testing::HasSubstr("\r\033[Knoctavo run: running 100% (measure 3 of 2-3)"));
  EXPECT_THAT(text, testing::EndsWith("\r\033[K"));
  EXPECT_EQ(text.find('\n'), std::string::npos);
}

TEST(ProgressDisplay, OffATerminalPlainLinesAtEveryTenth) {
  const std::string text = shown(ProgressDisplay::Mode::always, false);
  EXPECT_EQ(text,
            "noctavo run: loading 0%\nnoctavo run: loading 10%\nnoctavo run: loading 20%\nnoctavo run: loading 30%\n"
            "noctavo run: loading 40%\nnoctavo run: loading 50%\nnoctavo run: loading 60%\nnoctavo run: loading 70%\n"
            "noctavo run: loading 80%\nnoctavo run: loading 90%\nnoctavo run: loading 100%\n"
            "noctavo run: running 0%\nnoctavo run: running 50% (measure 2 of 2-3)\n"
            "noctavo run: running 100% (measure 3 of 2-3)\n");
}

TEST(ProgressDisplay, FastRunsAndQuietRunsShowNothing) {
  for (bool terminal : {true, false}) {
    // The scripted run ends at once, so automatic mode prints nothing, and never mode prints
    // nothing at all.
    EXPECT_EQ(shown(ProgressDisplay::Mode::automatic, terminal), "");
    EXPECT_EQ(shown(ProgressDisplay::Mode::never, terminal), "");
  }
}

}  // namespace
