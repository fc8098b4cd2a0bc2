#pragma once
// Where the system keeps its settings: value names under the current user's
// "Software\OSTRALIN" key (all texts; the key is created when missing) and the
// companion program's palette preferences.
#include <string_view>

namespace platform {
class SettingsStore;
}

namespace options::registry {

inline constexpr std::string_view kSettingsKey = "Software\\OSTRALIN";

// Remembered message-box state: one character per numbered message.
inline constexpr std::string_view kShowMessages = "ShowMessagesV2";
inline constexpr std::string_view kLastAnswers = "LastAnswersV2";

// "2" once the plug-in has been used; written on every invocation.
inline constexpr std::string_view kInfoLevel = "InfoLevel";
inline constexpr std::string_view kInfoLevelUsed = "2";

// Prefix of every options dialog state value ("DActOpt" + "NV2" + identifier + preset).
inline constexpr std::string_view kOptionsDialogForm = "DActOpt";
inline constexpr std::string_view kOptionsDialogSuffixPrefix = "NV2";

// Form state values, named after their forms (a form's own suffix may follow).
inline constexpr std::string_view kOptionsForm = "OptionsForm";
inline constexpr std::string_view kBeamBreakerForm = "SBBForm";
inline constexpr std::string_view kHarmonicsForm = "HarmonicsForm";
inline constexpr std::string_view kInfoForm = "FInfoForm";
inline constexpr std::string_view kStaffListManager = "StaffListManager";
inline constexpr std::string_view kTextExprForm = "TextExprForm";
inline constexpr std::string_view kTextExprSorter = "TextExprSorter";
inline constexpr std::string_view kSaveMultipleFiles = "FSaveMultipleFiles";
inline constexpr std::string_view kPrintMultipleFiles = "PrintMultipleFiles";

// Settings of the keyboard features.
inline constexpr std::string_view kExplorerHotkey = "ExplorerHotkey";
inline constexpr std::string_view kExplorerMetatool = "ExplorerMetatool";
inline constexpr std::string_view kStaffListManagerHeight = "StaffListManagerHeight";

// The key reassignment table; hosts from 2000 on keep their own.
constexpr std::string_view assignmentsValueName(int versionYear) {
  return versionYear >= 2000 ? "Assignments2K" : "Assignments";
}
// "1" once the NumLock question has been set up; hosts from 2000 on keep their own.
constexpr std::string_view numLockAskedValueName(int versionYear) {
  return versionYear >= 2000 ? "asknl2k" : "asknl";
}

// The companion program's palette preferences: 16 bytes of raw data.
inline constexpr std::string_view kPaletteKey = "Software\\Quirebench";
inline constexpr std::string_view kPalettePreferences = "Preferences";

// Records that the plug-in has been used ("InfoLevel" = "2"). False when the
// settings cannot be written, which is not worth a message.
bool markPluginUsed(platform::SettingsStore& settings);

}  // namespace options::registry
