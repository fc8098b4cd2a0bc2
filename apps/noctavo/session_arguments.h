#pragma once
// Options shared by the subcommands that start the plug-in in the replacement
// Finale: the menu language and Finale's version.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "simhost/desktop/finale_menu_bar.h"

namespace noctavo::cli {

struct SessionArguments {
  simhost::MenuLanguage language = simhost::MenuLanguage::english;
  uint32_t versionNumber = 0x0E000000;  // Finale 2009
};

enum class OptionResult { notMine, taken, bad };

// Takes --lang L or --finale-version N at arguments[index] (advancing index past
// its value). `error` says what is wrong when the result is bad.
OptionResult takeSessionOption(std::span<const std::string> arguments, size_t& index, SessionArguments& session,
                               std::string& error);

inline constexpr std::string_view kSessionOptionsUsage = "[--lang en|de|it|fr] [--finale-version N]";

// Windows-1252 text for the terminal (UTF-8).
std::string forTerminal(std::string_view text);

}  // namespace noctavo::cli
