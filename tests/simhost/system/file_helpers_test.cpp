// Reading only regular files within a limit, replacing files in one step, and
// small JSON texts whose faults carry their place.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "simhost/system/atomic_file.h"
#include "simhost/system/json_text.h"
#include "simhost/system/regular_file.h"
#include "tests/simhost/temp_folder.h"

namespace {

using testing::HasSubstr;
using testing_support::readFile;
using testing_support::TempFolder;

// Returns the message that readRegularFile throws as FileReadError, or "(read)" if it returns, so
// each case below compares text only.
std::string readError(const std::filesystem::path& file, uint64_t limit) {
  try {
    simhost::readRegularFile(file, limit);
  } catch (const simhost::FileReadError& error) {
    return error.what();
  }
  return "(read)";
}

TEST(RegularFile, DevicesPipesFoldersAndOversizedFilesAreRefusedWithoutWaiting) {
  TempFolder folder;
  const auto pipe = folder / "pipe";
  // Opening a named pipe for reading blocks until a writer appears, so this case would hang the
  // test if the reader opened it before checking its type.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // Ten bytes: refused with a limit of 9 below, read whole with a limit of 10.
  const auto exact = folder.write("ten.txt", "0123456789");
  const struct {
    std::filesystem::path file;
    uint64_t limit;
    std::string reason;
  } cases[] = {
      {"/dev/zero", 1 << 20, "it is not a regular file (a device, pipe or socket)"},
      {pipe, 1 << 20, "it is not a regular file (a device, pipe or socket)"},  // a reader would wait for a writer
      {folder.path(), 1 << 20, "it is a folder, not a file"},
      {folder / "absent", 1 << 20, "No such file or directory"},
      {exact, 9, "the file is larger than 9 bytes, the most this kind of file may hold"},
      {"/proc/self/status", 16, "the file is larger than 16 bytes"},  // says it is empty, holds more
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.string());
    // Each reason only has to appear somewhere in the message, so a message may carry the path and
    // other detail around it.
    EXPECT_THAT(readError(c.file, c.limit), HasSubstr(c.reason));
  }
  EXPECT_EQ(simhost::readRegularFile(exact, 10), "0123456789");
  // 16u << 20 is 16,777,216 bytes and reads as 16 MiB; the 2 GiB case shifts a 64-bit value so the
  // shift stays out of int range.
  EXPECT_EQ(simhost::byteCountText(16u << 20), "16 MiB");
  EXPECT_EQ(simhost::byteCountText(uint64_t(2) << 30), "2 GiB");
}

TEST(AtomicFile, AnUnfinishedWriteLeavesTheOldFileAndNoTemporaryFile) {
  TempFolder folder;
  const auto file = folder.write("page.html", "old");
  {
    // The writer leaves scope without a commit, so the old text stays; the directory count below
    // shows no temporary file is left either.
    simhost::AtomicFileWriter writer(file);
    writer.write("new, but never committed");
  }
  EXPECT_EQ(readFile(file), "old");
  simhost::replaceFile(file, "new");
  EXPECT_EQ(readFile(file), "new");
  size_t files = 0;
  // Only page.html may remain after the abandoned write and the replacement.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path())) ++files;
  EXPECT_EQ(files, 1u);

  const struct {
    std::filesystem::path file;
    std::string reason;
  } refused[] = {
      {"", "no file name given"},
      {folder.path(), "it is a folder, not a file"},
      {folder / "missing" / "x.json", "cannot create a file in " + (folder / "missing").string() + ": No such file"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.file.string());
    try {
      // checkWritable throws FileWriteError carrying the reason; returning normally counts as a
      // failure of the case.
      simhost::checkWritable(c.file);
      ADD_FAILURE() << "accepted";
    } catch (const simhost::FileWriteError& error) {
      EXPECT_THAT(error.what(), HasSubstr(c.reason));
    }
  }
  // A new name in an existing folder is accepted, and the check does not create the file.
  EXPECT_NO_THROW(simhost::checkWritable(folder / "fresh.json"));
  EXPECT_FALSE(std::filesystem::exists(folder / "fresh.json"));
}

TEST(JsonText, FaultsCarryTheirLineAndColumn) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"[1e999]", "line 1, column 2: the number 1e999 is out of range"},
      {"{\n  \"a\": -1e400}", "line 2, column 8: the number -1e400 is out of range"},
      {"{\n\"a\": }", "line 2, column 6: syntax error while parsing value"},
      {"", "line 1, column 1: syntax error"},
  };
  // Lines and columns count from 1 at the faulty token: in "[1e999]" the number follows the
  // bracket, column 2; on the next case's second line, two spaces, the quoted key, the colon and a
  // space put -1e400 at column 8.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      simhost::parseJsonText(c.text);
      ADD_FAILURE() << "parsed";
    } catch (const simhost::JsonTextError& error) {
      EXPECT_THAT(error.what(), HasSubstr(c.message));
    }
  }
  // The largest 64-bit unsigned value comes back exactly, so an integer in range is kept as an
  // integer and not rounded.
  EXPECT_EQ(simhost::parseJsonText("{\"n\": 18446744073709551615}")["n"].get<uint64_t>(), 18446744073709551615u);
}

}  // namespace
