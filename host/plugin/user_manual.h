#pragma once
// Command 9: finds the user manual in or below Finale's folder and opens it with
// the program the system associates with it.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace host::plugin {

// Candidate file names, newest edition first.
inline constexpr std::string_view kManualFileNames[] = {
    "Noctavo 2.51 User Manual.pdf",
    "Noctavo 2.5 User Manual.pdf",
    "Noctavo User Manual.pdf",
    "Noctavo.pdf",
};

// Folders below Finale's folder that may hold the manual, after Finale's folder itself.
inline constexpr std::string_view kManualFolders[] = {"Plug-Ins", "User Manual", "On-line Documentation"};

// Finale's folder: the host program's path cut where its Plug-ins folder or its
// program file starts; the current directory when the program path cannot be read.
std::string finaleFolder(platform::FileSystem& files);

// The first candidate that exists, as an absolute path: each name in Finale's
// folder, then in each of the folders below it. Nothing when none exists.
std::optional<std::string> findUserManual(platform::FileSystem& files,
                                          std::span<const std::string_view> names = kManualFileNames);

}  // namespace host::plugin
