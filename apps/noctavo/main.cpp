// noctavo: runs the plug-in's documents and commands in the replacement Finale host.
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "apps/noctavo/cli.h"
#include "apps/noctavo/command_lookup.h"

namespace {

using namespace noctavo::cli;

void printHelp(std::ostream& out) {
  out << "Usage: noctavo COMMAND [ARGUMENTS]\n"
         "       noctavo COMMAND --help\n"
         "       noctavo --version\n"
         "\n"
         "Runs the Noctavo plug-in's commands on documents (JSON files) in a replacement Finale host.\n"
         "\n"
         "Commands:\n";
  for (const Subcommand& command : subcommands()) {
    std::string usage(command.name);
    if (!command.operands.empty()) usage += " " + std::string(command.operands);
    // Each name and its operands are padded to 14 columns, and longer usages get a single space.
    // For example, "run DOC" (7 characters) gets 7 spaces.
    out << "  " << usage << std::string(usage.size() < 14 ? 14 - usage.size() : 1, ' ') << command.summary << "\n";
  }
  out << "\n"
         "Exit status: 0 on success, 1 when the work failed, 2 on bad usage or bad input.\n"
         "docs/cli.md describes every command; examples/ holds documents and answers files to try.\n";
}

// The bare word "help" counts as a help request too.
bool isHelp(std::string_view argument) { return argument == "--help" || argument == "-h" || argument == "help"; }

}  // namespace

int main(int argc, char** argv) {
  // argv[0] is dropped, so arguments[0] is the command name.
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (arguments.empty()) {
    std::cerr << "noctavo: no command given\n\n";
    printHelp(std::cerr);
    return kExitBadInput;
  }
  // Help and --version are answered here only when they are the sole argument. "noctavo --help x"
  // falls through to the command lookup and gets the unknown-command message.
  if (isHelp(arguments[0]) && arguments.size() == 1) {
    printHelp(std::cout);
    return kExitOk;
  }
  if (arguments[0] == "--version" && arguments.size() == 1) {
    std::cout << "noctavo " << kVersion << "\n";
    return kExitOk;
  }
  // "noctavo help run" is "noctavo run --help".
  const bool helpFor = arguments[0] == "help" && arguments.size() == 2;
  const std::string& name = helpFor ? arguments[1] : arguments[0];
  for (const Subcommand& command : subcommands()) {
    if (command.name != name) continue;
    // The arguments after the first. For "help run", rest is {"run"}, but helpFor already decides
    // the outcome.
    const std::span<const std::string> rest(arguments.begin() + 1, arguments.end());
    // --help counts only as the single argument after the command name. Elsewhere it goes to
    // parseInvocation with the rest.
    if (helpFor || (rest.size() == 1 && isHelp(rest[0]))) {
      std::cout << usageText(command);
      return kExitOk;
    }
    std::string error;
    const std::optional<Invocation> invocation = parseInvocation(command, rest, error);
    if (!invocation) {
      std::cerr << "noctavo " << command.name << ": " << error << "\n\n" << usageText(command);
      return kExitBadInput;
    }
    // The first subcommand with a matching name runs, and its status is the program's exit status.
    return command.run(*invocation, std::cout, std::cerr);
  }
  std::vector<std::string_view> names;
  for (const Subcommand& command : subcommands()) names.push_back(command.name);
  std::cerr << "noctavo: unknown command " << quotedArgument(name);
  // A suggestion is added only when nearestName returns a non-empty name.
  if (const std::string near = nearestName(name, names); !near.empty()) std::cerr << "; did you mean '" << near << "'?";
  std::cerr << " (noctavo --help lists the commands)\n";
  return kExitBadInput;
}
