#pragma once
// The machine's own file system for the command-line program: reads the files a
// user names on the command line. Paths are this machine's paths.
#include "platform/file_system.h"

namespace simhost {

class DiskFileSystem : public platform::FileSystem {
 public:
  bool fileExists(std::string_view path) override;
  std::string currentDirectory() override;
  bool setCurrentDirectory(std::string_view path) override;
  std::optional<std::string> hostProgramPath() override { return std::nullopt; }
  std::optional<std::string> readFile(std::string_view path, std::size_t maxBytes) override;
};

}  // namespace simhost
