// The path rules of the batch dialogs and jobs.
#include <gtest/gtest.h>

#include "batch/batch_paths.h"

namespace {

// Checks the path helpers in batch_paths. tidyFolder trims spaces, puts a colon after a bare drive
// letter and turns empty input into C:\; network paths and names that do not start with a letter
// are left alone.
TEST(BatchPaths, TheFolderBoxTidiesWhatWasTyped) {
  const struct {
    const char* typed;
    const char* folder;
  } cases[] = {
      {"  C:\\Scores ", "C:\\Scores"},     {"c\\Scores", "c:\\Scores"},           {"", "C:\\"},
      {"   ", "C:\\"},                      {"\\\\server\\share", "\\\\server\\share"}, {"1\\x", "1\\x"},
      {"D:\\", "D:\\"},
  };
  for (const auto& c : cases) EXPECT_EQ(batch::tidyFolder(c.typed), c.folder) << c.typed;
}

TEST(BatchPaths, JoiningCollapsesDoubledBackslashesButKeepsANetworkPath) {
  EXPECT_EQ(batch::joinPath("C:\\Scores\\", "a.MUS"), "C:\\Scores\\a.MUS");
  EXPECT_EQ(batch::joinPath("C:\\", "a.MUS"), "C:\\a.MUS");
  EXPECT_EQ(batch::joinPath("\\\\server\\share", "a.MUS"), "\\\\server\\share\\a.MUS");
  // bareName drops the folder and only the last extension.
  EXPECT_EQ(batch::bareName("C:\\Scores\\Aria.final.xml"), "Aria.final");
}

TEST(BatchPaths, CopiesAreWholeNumbersFromOne) {
  EXPECT_EQ(batch::parseCopies("3"), 3);
  // Empty, non-numeric, zero, negative, partly numeric or overflowing input all give 1.
  for (const char* bad : {"", "x", "0", "-2", "2x", "99999999999"}) EXPECT_EQ(batch::parseCopies(bad), 1) << bad;
}

}  // namespace
