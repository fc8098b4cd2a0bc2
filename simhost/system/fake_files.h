#pragma once
// A made-up Windows file system for the plug-in's few file queries, and a shell
// that records what it was asked to open. Paths compare as on Windows: without
// regard to case, "/" and "\" alike, repeated separators and "." / ".."
// resolved; a relative path starts at the current directory.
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

  // --- host side
  // Adds a file (replacing its content when it exists); the folders above it
  // exist from then on.
  void addFile(std::string_view path, std::string content = {});
  void addDirectory(std::string_view path);
  bool removeFile(std::string_view path);
  bool directoryExists(std::string_view path) const;
  // Also adds the program file. Nothing: the path cannot be read.
  void setHostProgramPath(std::optional<std::string> path);
  // The absolute, tidied form of a path ("C:\A\B"), spelled as given.
  std::string absolute(std::string_view path) const;
  // Files this file system does not hold are read from `disk` by the path as
  // given (null: they cannot be read). `noctavo run` imports real files this way.
  void readMissingFilesFrom(platform::FileSystem* disk) { disk_ = disk; }

 private:
  std::map<std::string, std::string> files_;  // upper-case absolute path → content
  std::set<std::string> directories_;  // upper-case absolute paths
  std::string currentDirectory_ = "C:\\";
  std::optional<std::string> hostProgram_;
  platform::FileSystem* disk_ = nullptr;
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
