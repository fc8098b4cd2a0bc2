/*
 * Provides string helpers for the jobs' backslash paths: tidying a folder, joining paths, getting
 * the bare file name, checking against the keyboard layout and reading a copies count.
 */
#include "batch/batch_paths.h"

#include <charconv>

namespace batch {

namespace {
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
}  // namespace

std::string tidyFolder(std::string_view typed) {
  const size_t first = typed.find_first_not_of(" \t");
  const size_t last = typed.find_last_not_of(" \t");
  // Spaces and tabs are trimmed from both ends, and all-blank input ends up empty.
  std::string path = first == std::string_view::npos ? std::string() : std::string(typed.substr(first, last - first + 1));
  if (path.empty()) return "C:\\";
  if (path.size() >= 2 && path[1] == '\\' && isLetter(path[0])) path.insert(1, ":");
  return path;
}

std::string joinPath(std::string_view folder, std::string_view name) {
  const std::string joined = std::string(folder) + "\\" + std::string(name);
  // A network path keeps the two backslashes it starts with.
  const size_t keep = joined.starts_with("\\\\") ? 2 : 0;
  std::string out = joined.substr(0, keep);
  for (size_t i = keep; i < joined.size(); ++i)
    if (!(joined[i] == '\\' && !out.empty() && out.back() == '\\' && out.size() > keep)) out += joined[i];
  return out;
}

std::string bareName(std::string_view path) {
  // Both slash kinds end the folder, and only the last dot starts the extension, so "x\a.b.mus"
  // gives "a.b".
  const size_t slash = path.find_last_of("\\/");
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind('.');
  return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

std::optional<char> untypeable(platform::Keyboard& keyboard, std::string_view text) {
  for (char c : text)
    if (!keyboard.keyForCharacter(c)) return c;
  return std::nullopt;
}

int parseCopies(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Trailing characters, overflow or a value below 1 give 1, e.g. "3x" and "0" both yield 1.
  return error == std::errc() && end == text.data() + text.size() && value >= 1 ? value : 1;
}

}  // namespace batch
