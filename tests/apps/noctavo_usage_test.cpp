// What a newcomer meets first: the usage of every subcommand (the same after
// --help and after a bad argument), the version, the list of commands, the menu
// with codes, names typed in any case or slightly wrong.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apps/noctavo/cli.h"
#include "tests/apps/cli_runner.h"

namespace {

using cli_testing::CliRun;
using cli_testing::kSonatina;
using cli_testing::runNoctavo;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

// Checks what noctavo shows first: help and errors for every subcommand returned by
// noctavo::cli::subcommands(), the version line, the commands and menu listings, command names
// matched ignoring case with suggestions for near misses, and escaping in messages. Each case runs
// the program through runNoctavo and checks the exit status, stdout and stderr. The statuses are 0
// for success, 1 for a command that is not built, and 2 for a refused command line or an
// unreadable file. kSonatina is a document path used wherever an argument needs one.
TEST(NoctavoUsage, HelpAndABadArgumentShowTheSameUsageForEverySubcommand) {
  for (const noctavo::cli::Subcommand& command : noctavo::cli::subcommands()) {
    const std::string name(command.name);
    SCOPED_TRACE(name);
    const CliRun help = runNoctavo({name, "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_THAT(help.out, testing::StartsWith("Usage: noctavo " + name));
    // The help output must be exactly usageText for the subcommand, so the two cannot drift apart.
    EXPECT_EQ(help.out, noctavo::cli::usageText(command));
    for (const noctavo::cli::OptionSpec& option : command.options)
      EXPECT_THAT(help.out, HasSubstr(std::string(option.name))) << "every option is in the usage";

    const CliRun bad = runNoctavo({name, "--no-such-option"});
    EXPECT_EQ(bad.status, 2);
    // The error is the message line, then a blank line, then the same usage text that --help
    // printed, all on stderr.
    EXPECT_EQ(bad.err, "noctavo " + name + ": unknown option '--no-such-option'\n\n" + help.out);
    EXPECT_THAT(bad.out, IsEmpty());
  }
  const CliRun run = runNoctavo({"help", "run"});
  EXPECT_EQ(run.status, 0);
  // The run usage must mention these options and the identifier form of a command name.
  for (const char* piece : {"--answers FILE", "--registry FILE", "identifier (Expand", "--in-place", "--quiet"})
    EXPECT_THAT(run.out, HasSubstr(piece));
}

TEST(NoctavoUsage, VersionAndTheCommandListNameTheProgram) {
  const CliRun version = runNoctavo({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "noctavo 2.51\n");
  const CliRun help = runNoctavo({"--help"});
  for (const char* piece : {"commands", "docs/cli.md", "--version"}) EXPECT_THAT(help.out, HasSubstr(piece));
  const CliRun typo = runNoctavo({"shwo"});
  EXPECT_EQ(typo.status, 2);
  // A mistyped subcommand gets the nearest subcommand suggested.
  EXPECT_THAT(typo.err, HasSubstr("unknown command 'shwo'; did you mean 'show'?"));
}

TEST(NoctavoUsage, RepeatedAndMalformedOptionsAreRefused) {
  const struct {
    std::vector<std::string> arguments;
    std::string message;
  } cases[] = {
      {{"run", kSonatina, "--command", "118", "--command", "119"}, "--command is given twice"},
      {{"run", kSonatina, "--command", "118", "--shift", "--shift"}, "--shift is given twice"},
      {{"run", kSonatina, "--command=118", "--lang", "de", "--lang=en"}, "--lang is given twice"},
      {{"run", kSonatina, "--command", "118", "--shift=yes"}, "--shift takes no value"},
      {{"run", kSonatina, "--command"}, "--command needs a value (NAME)"},
      {{"run", kSonatina}, "expected --command NAME"},
      {{"run", "--command", "118"}, "expected a document file (DOC)"},
      {{"show"}, "expected a document file (DOC)"},
      {{"show", kSonatina, kSonatina}, "unexpected argument '" + kSonatina + "'"},
      {{"menu", "--lang", "de", "--lang", "de"}, "--lang is given twice"},
      {{"dialog", "129"}, "expected --html FILE"},
  };
  // Every refusal exits with status 2, keeps stdout empty, and follows the message with a blank
  // line and the usage.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const CliRun run = runNoctavo(c.arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_THAT(run.err, HasSubstr(c.message + "\n\nUsage: noctavo "));
    EXPECT_THAT(run.out, IsEmpty());
  }
}

TEST(NoctavoUsage, CommandsListsTheCatalogueWithWhatRunsInThisBuild) {
  const CliRun english = runNoctavo({"commands"});
  ASSERT_EQ(english.status, 0) << english.err;
  // The columns are code, identifier, whether the command is built, group, and menu text. Code 5
  // has "-" for both identifier and group, and its built column may read either yes or no.
  EXPECT_THAT(english.out, testing::StartsWith("code  identifier"));
  EXPECT_THAT(english.out, testing::ContainsRegex("\n 118  Expand +yes +Spacing +NV &Expand Spacing\\.\\.\\.\n"));
  EXPECT_THAT(english.out, testing::ContainsRegex("\n 129  AlignDynamics +yes +"));
  EXPECT_THAT(english.out, testing::ContainsRegex("\n 101  Remove +no +"));
  EXPECT_THAT(english.out, testing::ContainsRegex("\n   5  - +(yes|no) +- +NV &Browser\\.\\.\\.\n"));
  EXPECT_THAT(english.out, HasSubstr("\n80 commands, "));

  const CliRun german = runNoctavo({"commands", "--lang", "de"});
  ASSERT_EQ(german.status, 0) << german.err;
  // The German listing translates the group and the menu text, but the identifier stays Expand.
  EXPECT_THAT(german.out, testing::ContainsRegex("\n 118  Expand +yes +Ausrichtung +NV &Aufteilung weiter\\.\\.\\.\n"));
}

TEST(NoctavoUsage, MenuShowsCodesAndIdentifiersWhenAsked) {
  const CliRun plain = runNoctavo({"menu"});
  ASSERT_EQ(plain.status, 0);
  EXPECT_THAT(plain.out, HasSubstr("\n  &Expand Spacing...\n"));
  const CliRun codes = runNoctavo({"menu", "--codes"});
  ASSERT_EQ(codes.status, 0) << codes.err;
  EXPECT_THAT(codes.out, HasSubstr("\n  &Expand Spacing...  (118 Expand)\n"));
  EXPECT_THAT(codes.out, HasSubstr("&Browser...  (5)\n"));
  // Only command items get a code; submenu titles such as M&usic are printed bare.
  EXPECT_THAT(codes.out, HasSubstr("\nM&usic\n"));  // submenu titles carry no code
}

TEST(NoctavoUsage, IdentifiersIgnoreCaseAndUnknownNamesSuggestTheNearest) {
  for (const char* name : {"expand", "EXPAND", "alignDYNAMICS"}) {
    SCOPED_TRACE(name);
    const CliRun run = runNoctavo({"run", kSonatina, "--command", name, "--shift"});
    // Each spelling must be accepted as a command name; the only check is that no "no menu item"
    // error appears.
    EXPECT_THAT(run.err, Not(HasSubstr("no menu item"))) << run.err;
  }
  const struct {
    const char* typed;
    const char* suggestion;
  } cases[] = {
      {"Expnad", "did you mean 'Expand'?"},
      {"AlignDynamic", "did you mean 'AlignDynamics'?"},
      {"Expand Spacin", "did you mean 'Expand Spacing...'?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const CliRun run = runNoctavo({"run", kSonatina, "--command", c.typed});
    EXPECT_EQ(run.status, 2);
    EXPECT_THAT(run.err, HasSubstr(c.suggestion));
  }
  const CliRun far = runNoctavo({"run", kSonatina, "--command", "Zzzzzzzzzzzz"});
  EXPECT_EQ(far.status, 2);
  // A name far from every candidate gets no suggestion, only a pointer to the commands listing.
  EXPECT_THAT(far.err, Not(HasSubstr("did you mean")));
  EXPECT_THAT(far.err, HasSubstr("noctavo commands lists them"));
}

TEST(NoctavoUsage, DialogAndRunGiveTheSameAnswerForACommandThatIsNotBuilt) {
  testing_support::TempFolder folder;
  const CliRun run = runNoctavo({"run", kSonatina, "--command", "101"});
  // A catalogued command that is not built exits with status 1 and prints its message on stdout.
  EXPECT_EQ(run.status, 1);
  EXPECT_THAT(run.out, HasSubstr("This command is not available in this version."));
  const CliRun dialog = runNoctavo({"dialog", "101", "--html", (folder / "page.html").string()});
  EXPECT_EQ(dialog.status, 1);
  EXPECT_THAT(dialog.err, HasSubstr("command 101 (Remove): This command is not available in this version."));
  // dialog gives the same answer on stderr, with the command's code and name, and writes no page.
  EXPECT_FALSE(std::filesystem::exists(folder / "page.html"));
}

TEST(NoctavoUsage, MessagesShowBytesThatAreNotUtf8AsEscapes) {
  const CliRun show = runNoctavo({"show", "/no/such/\xFF\xFE.json"});
  EXPECT_EQ(show.status, 2);
  // Bytes that are not UTF-8 appear as \x escapes in messages.
  EXPECT_THAT(show.err, HasSubstr("/no/such/\\xFF\\xFE.json: cannot read: No such file or directory"));
  const CliRun run = runNoctavo({"run", kSonatina, "--command", "Exp\xE9nd\x1B[2J"});
  EXPECT_EQ(run.status, 2);
  // The escape byte 0x1B is escaped as well, although it is valid UTF-8, so control sequences
  // cannot reach the terminal.
  EXPECT_THAT(run.err, HasSubstr("Exp\\xE9nd\\x1B[2J"));
  // The raw bytes 0xFF and 0x1B must appear in none of the four streams.
  for (const std::string& text : {show.err, run.err, show.out, run.out}) {
    for (char c : text) {
      EXPECT_NE(static_cast<unsigned char>(c), 0xFF);
      EXPECT_NE(static_cast<unsigned char>(c), 0x1B);
    }
  }
}

}  // namespace
