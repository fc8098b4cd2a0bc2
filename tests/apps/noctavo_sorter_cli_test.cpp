// The text expression sorter through `noctavo`: menu command 4 filled in by the
// example answers file (deleting the unused definition), kernel command 109,
// which has no menu item, run through an invocation, and both dialogs drawn.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "simhost/files/document_file.h"
#include "simhost/session/finale_session.h"
#include "tests/apps/cli_runner.h"
#include "tests/simhost/temp_folder.h"
#include "tests/textexpr/text_document.h"

namespace {

using cli_testing::CliRun;
using cli_testing::runNoctavo;
using testing::HasSubstr;
using textexpr_test::Definition;

// Sorts text-expression definitions through noctavo and checks the result by reopening the saved
// document in a FinaleSession. The fixture builds a two-measure score with three definitions,
// Presto, unused and Adagio, adds two measure expressions, and saves it. expressionsOf reads a
// document back as its definition texts and its score uses, so the tests compare content rather
// than records. The tests run menu command 4 with an answers file from the source tree's examples
// folder, run command 109 by code and by name, and draw both dialogs to HTML with the dialog
// subcommand.
const std::filesystem::path kAnswers = std::filesystem::path(NOCTAVO_SOURCE_DIR) / "examples" / "answers";

// The definition texts (without their font commands) and the uses of a document.
struct Expressions {
  std::vector<std::string> definitions;
  std::vector<std::string> uses;
};

Expressions expressionsOf(const simhost::Document& document) {
  simhost::FinaleSession finale({}, document);
  textexpr_test::TextDocument text(finale.host());
  Expressions result;
  // Everything up to the last ')' is cut off to drop the font commands. A text without ')' gives
  // npos + 1, which is 0, so the text is kept whole.
  for (const std::string& shown : text.definitionTexts()) result.definitions.push_back(shown.substr(shown.rfind(')') + 1));
  result.uses = text.score();
  return result;
}

struct SorterCli : ::testing::Test {
  SorterCli() {
    simhost::FinaleSession finale({}, textexpr_test::scoreOf(2));
    textexpr_test::TextDocument text(finale.host());
    const std::vector<Definition> definitions = {{"Presto"}, {"unused"}, {"Adagio"}};
    // Definitions are numbered 1 to 3 in this unsorted order, so a sort has to move Adagio ahead
    // of Presto.
    for (size_t i = 0; i < definitions.size(); ++i) text.addDefinition(int32_t(i + 1), definitions[i]);
    text.addMeasureExpression(1, 1);
    text.addMeasureExpression(2, 3);
    simhost::saveDocument(finale.host().document(), input);
  }
  testing_support::TempFolder folder;
  std::filesystem::path input = folder / "expressions.json";
  std::filesystem::path output = folder / "out.json";
};

TEST_F(SorterCli, TheExampleAnswersSortAndDeleteTheUnusedDefinition) {
  const CliRun run = runNoctavo({"run", input.string(), "--command", "4", "--answers",
                                 (kAnswers / "sort-expressions-deleting-unused.json").string(), "-o", output.string()});
  ASSERT_EQ(run.status, 0) << run.err << run.out;
  const Expressions before = expressionsOf(simhost::loadDocument(input));
  const Expressions after = expressionsOf(simhost::loadDocument(output));
  // The definitions come out in alphabetical order with "unused" deleted. The uses still read the
  // same, so the references followed their definitions.
  EXPECT_EQ(after.definitions, (std::vector<std::string>{"Adagio", "Presto"}));
  EXPECT_EQ(after.uses, before.uses);
}

TEST_F(SorterCli, Command109RunsThroughAnInvocationWithoutAMenuItem) {
  for (const char* command : {"109", "TextExprSorter"}) {
    SCOPED_TRACE(command);
    // With --shift the sort runs on the stored settings. Both the code and the identifier must
    // reach command 109.
    const CliRun run = runNoctavo({"run", input.string(), "--command", command, "--shift", "-o", output.string()});
    ASSERT_EQ(run.status, 0) << run.err << run.out;
    const Expressions after = expressionsOf(simhost::loadDocument(output));
    // This run sorts but keeps the unused definition.
    EXPECT_EQ(after.definitions, (std::vector<std::string>{"Adagio", "Presto", "unused"}));
    EXPECT_EQ(after.uses, expressionsOf(simhost::loadDocument(input)).uses);
  }
}

TEST_F(SorterCli, BothDialogsAreDrawn) {
  struct Case {
    std::vector<std::string> arguments;
    std::string caption;
  } cases[] = {
      {{"4"}, "Text Expression Sorter 2.51"},
      {{"4", "--lang", "de"}, "Vortragsbezeichnungen sortieren 2.51"},
      {{"109", "--lang", "de"}, "Sortieren der Vortragsangaben"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    // Each case overwrites the same HTML file, and only the current case's page is read.
    const std::filesystem::path html = folder / "dialog.html";
    std::vector<std::string> arguments = {"dialog"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    arguments.insert(arguments.end(), {"--html", html.string()});
    const CliRun run = runNoctavo(arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr(c.caption));
    const std::string page = testing_support::readFile(html);
    // A control name tells the two dialogs apart: TxtSortGoBtn for command 4 and Option12 for
    // command 109.
    EXPECT_THAT(page, HasSubstr(c.arguments[0] == "4" ? "TxtSortGoBtn" : "Option12"));
  }
}

}  // namespace
