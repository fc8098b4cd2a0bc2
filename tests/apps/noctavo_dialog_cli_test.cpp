// noctavo dialog: a command's options dialog drawn as an HTML page, run as a user
// would run the program.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/options/descriptor_blocks.h"
#include "framework/options/option_controls.h"
#include "framework/options_dialog/caption_markup.h"
#include "simhost/encoding/text_encoding.h"
#include "tests/simhost/temp_folder.h"

namespace {

using testing::HasSubstr;
using testing_support::readFile;
using testing_support::TempFolder;

// Outcome of one run of the program: exit status and the full contents of stdout and stderr.
struct CliRun {
  // Stays -1 when the process did not exit normally, for example when a signal ended it.
  int status = -1;
  std::string out;
  std::string err;
};

// Wraps an argument in single quotes for the POSIX shell, so the shell expands nothing inside it.
// An embedded quote becomes '\'' (close, escaped quote, reopen), so it's becomes 'it'\''s'.
std::string quoted(const std::string& argument) {
  std::string text = "'";
  for (char c : argument) text += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return text + "'";
}

// Runs the program through the shell with stdout and stderr redirected to the files out and err in
// the folder, then reads both back. Each run overwrites them, so a result must be read before the
// next run in the same folder.
CliRun runNoctavo(const TempFolder& folder, const std::vector<std::string>& arguments) {
  std::string command = quoted(NOCTAVO_CLI);
  for (const std::string& argument : arguments) command += " " + quoted(argument);
  command += " >" + quoted((folder / "out").string()) + " 2>" + quoted((folder / "err").string());
  const int raw = std::system(command.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readFile(folder / "out"), readFile(folder / "err")};
}

// Gives the form a Windows-1252 caption takes on the page: converted to UTF-8, then &, <, > and "
// replaced by entities. Each character is handled once, so nothing is escaped twice; A<B & C
// becomes A&lt;B &amp; C.
std::string htmlText(const std::string& windows1252) {
  std::string out;
  for (char c : simhost::windows1252ToUtf8(windows1252)) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '"') out += "&quot;";
    else out += c;
  }
  return out;
}

// Every option's label (or radio choices), control and sheet must be on the page.
void expectEveryControl(const std::string& page, int variant, int language) {
  const options::DescriptorBlock& block = options::descriptorBlock(variant);
  const int count = options::controlCount(block, language);
  // Guards against a vacuous pass: with a count of zero the loop below would check nothing.
  ASSERT_GT(count, 0);
  for (int i = 0; i < count; ++i) {
    const framework::CaptionMarkup markup = framework::parseCaption(block[static_cast<size_t>(i)].caption(language));
    // Each control is found by its title attribute OptionN, with N its index, followed by a style
    // giving its left position.
    EXPECT_THAT(page, HasSubstr("title=\"Option" + std::to_string(i) + "\" style=\"left:")) << "option " << i;
    if (markup.opensSheet) {
      EXPECT_THAT(page, HasSubstr(htmlText(markup.sheetTitle))) << "option " << i;
    }
    // A caption with choices must show every choice text. Otherwise the label must stand between >
    // and <, that is, as the whole text of an element.
    if (markup.hasChoices) {
      for (const std::string& choice : markup.choices) EXPECT_THAT(page, HasSubstr(htmlText(choice))) << "option " << i;
    } else {
      EXPECT_THAT(page, HasSubstr(">" + htmlText(markup.label) + "<")) << "option " << i;
    }
  }
}

