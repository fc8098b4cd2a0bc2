#include "simhost/system/fake_files.h"

#include "simhost/encoding/cp1252.h"

namespace simhost {
namespace {

bool hasDrive(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

std::vector<std::string> parts(std::string_view path) {
  std::vector<std::string> out;
  std::string part;
  for (char c : path) {
    if (c == '\\' || c == '/') {
      if (!part.empty()) out.push_back(std::move(part));
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) out.push_back(std::move(part));
  return out;
}

}  // namespace

std::string FakeFileSystem::absolute(std::string_view path) const {
  std::string drive;
  std::vector<std::string> segments;
  if (hasDrive(path)) {
    drive = std::string(path.substr(0, 2));
    path.remove_prefix(2);
  } else {
    drive = currentDirectory_.substr(0, 2);
    if (path.empty() || (path[0] != '\\' && path[0] != '/')) segments = parts(currentDirectory_.substr(2));
  }
  for (std::string& part : parts(path)) {
    if (part == ".") continue;
    if (part == "..") {
      if (!segments.empty()) segments.pop_back();
      continue;
    }
    segments.push_back(std::move(part));
  }
  std::string out = drive;
  for (const std::string& segment : segments) out += "\\" + segment;
  if (segments.empty()) out += "\\";
  return out;
}

bool FakeFileSystem::fileExists(std::string_view path) {
  return files_.count(cp1252::toUpper(absolute(path))) != 0;
}

bool FakeFileSystem::directoryExists(std::string_view path) const {
  const std::string folded = cp1252::toUpper(absolute(path));
  return folded.size() == 3 || directories_.count(folded) != 0;  // a drive root always exists
}

bool FakeFileSystem::setCurrentDirectory(std::string_view path) {
  if (!directoryExists(path)) return false;
  currentDirectory_ = absolute(path);
  return true;
}

void FakeFileSystem::addDirectory(std::string_view path) {
  std::string folded = cp1252::toUpper(absolute(path));
  while (folded.size() > 3) {
    directories_.insert(folded);
    folded.erase(folded.rfind('\\'));
    if (folded.size() == 2) folded += '\\';
  }
}

void FakeFileSystem::addFile(std::string_view path, std::string content) {
  const std::string full = absolute(path);
  files_[cp1252::toUpper(full)] = std::move(content);
  const size_t slash = full.rfind('\\');
  if (slash > 2) addDirectory(full.substr(0, slash));
}

std::optional<std::string> FakeFileSystem::readFile(std::string_view path, std::size_t maxBytes) {
  const auto found = files_.find(cp1252::toUpper(absolute(path)));
  if (found == files_.end()) return disk_ ? disk_->readFile(path, maxBytes) : std::nullopt;
  if (found->second.size() > maxBytes) return std::nullopt;
  return found->second;
}

bool FakeFileSystem::removeFile(std::string_view path) { return files_.erase(cp1252::toUpper(absolute(path))) != 0; }

void FakeFileSystem::setHostProgramPath(std::optional<std::string> path) {
  if (path) {
    addFile(*path);
    hostProgram_ = absolute(*path);
  } else {
    hostProgram_.reset();
  }
}

bool SimShell::openDocument(std::string_view path, platform::WindowHandle owner) {
  // A web address goes to the browser, which always takes it.
  if (path.starts_with("https://") || path.starts_with("http://")) {
    log_.push_back(ShellOpen{"open", std::string(path), owner, true});
    return true;
  }
  ShellOpen entry{"open", files_.absolute(path), owner, files_.fileExists(path)};
  log_.push_back(entry);
  return entry.opened;
}

}  // namespace simhost
