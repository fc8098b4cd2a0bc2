#include "simhost/system/disk_files.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace simhost {

namespace fs = std::filesystem;

bool DiskFileSystem::fileExists(std::string_view path) {
  std::error_code error;
  return fs::is_regular_file(fs::path(std::string(path)), error);
}

std::string DiskFileSystem::currentDirectory() {
  std::error_code error;
  return fs::current_path(error).string();
}

bool DiskFileSystem::setCurrentDirectory(std::string_view path) {
  std::error_code error;
  fs::current_path(fs::path(std::string(path)), error);
  return !error;
}

// Only regular files are read (a FIFO or a device could block or never end),
// and no more than `maxBytes`: a file that grows while it is read is refused too.
std::optional<std::string> DiskFileSystem::readFile(std::string_view path, std::size_t maxBytes) {
  const fs::path file{std::string(path)};
  std::error_code error;
  if (!fs::is_regular_file(file, error)) return std::nullopt;
  const std::uintmax_t size = fs::file_size(file, error);
  if (error || size > maxBytes) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string content;
  content.resize(static_cast<std::size_t>(size));
  in.read(content.data(), static_cast<std::streamsize>(size));
  if (static_cast<std::uintmax_t>(in.gcount()) != size) return std::nullopt;
  if (in.peek() != std::char_traits<char>::eof()) return std::nullopt;
  return content;
}

}  // namespace simhost