TEST(NoctavoDialogCli, AlignMoveAndProgramOptionsArePaintedWithEveryControl) {
  TempFolder folder;
  // Each case pairs the command code passed on the command line with the descriptor variant and
  // language index used by expectEveryControl. Language 1 is run with --lang de below.
  const struct {
    std::string code;
    int variant;
    int language;
    const char* title;
  } cases[] = {
      {"129", 29, 0, "Align/Move 2.51"},
      {"121", 21, 0, "Options 2.51"},
      {"121", 21, 1, "Optionen 2.51"},
  };
  for (const auto& c : cases) {
    // Code and language both go into the file name, so the English and German pages of 121 are
    // kept apart: dialog1210.html and dialog1211.html.
    const std::string file = (folder / ("dialog" + c.code + std::to_string(c.language) + ".html")).string();
    std::vector<std::string> arguments = {"dialog", c.code, "--html", file};
    // Language 0 passes no --lang, so those cases also cover the default language.
    if (c.language == 1) arguments.insert(arguments.end(), {"--lang", "de"});
    const CliRun run = runNoctavo(folder, arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    // The dialog title must be printed on stdout as well as written into the page.
    EXPECT_THAT(run.out, HasSubstr(c.title));
    const std::string page = readFile(file);
    EXPECT_THAT(page, HasSubstr("<!DOCTYPE html>"));
    EXPECT_THAT(page, HasSubstr(c.title));
    EXPECT_THAT(page, HasSubstr("title=\"OKBtn\" style=\"left:"));
    EXPECT_THAT(page, HasSubstr("title=\"CancelBtn\" style=\"left:"));
    expectEveryControl(page, c.variant, c.language);
  }
}

TEST(NoctavoDialogCli, TheAboutBoxIsCode7InBothLanguages) {
  TempFolder folder;
  const struct {
    const char* language;
    const char* caption;  // UTF-8, as on the page
    const char* tagline;
  } cases[] = {
      {"en", "About Noctavo", "Editing commands for Finale"},
      {"de", "\xC3\x9C" "ber Noctavo", "Bearbeitungsbefehle f\xC3\xBC" "r Finale"},
  };
  for (const auto& c : cases) {
    const std::string file = (folder / (std::string("about-") + c.language + ".html")).string();
    // The caption strings in the cases are already UTF-8, so they are compared with stdout and the
    // page directly, without htmlText.
    const CliRun run = runNoctavo(folder, {"dialog", "7", "--lang", c.language, "--html", file});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr(c.caption));
    const std::string page = readFile(file);
    EXPECT_THAT(page, HasSubstr(c.caption));
    EXPECT_THAT(page, HasSubstr(c.tagline));
    EXPECT_THAT(page, HasSubstr("Version 2.51"));
    EXPECT_THAT(page, HasSubstr("www.noctavo.example"));
    EXPECT_THAT(page, HasSubstr("title=\"OKBtn\" style=\"left:"));
  }
}

TEST(NoctavoDialogCli, BadUsageAndCommandsWithoutADialogExitWithStatus2) {
  TempFolder folder;
  const std::string file = (folder / "page.html").string();
  const struct {
    std::vector<std::string> arguments;
    std::string message;
  } cases[] = {
      {{"dialog"}, "expected a command code (CODE)"},
      {{"dialog", "129"}, "expected --html FILE"},
      {{"dialog", "abc", "--html", file}, "is not a command code"},
      {{"dialog", "129", "--html"}, "--html needs a value"},
      {{"dialog", "129", "--html", ""}, "cannot write : no file name given"},
      {{"dialog", "129", "--html", (folder / "no/such/folder.html").string()},
       "cannot write " + (folder / "no/such/folder.html").string() + ": cannot create a file in"},
      {{"dialog", "129", "--lang", "fr", "--html", file}, "unknown language 'fr'"},
      {{"dialog", "129", "--html", file, "extra"}, "unexpected argument 'extra'"},
      {{"dialog", "99", "--html", file}, "is not the code of a command with options"},
      {{"dialog", "1", "--html", file}, "is not the code of a command with options"},
      {{"dialog", "5", "--system", "2", "--html", file}, "--system belongs to the staff list manager"},
  };
  for (const auto& c : cases) {
    const CliRun run = runNoctavo(folder, c.arguments);
    // The expected message is streamed into the failure so the failing case can be told apart.
    EXPECT_EQ(run.status, 2) << c.message;
    EXPECT_THAT(run.err, HasSubstr(c.message));
  }
  // No case may create the page, even those whose --html value was usable, so bad usage must be
  // refused before writing.
  EXPECT_FALSE(std::filesystem::exists(file)) << "nothing is written on bad usage";

  // A page is replaced in one step: the old one stays until the new one is complete.
  const std::string old = "<!DOCTYPE html><p>old page</p>";
  // Seeds an old page so the next successful run can be checked for replacing it.
  std::ofstream(file, std::ios::binary) << old;
  const CliRun replaced = runNoctavo(folder, {"dialog", "129", "--html", file});
  EXPECT_EQ(replaced.status, 0) << replaced.err;
  EXPECT_NE(readFile(file), old);
  // The replacement must leave no dot-named file behind; out and err, which runNoctavo writes
  // here, do not start with a dot.
  for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
    EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << "left behind: " << entry.path();

  const CliRun help = runNoctavo(folder, {"--help"});
  EXPECT_THAT(help.out, HasSubstr("dialog CODE"));
}

}  // namespace

