#pragma once
// A made-up Windows file system for the plug-in's few file queries, and a shell
// that records what it was asked to open. Paths compare as on Windows: without
// regard to case, "/" and "\" alike, repeated separators and "." / ".."
// resolved; a relative path starts at the current directory.
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/shell.h"

namespace simhost {

class FakeFileSystem : public platform::FileSystem {
 public:
  // Starts with the current directory "C:\" and no host program path.
  FakeFileSystem() = default;

  bool fileExists(std::string_view path) override;
  std::string currentDirectory() override { return currentDirectory_; }
  bool setCurrentDirectory(std::string_view path) override;
  std::optional<std::string> hostProgramPath() override { return hostProgram_; }
  std::optional<std::string> readFile(std::string_view path, std::size_t maxBytes) override;
  std::optional<std::vector<std::string>> listFiles(std::string_view folder, std::string_view mask) override;
  std::vector<std::string> listFolders(std::string_view folder) override;

  // --- host side
  // Adds a file (replacing its content when it exists); the folders above it
  // exist from then on.
  void addFile(std::string_view path, std::string content = {});
  void addDirectory(std::string_view path);
  bool removeFile(std::string_view path);
  bool directoryExists(std::string_view path) const;
  // Also adds the program file. Nothing: the path cannot be read.
  void setHostProgramPath(std::optional<std::string> path);
  // A real folder appears as `folder` ("D:\\Scores"): its regular files of at
  // most kMappedFileLimit bytes (names converted from UTF-8) are read in now;
  // files written later under `folder` through realPath() go to the real folder.
  // False, with nothing added, when the real folder cannot be listed.
  static constexpr std::size_t kMappedFileLimit = 16u << 20;
  bool mapFolder(std::string_view folder, const std::filesystem::path& real, std::string* error = nullptr);
  // Where a path under a mapped folder lives on the real disk; nothing for
  // other paths.
  std::optional<std::filesystem::path> realPath(std::string_view path) const;
  // A file's name as it was spelled when it was added ("Aria.MUS" for "c:\\scores\\aria.mus"); nothing
  // when there is no such file.
  std::optional<std::string> storedName(std::string_view path) const;
  // The absolute, tidied form of a path ("C:\A\B"), spelled as given.
  std::string absolute(std::string_view path) const;

 private:
  std::map<std::string, std::string> files_;  // upper-case absolute path → content
  std::set<std::string> directories_;  // upper-case absolute paths
  std::map<std::string, std::string> spelling_;           // upper-case path of a file → its name as added
  std::map<std::string, std::string> directorySpelling_;  // upper-case folder → its name as first added
  std::string currentDirectory_ = "C:\\";
  std::optional<std::string> hostProgram_;
  std::vector<std::pair<std::string, std::filesystem::path>> mapped_;  // upper-case absolute folder, real folder
};

struct ShellOpen {
  std::string verb;
  std::string path;  // absolute, or a web address as given
  platform::WindowHandle owner = 0;
  bool opened = false;
};

// Opens a document when it exists in the fake file system, and every web address;
// logs every request.
class SimShell : public platform::Shell {
 public:
  explicit SimShell(FakeFileSystem& files) : files_(files) {}
  bool openDocument(std::string_view path, platform::WindowHandle owner) override;
  const std::vector<ShellOpen>& log() const { return log_; }

 private:
  FakeFileSystem& files_;
  std::vector<ShellOpen> log_;
};

}  // namespace simhost
