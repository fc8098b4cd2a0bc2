#pragma once
// Replacing a file so that a failure at any point (full disk, no permission, a
// crash) leaves the old file as it was and no temporary file behind: the text
// goes to a new file next to the target, which is flushed to disk and then
// renamed over the target.
//
//   AtomicFileWriter   for writers that produce their text in pieces;
//   replaceFile        for a text at hand;
//   checkWritable      before long work: would a file of this name be written?
//
// Errors are FileWriteError; its text is the whole reason with the operating
// system's words ("cannot create a file in out/: No such file or directory").
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace simhost {

class FileWriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class AtomicFileWriter {
 public:
  // Creates the temporary file; throws FileWriteError.
  explicit AtomicFileWriter(std::filesystem::path file);
  // Without commit() the temporary file is removed and the target stays.
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  void write(std::string_view text);
  // Flushes and renames over the target (a replaced file keeps its permissions).
  void commit();

 private:
  [[noreturn]] void fail(const std::string& what, int error);
  std::filesystem::path file_;
  std::filesystem::path temporary_;
  int fd_ = -1;
};

void replaceFile(const std::filesystem::path& file, std::string_view text);

// Throws FileWriteError when `file` could not be written: its name is empty or a
// folder's, its folder is missing or not writable. Creates and removes a probe
// file in the folder, so that what is checked is what the save will do.
void checkWritable(const std::filesystem::path& file);

}  // namespace simhost
