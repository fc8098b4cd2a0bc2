#pragma once
// The command-line program: one subcommand per word (`noctavo show DOC`), each
// in a file of its own and described once, with its options, in the table of
// subcommands.cpp. From that table come the usage text that --help prints and
// that follows a bad argument, and the parsing of the arguments.
#include <map>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace noctavo::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;    // the work itself failed
inline constexpr int kExitBadInput = 2;  // bad usage, or a document or script that cannot be used

// The program's own version (the plug-in's product version).
inline constexpr std::string_view kVersion = "2.51";

struct OptionSpec {
  std::string_view name;   // "--command", "-o"
  std::string_view value;  // what follows it in the usage ("FILE"); empty for a switch
  std::string_view help;   // one line
  bool required = false;
};

struct Invocation;

struct Subcommand {
  std::string_view name;
  std::string_view operands;  // the words before the options, e.g. "DOC"; each is required
  std::string_view summary;   // one line for the command list
  std::span<const OptionSpec> options;
  std::string_view details;  // printed by --help after the options; may be empty
  // Runs with the parsed arguments; messages go to `err`.
  int (*run)(const Invocation& invocation, std::ostream& out, std::ostream& err);
};

// The arguments after the subcommand's name, checked against its table: every
// option known, given once, with its value; the operands counted.
struct Invocation {
  const Subcommand* command = nullptr;
  std::vector<std::string> operands;
  std::map<std::string, std::string, std::less<>> options;  // a switch holds ""

  bool has(std::string_view option) const { return options.contains(option); }
  std::optional<std::string> value(std::string_view option) const;

  // "noctavo run: MESSAGE" on `err`.
  void say(std::ostream& err, std::string_view message) const;
  // The message, then the usage text; returns kExitBadInput.
  int badUsage(std::ostream& err, std::string_view message) const;
};

// Every subcommand, in the order the help lists them.
std::span<const Subcommand> subcommands();

// "Usage: noctavo run DOC --command NAME [...]", the summary, the options.
std::string usageText(const Subcommand& command);
// Parses `arguments` for `command`; on failure `error` says why (UTF-8 safe).
std::optional<Invocation> parseInvocation(const Subcommand& command, std::span<const std::string> arguments,
                                          std::string& error);

// A text for a message: bytes that are not UTF-8, and control characters, are
// shown as \xNN, so a message never passes raw bytes to the terminal.
std::string printable(std::string_view text);
// "'TEXT'" made printable: for file names and arguments quoted in messages.
std::string quotedArgument(std::string_view text);

int runShow(const Invocation& invocation, std::ostream& out, std::ostream& err);
int runMenu(const Invocation& invocation, std::ostream& out, std::ostream& err);
int runRun(const Invocation& invocation, std::ostream& out, std::ostream& err);
// run --folder: the print or audio job (batch_run.cpp).
int runBatch(const Invocation& invocation, std::ostream& out, std::ostream& err);
int runDialog(const Invocation& invocation, std::ostream& out, std::ostream& err);
int runCommands(const Invocation& invocation, std::ostream& out, std::ostream& err);
int runRender(const Invocation& invocation, std::ostream& out, std::ostream& err);
int runMarkers(const Invocation& invocation, std::ostream& out, std::ostream& err);
int runKeys(const Invocation& invocation, std::ostream& out, std::ostream& err);

}  // namespace noctavo::cli
