#pragma once
// The command-line program: one subcommand per word (`noctavo show DOC`), each
// in a file of its own and listed once in subcommands.cpp.
#include <ostream>
#include <span>
#include <string>
#include <string_view>

namespace noctavo::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;    // the work itself failed
inline constexpr int kExitBadInput = 2;  // bad usage, or a document or script that cannot be used

struct Subcommand {
  std::string_view name;
  std::string_view arguments;  // as the usage line shows them, e.g. "DOC"
  std::string_view summary;    // one line for the command list
  // Runs with the arguments after the subcommand's name; messages go to `err`.
  int (*run)(std::span<const std::string> arguments, std::ostream& out, std::ostream& err);
};

// Every subcommand, in the order the help lists them.
std::span<const Subcommand> subcommands();

int runShow(std::span<const std::string> arguments, std::ostream& out, std::ostream& err);
int runMenu(std::span<const std::string> arguments, std::ostream& out, std::ostream& err);
int runRun(std::span<const std::string> arguments, std::ostream& out, std::ostream& err);
int runDialog(std::span<const std::string> arguments, std::ostream& out, std::ostream& err);
int runMarkers(std::span<const std::string> arguments, std::ostream& out, std::ostream& err);

}  // namespace noctavo::cli
