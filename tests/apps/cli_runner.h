/*
 * Builds one shell command from the executable path and each argument, every piece single-quoted,
 * and sends standard output and standard error to two files in a temporary folder. After
 * std::system returns, the status is decoded and both files are read back into a CliRun. A test
 * then checks `status`, `out` and `err` instead of a live stream.
 */
#pragma once
// Runs the noctavo program as a user would, capturing exit status and output.
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/simhost/temp_folder.h"

namespace cli_testing {

struct CliRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Each embedded quote becomes '\'' (close the quote, add an escaped quote, reopen), so it's turns
// into 'it'\''s' and the shell passes it as one argument.
inline std::string quoted(const std::string& argument) {
  std::string text = "'";
  for (char c : argument) text += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return text + "'";
}

inline CliRun runNoctavo(const std::vector<std::string>& arguments) {
  testing_support::TempFolder folder;
  std::string command = quoted(NOCTAVO_CLI);
  for (const std::string& argument : arguments) command += " " + quoted(argument);
  command += " >" + quoted((folder / "out").string()) + " 2>" + quoted((folder / "err").string());
  const int raw = std::system(command.c_str());
  CliRun run;
  // A child that did not exit normally, for example one killed by a signal, reports -1, the same
  // as the default.
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = testing_support::readFile(folder / "out");
  run.err = testing_support::readFile(folder / "err");
  return run;
}

inline const std::string kSonatina = std::string(NOCTAVO_SOURCE_DIR) + "/examples/sonatina.json";

}  // namespace cli_testing
