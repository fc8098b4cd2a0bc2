/*
 * Gives each test a fresh, uniquely named folder under the system temporary folder, made by
 * mkdtemp and removed with its contents when the TempFolder is destroyed. Paths inside it come
 * from operator/, small files are written with write, and readFile returns a whole file's bytes.
 * Copying is deleted, so only one object removes a given folder.
 */
#pragma once
// A fresh folder under the system's temporary folder, removed with its contents
// when the test ends.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace testing_support {

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "noctavo-test-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so the string's own buffer is passed and then holds
    // the created path.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    // Owner permissions are added back first so remove_all can enter a folder a test made
    // unreadable; errors are ignored because the destructor must not throw.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  std::filesystem::path write(const std::string& name, const std::string& content) const {
    const std::filesystem::path file = path_ / name;
    // Binary mode writes the content byte for byte, and the stream closes at the end of the
    // statement.
    std::ofstream(file, std::ios::binary) << content;
    return file;
  }

 private:
  std::filesystem::path path_;
};

inline std::string readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream content;
  // An unopened file leaves the content empty.
  content << in.rdbuf();
  return content.str();
}

}  // namespace testing_support
