#include "platform/file_system.h"

namespace platform {
namespace {

// Upper case for ASCII and the Latin-1 letters of Windows-1252, as Windows folds names.
unsigned char folded(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u >= 'a' && u <= 'z') return u - 32;
  if (u >= 0xE0 && u != 0xF7 && u != 0xFF) return u - 32;
  return u;
}

bool matchFrom(std::string_view name, std::string_view mask) {
  if (mask.empty()) return name.empty();
  if (mask[0] == '*') {
    for (size_t skip = 0; skip <= name.size(); ++skip)
      if (matchFrom(name.substr(skip), mask.substr(1))) return true;
    return false;
  }
  if (name.empty()) return false;
  if (mask[0] != '?' && folded(mask[0]) != folded(name[0])) return false;
  return matchFrom(name.substr(1), mask.substr(1));
}

}  // namespace

bool nameMatchesMask(std::string_view name, std::string_view mask) {
  // Runs of "*" match like one, which keeps the search linear in their number.
  std::string tidy;
  for (char c : mask)
    if (c != '*' || tidy.empty() || tidy.back() != '*') tidy += c;
  return matchFrom(name, tidy);
}

std::optional<std::vector<std::string>> FileSystem::listFiles(std::string_view, std::string_view) {
  return std::nullopt;
}

std::vector<std::string> FileSystem::listFolders(std::string_view) { return {}; }

}  // namespace platform
