/*
 * These helpers turn command-line options into settings for a simulated Finale session and check a
 * run's files before any work. sessionArguments reads the menu language and the Finale version; an
 * option that is not given keeps the SessionArguments default. forTerminal converts Windows-1252
 * text to UTF-8 for printing. runFiles first checks that the output and settings files can be
 * written, and only then loads the answers file and opens the settings store. Each function
 * reports its first problem through error and returns nullopt.
 */
#include "apps/noctavo/session_arguments.h"

#include <charconv>
#include <optional>

#include "simhost/session/sim_finale.h"
#include "simhost/system/atomic_file.h"
#include "simhost/encoding/text_encoding.h"

namespace noctavo::cli {
namespace {

// Only these four lowercase codes are accepted; "EN" or "english" is refused.
std::optional<simhost::MenuLanguage> languageNamed(std::string_view name) {
  if (name == "en") return simhost::MenuLanguage::english;
  if (name == "de") return simhost::MenuLanguage::german;
  if (name == "it") return simhost::MenuLanguage::italian;
  if (name == "fr") return simhost::MenuLanguage::french;
  return std::nullopt;
}

// A release year (2009) or a host version number in hexadecimal (0x0E000000).
std::optional<uint32_t> versionNumberFrom(std::string_view text) {
  // Hexadecimal must have digits after the prefix, fill the whole text and fit 32 bits; "0x" on
  // its own is refused by the size check.
  if (text.starts_with("0x") || text.starts_with("0X")) {
    uint32_t number = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data() + 2, end, number, 16);
    if (ec != std::errc() || ptr != end || text.size() == 2) return std::nullopt;
    return number;
  }
  // Any other text must be a whole decimal number, which hostVersionNumberOfYear turns into the
  // version number.
  int32_t year = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, year);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return simhost::hostVersionNumberOfYear(year);
}

}  // namespace

// Language is checked before version, so with two bad options only the language error is reported.
std::optional<SessionArguments> sessionArguments(const Invocation& invocation, std::string& error) {
  SessionArguments session;
  if (const std::optional<std::string> value = invocation.value(kLanguageOption.name)) {
    const std::optional<simhost::MenuLanguage> language = languageNamed(*value);
    if (!language) {
      error = "unknown menu language " + quotedArgument(*value) + " (en, de, it or fr)";
      return std::nullopt;
    }
    session.language = *language;
  }
  if (const std::optional<std::string> value = invocation.value(kFinaleVersionOption.name)) {
    const std::optional<uint32_t> number = versionNumberFrom(*value);
    if (!number) {
      error = quotedArgument(*value) +
              " is no Finale version (a release year such as 2009, or a version number such as 0x0E000000)";
      return std::nullopt;
    }
    session.versionNumber = *number;
  }
  return session;
}

std::string forTerminal(std::string_view text) { return simhost::windows1252ToUtf8(text); }

// Both writability checks come before anything is loaded, so an unwritable -o or --registry is
// reported even when the answers file is broken.
std::optional<RunFiles> runFiles(const Invocation& invocation, const std::optional<std::string>& output,
                                 std::string& error) {
  const std::optional<std::string> registryFile = invocation.value("--registry");
  try {
    if (output) simhost::checkWritable(*output);
  } catch (const simhost::FileWriteError& failure) {
    error = "cannot save to " + *output + ": " + failure.what();
    return std::nullopt;
  }
  try {
    if (registryFile) simhost::checkWritable(*registryFile);
  } catch (const simhost::FileWriteError& failure) {
    error = "settings file " + *registryFile + " cannot be written: " + failure.what();
    return std::nullopt;
  }
  RunFiles files;
  try {
    if (const std::optional<std::string> answersFile = invocation.value("--answers"))
      files.answers = loadAnswers(*answersFile);
    // With no --registry the store pointer stays null, and no settings file is opened.
    if (registryFile) files.registry = std::make_unique<simhost::JsonSettingsStore>(*registryFile);
  } catch (const AnswersFileError& failure) {
    error = failure.what();
    return std::nullopt;
  } catch (const simhost::SettingsFileError& failure) {
    error = failure.what();
    return std::nullopt;
  }
  return files;
}

}  // namespace noctavo::cli
