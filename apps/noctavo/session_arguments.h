#pragma once
// Options shared by the subcommands that start the plug-in in the replacement
// Finale: the menu language and Finale's version.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "apps/noctavo/cli.h"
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

// Windows-1252 text for the terminal (UTF-8).
std::string forTerminal(std::string_view text);

}  // namespace noctavo::cli
