/*
 * Keeps a made-up Windows drive in memory. absolute() turns every path into a drive plus tidied
 * segments, and its upper-cased form is the key into files_ and directories_. spelling_ and
 * directorySpelling_ keep each name's case as added, for listings. mapFolder copies a real
 * folder's files in and remembers the pair, so realPath can translate back. SimShell asks the same
 * store whether an open succeeds.
 */
#include "simhost/system/fake_files.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

#include "simhost/encoding/cp1252.h"

namespace simhost {
namespace {

// A drive prefix is one ASCII letter and a colon, such as "d:"; anything else, "\\server"
// included, counts as a path without a drive.
bool hasDrive(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

// Splits on either separator and drops empty pieces, so "\a//b\" gives {"a", "b"}; "." and ".."
// are kept for absolute() to resolve.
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
    // A path without a drive takes the current directory's drive. It also starts from the current
    // folders unless it begins with a separator, which means that drive's root. With current
    // "C:\Scores", "..\x" pops Scores and gives "C:\x".
    drive = currentDirectory_.substr(0, 2);
    if (path.empty() || (path[0] != '\\' && path[0] != '/')) segments = parts(currentDirectory_.substr(2));
  }
  for (std::string& part : parts(path)) {
    if (part == ".") continue;
    if (part == "..") {
      // ".." at the root stays at the root.
      if (!segments.empty()) segments.pop_back();
      continue;
    }
    segments.push_back(std::move(part));
  }
  std::string out = drive;
  for (const std::string& segment : segments) out += "\\" + segment;
  // The root is spelled "C:\", three characters, which is the length directoryExists treats as a
  // drive root.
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
  std::string spelled = absolute(path);
  std::string folded = cp1252::toUpper(spelled);
  // Walks up from the folder towards the drive: "C:\A\B" registers "C:\A\B", then "C:\A", and
  // stops once the root "C:\" (rebuilt with its backslash) is reached. Each folder's spelling is
  // stored only the first time, so a later, differently cased addition keeps the first spelling.
  while (folded.size() > 3) {
    directories_.insert(folded);
    if (!directorySpelling_.count(folded)) directorySpelling_[folded] = spelled.substr(spelled.rfind('\\') + 1);
    spelled.erase(spelled.rfind('\\'));
    folded.erase(folded.rfind('\\'));
    if (folded.size() == 2) folded += '\\';
  }
}

void FakeFileSystem::addFile(std::string_view path, std::string content) {
  const std::string full = absolute(path);
  files_[cp1252::toUpper(full)] = std::move(content);
  const size_t slash = full.rfind('\\');
  spelling_[cp1252::toUpper(full)] = full.substr(slash + 1);
  // The last backslash sits at index 2 only for a file directly in the drive root, which has no
  // folder to add.
  if (slash > 2) addDirectory(full.substr(0, slash));
}

std::optional<std::string> FakeFileSystem::readFile(std::string_view path, std::size_t maxBytes) {
  const auto found = files_.find(cp1252::toUpper(absolute(path)));
  if (found == files_.end() || found->second.size() > maxBytes) return std::nullopt;
  return found->second;
}

bool FakeFileSystem::removeFile(std::string_view path) {
  // The file's folders stay in place after it is removed.
  spelling_.erase(cp1252::toUpper(absolute(path)));
  return files_.erase(cp1252::toUpper(absolute(path))) != 0;
}

void FakeFileSystem::setHostProgramPath(std::optional<std::string> path) {
  if (path) {
    addFile(*path);
    hostProgram_ = absolute(*path);
  } else {
    hostProgram_.reset();
  }
}

namespace {

void sortCaseBlind(std::vector<std::string>& names) {
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return cp1252::toUpper(a) < cp1252::toUpper(b); });
}

// The upper-case absolute folder with a trailing backslash, for prefix tests.
std::string folderPrefix(const std::string& foldedFolder) {
  return foldedFolder.ends_with('\\') ? foldedFolder : foldedFolder + "\\";
}

}  // namespace

