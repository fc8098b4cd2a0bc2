/*
 * Works out the host's folder from the host program path, then searches candidate manual names in
 * that folder and in fixed subfolders. It returns the first path that exists.
 */
#include "host/plugin/user_manual.h"

#include "host/plugin/menu_texts.h"

namespace host::plugin {
namespace {

constexpr size_t kMaxPathLength = 300;
// Where Finale's folder ends in the program path, searched in this order.
constexpr std::string_view kFolderEnds[] = {"\\PLUG-INS", "\\FINALE.EXE"};

std::string joinPath(std::string folder, std::string_view name) {
  // A separator is added only when one is missing; an empty folder yields the bare name.
  if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '\\';
  return folder + std::string(name);
}

}  // namespace

std::string finaleFolder(platform::FileSystem& files) {
  const std::optional<std::string> program = files.hostProgramPath();
  std::string path = program ? program->substr(0, kMaxPathLength) : files.currentDirectory();
  // Matching uses an uppercased copy, but the cut is taken from the path as written, so
  // "C:\Apps\Host\Plug-ins\x" gives "C:\Apps\Host".
  const std::string upper = upperCase(path);
  for (std::string_view end : kFolderEnds) {
    if (const size_t found = upper.find(end); found != std::string::npos) return path.substr(0, found);
  }
  // A program under another name (the demo version): its folder.
  if (program) {
    // With no known folder end, the program's own directory is used, i.e. the path up to its last
    // slash.
    if (const size_t slash = path.find_last_of("\\/"); slash != std::string::npos) return path.substr(0, slash);
  }
  return path;
}

std::optional<std::string> findUserManual(platform::FileSystem& files, std::span<const std::string_view> names) {
  const std::string folder = finaleFolder(files);
  // Names form the outer loop, so a newer name in a subfolder wins over an older name found
  // directly in the folder.
  for (std::string_view name : names) {
    const std::string direct = joinPath(folder, name);
    if (files.fileExists(direct)) return direct;
    for (std::string_view below : kManualFolders) {
      const std::string candidate = joinPath(joinPath(folder, below), name);
      if (files.fileExists(candidate)) return candidate;
    }
  }
  return std::nullopt;
}

}  // namespace host::plugin
