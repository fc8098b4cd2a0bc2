#pragma once
// Reading the files a user names (documents, answers, settings) safely: only a
// regular file is read, and never more than a limit the caller chooses, so that a
// device (/dev/zero), a pipe or a folder given by mistake gets a clear message
// instead of filling memory or waiting for ever.
//
//   RegularFileReader  opens and checks the file, then hands out its bytes in
//                      pieces (for readers that stream);
//   readRegularFile    the whole file as one text (for small files).
//
// Errors are FileReadError; its text is the reason only ("No such file or
// directory", "it is a folder, not a file"), so the caller puts the file's name
// and its own words in front.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace simhost {

class FileReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class RegularFileReader {
 public:
  // Opens the file (without waiting on a pipe) and checks that it is a regular
  // file of at most `maxBytes`; throws FileReadError otherwise.
  RegularFileReader(const std::filesystem::path& file, uint64_t maxBytes);
  ~RegularFileReader();
  RegularFileReader(const RegularFileReader&) = delete;
  RegularFileReader& operator=(const RegularFileReader&) = delete;

  // The size the file had when it was opened.
  uint64_t size() const { return size_; }
  // Reads up to `capacity` bytes; 0 at the end of the file. Throws FileReadError
  // on a read error or when the file has grown past the limit meanwhile.
  size_t read(char* buffer, size_t capacity);

 private:
  int fd_ = -1;
  uint64_t size_ = 0;
  uint64_t maxBytes_ = 0;
  uint64_t done_ = 0;
};

// The whole file; throws FileReadError.
std::string readRegularFile(const std::filesystem::path& file, uint64_t maxBytes);

// "16 MiB", "512 KiB", "300 bytes": a limit as messages show it.
std::string byteCountText(uint64_t bytes);

}  // namespace simhost
