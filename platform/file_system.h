#pragma once
// The few file system queries the plug-in makes outside the document: whether
// a file exists, the current directory, where the host program lives, and the
// bytes of a file it imports.
// Paths are Windows-1252 texts in Windows form ("C:\Program Files\...").
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class FileSystem {
 public:
  virtual ~FileSystem();
  // A relative path is taken from the current directory.
  virtual bool fileExists(std::string_view path) = 0;
  virtual std::string currentDirectory() = 0;
  // False when the directory does not exist; the current directory is unchanged then.
  virtual bool setCurrentDirectory(std::string_view path) = 0;
  // The full file name of the host's program; nothing when it cannot be read.
  virtual std::optional<std::string> hostProgramPath() = 0;
  // The whole content of a regular file of at most `maxBytes` bytes; nothing
  // when the path is missing, not a regular file, unreadable or larger.
  virtual std::optional<std::string> readFile(std::string_view path, std::size_t maxBytes) = 0;
};

}  // namespace platform