std::optional<std::vector<std::string>> FakeFileSystem::listFiles(std::string_view folder, std::string_view mask) {
  if (!directoryExists(folder)) return std::nullopt;
  const std::string full = absolute(folder);
  const std::string prefix = folderPrefix(cp1252::toUpper(full));
  std::vector<std::string> names;
  for (const auto& [path, content] : files_) {
    (void)content;
    // Only direct children count: the key starts with the folder prefix and has no further
    // backslash after it.
    if (!path.starts_with(prefix) || path.find('\\', prefix.size()) != std::string::npos) continue;
    // The name as it was spelled when the file was added.
    const std::string name = spelling_.count(path) ? spelling_.at(path) : path.substr(prefix.size());
    if (platform::nameMatchesMask(name, mask)) names.push_back(name);
  }
  sortCaseBlind(names);
  return names;
}

std::vector<std::string> FakeFileSystem::listFolders(std::string_view folder) {
  const std::string prefix = folderPrefix(cp1252::toUpper(absolute(folder)));
  std::vector<std::string> names;
  // Unlike listFiles, a missing folder gives an empty list, not nothing.
  for (const std::string& directory : directories_)
    if (directory.starts_with(prefix) && directory.find('\\', prefix.size()) == std::string::npos)
      names.push_back(directorySpelling_.count(directory) ? directorySpelling_.at(directory)
                                                          : directory.substr(prefix.size()));
  sortCaseBlind(names);
  return names;
}

std::optional<std::string> FakeFileSystem::storedName(std::string_view path) const {
  const auto found = spelling_.find(cp1252::toUpper(absolute(path)));
  if (found == spelling_.end()) return std::nullopt;
  return found->second;
}

bool FakeFileSystem::mapFolder(std::string_view folder, const std::filesystem::path& real, std::string* error) {
  std::error_code failure;
  std::vector<std::pair<std::string, std::string>> found;  // name (Windows-1252), content
  // Every file is read before anything is added, so a listing error leaves the fake file system
  // unchanged.
  for (std::filesystem::directory_iterator it(real, failure), end; !failure && it != end; it.increment(failure)) {
    if (!it->is_regular_file(failure) || it->file_size(failure) > kMappedFileLimit) continue;
    std::ifstream in(it->path(), std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file whose stream went bad is left out.
    if (!in.bad()) found.emplace_back(cp1252::fromUtf8(it->path().filename().string()), std::move(content));
  }
  if (failure) {
    if (error) *error = real.string() + ": " + failure.message();
    return false;
  }
  const std::string full = absolute(folder);
  addDirectory(full);
  // Files added here replace existing ones of the same name.
  for (auto& [name, content] : found) addFile(full + "\\" + name, std::move(content));
  mapped_.emplace_back(cp1252::toUpper(full), real);
  return true;
}

std::optional<std::filesystem::path> FakeFileSystem::realPath(std::string_view path) const {
  const std::string full = absolute(path);
  const std::string folded = cp1252::toUpper(full);
  // Mappings are tried in the order they were made, and the first matching folder wins.
  for (const auto& [folder, real] : mapped_) {
    const std::string prefix = folderPrefix(folder);
    if (!folded.starts_with(prefix)) continue;
    std::filesystem::path out = real;
    // The part after the mapped folder keeps its spelling and is converted piece by piece to
    // UTF-8. With "D:\Scores" mapped to /home/u/scores, "d:\scores\Aria.mus" gives
    // /home/u/scores/Aria.mus.
    std::string rest = full.substr(prefix.size());
    // The loop runs while at <= size so the last piece is included; empty pieces are skipped.
    for (size_t at = 0; at <= rest.size();) {
      const size_t next = std::min(rest.find('\\', at), rest.size());
      const std::string part = rest.substr(at, next - at);
      if (!part.empty()) out /= std::filesystem::u8path(cp1252::toUtf8(part));
      at = next + 1;
    }
    return out;
  }
  return std::nullopt;
}

bool SimShell::openDocument(std::string_view path, platform::WindowHandle owner) {
  // A web address goes to the browser, which always takes it.
  if (path.starts_with("https://") || path.starts_with("http://")) {
    log_.push_back(ShellOpen{"open", std::string(path), owner, true});
    return true;
  }
  // The log holds the absolute path even for a missing file, with opened set to false.
  ShellOpen entry{"open", files_.absolute(path), owner, files_.fileExists(path)};
  log_.push_back(entry);
  return entry.opened;
}

}  // namespace simhost
