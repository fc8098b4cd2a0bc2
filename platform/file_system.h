#pragma once
// The few file system queries the plug-in makes outside the document: whether
// a file exists, the current directory, where the host program lives, and the
// bytes of a file it imports.
// Paths are Windows-1252 texts in Windows form ("C:\Program Files\...").
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
  // The names (without folder) of the files in a folder whose names match the
  // mask ("*.MUS": "*" any run of characters, "?" one, case ignored), sorted
  // case-blind; nothing when the folder does not exist. The default lists nothing.
  virtual std::optional<std::vector<std::string>> listFiles(std::string_view folder, std::string_view mask);
  // The names of the folders inside a folder, sorted case-blind; empty when there are none.
  virtual std::vector<std::string> listFolders(std::string_view folder);
};

// Whether a file name matches a mask of "*" and "?" (Windows-1252, case ignored
// for ASCII and the Latin-1 letters).
bool nameMatchesMask(std::string_view name, std::string_view mask);

}  // namespace platform
