#pragma once
// Options shared by the subcommands that start the plug-in in the replacement
// Finale: the menu language and Finale's version.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "apps/noctavo/answers_file.h"
#include "apps/noctavo/cli.h"
#include "simhost/system/settings_stores.h"
#include "simhost/desktop/finale_menu_bar.h"

namespace noctavo::cli {

struct SessionArguments {
  simhost::MenuLanguage language = simhost::MenuLanguage::english;
  uint32_t versionNumber = 0x0E000000;  // Finale 2009
};

inline constexpr OptionSpec kLanguageOption{"--lang", "en|de|it|fr",
                                            "the language of Finale's menus (English by default; de: German texts)"};
inline constexpr OptionSpec kFinaleVersionOption{
    "--finale-version", "N", "Finale's release year (2009 by default) or host version number (0x0E000000)"};

// Reads --lang and --finale-version; none and `error` set when a value is bad.
std::optional<SessionArguments> sessionArguments(const Invocation& invocation, std::string& error);

// What a run of the plug-in reads and writes besides the document: the answers
// (--answers) and the settings store (--registry).
struct RunFiles {
  std::vector<ScriptedDialog> answers;
  std::unique_ptr<simhost::JsonSettingsStore> registry;
};

// Checks before any work that `output` (when given) and the settings file can be
// written, then loads the answers and opens the settings store; none and `error`
// set when one of them fails.
std::optional<RunFiles> runFiles(const Invocation& invocation, const std::optional<std::string>& output,
                                 std::string& error);

// Windows-1252 text for the terminal (UTF-8).
std::string forTerminal(std::string_view text);

}  // namespace noctavo::cli
