// noctavo: runs the plug-in's documents and commands in the replacement Finale host.
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "apps/noctavo/cli.h"

namespace {

using namespace noctavo::cli;

void printHelp(std::ostream& out) {
  out << "Usage: noctavo COMMAND [ARGUMENTS]\n"
         "       noctavo COMMAND --help\n"
         "\n"
         "Works on Noctavo documents (JSON files) in a replacement Finale host.\n"
         "\n"
         "Commands:\n";
  for (const Subcommand& command : subcommands()) {
    const std::string usage = std::string(command.name) + " " + std::string(command.arguments);
    // Long usage lines put the summary on a line of its own.
    if (usage.size() < 16)
      out << "  " << usage << std::string(16 - usage.size(), ' ') << command.summary << "\n";
    else
      out << "  " << usage << "\n" << std::string(18, ' ') << command.summary << "\n";
  }
  out << "\n"
         "Exit status: 0 on success, 1 when the work failed, 2 on bad usage or bad input.\n";
}

bool isHelp(std::string_view argument) { return argument == "--help" || argument == "-h" || argument == "help"; }

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (arguments.empty()) {
    std::cerr << "noctavo: no command given\n\n";
    printHelp(std::cerr);
    return kExitBadInput;
  }
  if (isHelp(arguments[0])) {
    printHelp(std::cout);
    return kExitOk;
  }
  for (const Subcommand& command : subcommands()) {
    if (command.name != arguments[0]) continue;
    const std::span<const std::string> rest(arguments.begin() + 1, arguments.end());
    if (rest.size() == 1 && isHelp(rest[0])) {
      std::cout << "Usage: noctavo " << command.name << " " << command.arguments << "\n\n" << command.summary << "\n";
      return kExitOk;
    }
    return command.run(rest, std::cout, std::cerr);
  }
  std::cerr << "noctavo: unknown command '" << arguments[0] << "' (noctavo --help lists the commands)\n";
  return kExitBadInput;
}