namespace {

// Path of the bundled orchestra document, shared by both tests below.
const std::string kOrchestra = (std::filesystem::path(NOCTAVO_SOURCE_DIR) / "examples" / "orchestra.json").string();

// The staff list manager on system 5 of the orchestra: every staff a line, the
// hidden oboe (it plays there) unchecked with its "*", the groups as columns.
TEST(NoctavoDialog, DrawsTheStaffListManagerAsItOpensOnASystem) {
  TempFolder folder;
  const std::string page = (folder / "manager.html").string();
  // Code 3 with --doc and --system opens the staff list manager on one system of that document.
  const CliRun run = runNoctavo(folder, {"dialog", "3", "--doc", kOrchestra, "--system", "5", "--html", page});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(run.out, HasSubstr("14 lines of system 5"));
  const std::string html = readFile(page);
  // &#9744; and &#9745; are the HTML entities of an empty and a checked ballot box. The names are
  // padded to fixed widths so the group columns line up.
  EXPECT_THAT(html, HasSubstr("&#9744; *Oboe            "));
  EXPECT_THAT(html, HasSubstr("&#9745; *Violin I        Strings         Violins"));
  // The Windows-1252 byte must appear as htmlText renders it.
  EXPECT_THAT(html, HasSubstr(htmlText("\xA6")));

  // Without --doc the manager still opens; this German run overwrites the same page file.
  const CliRun german = runNoctavo(folder, {"dialog", "3", "--lang", "de", "--html", page});
  ASSERT_EQ(german.status, 0) << german.err;
  EXPECT_THAT(german.out, HasSubstr(simhost::windows1252ToUtf8("Manager f\xFCr optimierte Akkoladen")));
  EXPECT_THAT(readFile(page), HasSubstr("Optimierungsfehler finden"));

  // --system without --doc, and a --doc that cannot be read, are both usage errors with status 2.
  EXPECT_EQ(runNoctavo(folder, {"dialog", "3", "--system", "5", "--html", page}).status, 2) << "--system needs --doc";
  EXPECT_EQ(runNoctavo(folder, {"dialog", "3", "--doc", (folder / "missing.json").string(), "--html", page}).status, 2);
}

// With --doc the staff list of Scale Staff Positions (114) shows the document's staves.
TEST(NoctavoDialog, FillsAKernelDialogsListsFromADocument) {
  TempFolder folder;
  const std::string page = (folder / "scale.html").string();
  // Without --doc the list holds none of the orchestra's staff names; with --doc, Violoncello
  // appears.
  const CliRun plain = runNoctavo(folder, {"dialog", "114", "--html", page});
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_THAT(readFile(page), testing::Not(HasSubstr("Violoncello")));
  const CliRun filled = runNoctavo(folder, {"dialog", "114", "--doc", kOrchestra, "--html", page});
  ASSERT_EQ(filled.status, 0) << filled.err;
  EXPECT_THAT(readFile(page), HasSubstr("Violoncello"));
}

}  // namespace
