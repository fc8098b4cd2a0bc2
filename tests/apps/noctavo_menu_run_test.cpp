// noctavo menu and noctavo run: the plug-in started through its entry points in
// the replacement Finale, as a user sees it from the command line.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "simhost/files/document_file.h"
#include "tests/apps/cli_runner.h"
#include "tests/simhost/temp_folder.h"

namespace {

using cli_testing::CliRun;
using cli_testing::kSonatina;
using cli_testing::runNoctavo;
using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::IsEmpty;

// Splitting with getline means a final newline adds no empty line, and an empty text gives no
// lines.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// The outline of a menu printout as shapeOf counts it.
struct MenuShape {
  std::vector<std::string> topLevel;  // unindented lines, separators left out
  int submenuCommands = 0;            // lines indented by two blanks, separators left out
  int separators = 0;
};

// Either separator spelling counts as a separator. Any other line that starts with two blanks
// counts as a submenu command, deeper indents included. All remaining lines are top-level entries,
// kept in printed order.
MenuShape shapeOf(const std::string& output) {
  MenuShape shape;
  for (const std::string& line : lines(output)) {
    if (line == "---" || line == "  ---") ++shape.separators;
    else if (line.starts_with("  ")) ++shape.submenuCommands;
    else shape.topLevel.push_back(line);
  }
  return shape;
}

// The fourteen top-level entries are seven submenus and seven commands. With 73 commands inside
// the submenus, that makes 80.
TEST(NoctavoMenu, PrintsEightyCommandsUnderSevenSubmenus) {
  struct Case {
    std::vector<std::string> arguments;
    std::vector<std::string> topLevel;
    std::string firstSubmenuItem;
  };
  // English captions are expected for the default, for explicit en, and for Finale versions given
  // as a year or in hex. They are also expected for --lang it, which is accepted but prints these
  // same captions.
  const std::vector<std::string> english = {
      "&Browser...", "M&usic", "&Spacing", "Layou&t", "Mo&dify", "&New Spacing...", "&Lyrics", "&Parts",
      "&Miscellaneous", "P&rint Multiple Files...", "Save Multiple Files As Audio...", "&Options...",
      "Us&er Manual", "A&bout..."};
  const Case cases[] = {
      {{"menu"}, english, "  &Harmonics..."},
      {{"menu", "--lang", "en", "--finale-version", "2003"}, english, "  &Harmonics..."},
      {{"menu", "--finale-version", "1998"}, english, "  &Harmonics..."},
      {{"menu", "--lang", "it", "--finale-version", "0x0A000000"}, english, "  &Harmonics..."},
      {{"menu", "--lang", "de"},
       {"&Browser...", "&Noten", "&Ausrichtung", "&Systemlayout", "Ve&r\xC3\xA4ndern", "N&eue Notenaufteilung...",
        "&Liedtext", "S&timmen", "Vers&chiedenes", "&Dateien drucken...", "&Dateien als Audio speichern...",
        "Einste&llungen...", "&Handbuch", "&\xC3\x9C" "ber Noctavo..."},
       "  &Flageolette..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    const CliRun run = runNoctavo(c.arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.err, IsEmpty());
    const MenuShape shape = shapeOf(run.out);
    // ElementsAreArray also checks the order of the entries.
    EXPECT_THAT(shape.topLevel, ElementsAreArray(c.topLevel));
    // 7 of the 80 commands sit at the top level.
    EXPECT_EQ(shape.submenuCommands, 73);
    EXPECT_EQ(shape.separators, 22);
    const std::vector<std::string> all = lines(run.out);
    // Guards the indexing below.
    ASSERT_GE(all.size(), 4u);
    // The Browser entry comes first, then a separator, then the first submenu heading, so the
    // fourth line is that submenu's first command.
    EXPECT_EQ(all[1], "---");
    EXPECT_EQ(all[3], c.firstSubmenuItem);
  }
}

// Each bad option gives status 2 and nothing on stdout. The year 1998 is accepted above while 1999
// is refused, and a bare 0x has no digits.
TEST(NoctavoMenu, RefusesBadOptionsWithStatus2) {
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  const Case cases[] = {
      {{"menu", "--lang", "es"}, "unknown menu language 'es'"},
      {{"menu", "--lang"}, "--lang needs a value"},
      {{"menu", "--finale-version", "1999"}, "'1999' is no Finale version"},
      {{"menu", "--finale-version", "0x"}, "'0x' is no Finale version"},
      {{"menu", "extra"}, "unexpected argument 'extra'"},
  };
  for (const Case& c : cases) {
    const CliRun run = runNoctavo(c.arguments);
    EXPECT_EQ(run.status, 2) << c.message;
    EXPECT_THAT(run.err, HasSubstr(c.message));
    EXPECT_THAT(run.out, IsEmpty());
  }
}

// Every spelling resolves to the same item, whose body is absent. The run ends with status 1 and
// the apology on stdout, yet -o still writes the document.
TEST(NoctavoRun, ACommandWithoutItsBodySaysSoAndFails) {
  testing_support::TempFolder folder;
  // The same menu item by its code, its identifier and its caption, spelled as the
  // catalogue has it or without prefix and mark.
  for (const std::string command : {"101", "Remove", "NV Re&move...", "Remove...", "Re&move..."}) {
    SCOPED_TRACE(command);
    const std::filesystem::path out = folder / "out.json";
    // Clears the previous spelling's file so that the exists check below sees this run's write.
    // Removing a missing path just returns false.
    std::filesystem::remove(out);
    const CliRun run = runNoctavo({"run", kSonatina, "--command", command, "--select", "2-3,1-2", "-o", out.string()});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.out, "Noctavo 2.51: This command is not available in this version.\n");
    ASSERT_TRUE(std::filesystem::exists(out));
    // Nothing ran, so the saved document is the one that was loaded.
    EXPECT_EQ(testing_support::readFile(out), testing_support::readFile(kSonatina));
  }
}

// With --lang de, the caption Handbuch finds the manual item and the failure message comes in
// German. StartsWith allows further text after it.
TEST(NoctavoRun, TheUserManualMessageAppearsInTheSessionsLanguage) {
  const CliRun run = runNoctavo({"run", kSonatina, "--command", "Handbuch", "--lang", "de", "--shift"});
  EXPECT_EQ(run.status, 1);
  EXPECT_THAT(run.out, testing::StartsWith("Noctavo 2.51: Das Handbuch wurde nicht gefunden."));
}

// Usage and input errors exit with status 2 before anything is written.
TEST(NoctavoRun, BadUsageAndBadInputWriteNothing) {
  testing_support::TempFolder folder;
  // A lone brace makes a damaged document, and the error is expected to name its file.
  const auto damaged = folder.write("damaged.json", "{");
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  const std::string out = (folder / "out.json").string();
  // Proportionality... names two items, so only a code (106 or 206) can pick one. The selection
  // 3-2 runs backwards, and 19-21 ends past the 20 measures.
  const Case cases[] = {
      {{"run", kSonatina, "-o", out}, "expected --command"},
      {{"run", "--command", "129", "-o", out}, "expected a document file"},
      {{"run", kSonatina, "--command", "Frobnicate...", "-o", out}, "no menu item is called 'Frobnicate...'"},
      {{"run", kSonatina, "--command", "113", "-o", out}, "no menu item has the command code 113"},
      {{"run", kSonatina, "--command", "Proportionality...", "-o", out}, "give its code: 106 or 206"},
      {{"run", damaged.string(), "--command", "129", "-o", out}, damaged.string()},
      {{"run", (folder / "absent.json").string(), "--command", "129", "-o", out}, "cannot read"},
      {{"run", kSonatina, "--command", "129", "--select", "3-2", "-o", out}, "'3-2' is no selection"},
      {{"run", kSonatina, "--command", "129", "--select", "1-2,x", "-o", out}, "'1-2,x' is no selection"},
      {{"run", kSonatina, "--command", "129", "--select", "19-21", "-o", out},
       "the selection 19-21 does not fit the document (20 measures, 4 staves)"},
      {{"run", kSonatina, "--command", "129", "--lang", "xx", "-o", out}, "unknown menu language 'xx'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const CliRun run = runNoctavo(c.arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_THAT(run.err, HasSubstr(c.message));
    EXPECT_THAT(run.out, IsEmpty());
    // No case may create out.json, so checking after every run catches whichever case would write
    // it.
    EXPECT_FALSE(std::filesystem::exists(out));
  }
}

}  // namespace
