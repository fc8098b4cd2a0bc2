// The text expression browser (menu command 5) through `noctavo` on
// examples/expressions.json, as a host of 2009 keeps it: each example answers
// file run and what it leaves in the saved document, and the browser drawn with
// its cells and its help window.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "host/records/layouts.h"
#include "simhost/document/stored_records.h"
#include "simhost/files/document_file.h"
#include "tests/apps/cli_runner.h"
#include "tests/simhost/temp_folder.h"

namespace {

using cli_testing::CliRun;
using cli_testing::runNoctavo;
using testing::HasSubstr;

namespace older = records::expression_definition;
namespace newer = records::expression_definition2004;
namespace mt = records::metatool_assignment;
// The example document and its answers folder; runs never write here.
const std::filesystem::path kExamples = std::filesystem::path(NOCTAVO_SOURCE_DIR) / "examples";

// What a host of 2009 shows for definition `number`: its text block's text when it
// has the newer form, else the older form's text; "(none)" without either.
std::string shownText(const simhost::Document& d, int32_t number) {
  // A newer-form definition points through its textBlock field to a block_text record, whose bytes
  // are read as a zero-terminated string. The newer form wins even when an older record also
  // exists.
  if (const simhost::Bytes* block = d.record({simhost::kNewerDefinitionTag, number, 0, 0})) {
    const simhost::Bytes* text = d.record({records::block_text::kTag, newer::textBlock.get(block->data()), 0, 0});
    return text ? std::string(reinterpret_cast<const char*>(text->data())) : "(no text block)";
  }
  // Without the newer form, the older record's text starts at kTextOffset, and the length leaves
  // out the record's last byte. The record must be longer than that offset.
  const simhost::Bytes* record = d.record({older::kTag, number, 0, 0});
  if (!record) return "(none)";
  return std::string(reinterpret_cast<const char*>(record->data() + older::kTextOffset),
                     record->size() - older::kTextOffset - 1);
}

// Returns -1 when definition `number` has no newer-form record, so the field is only read from
// records that exist.
int16_t newerWord(const simhost::Document& d, int32_t number, const records::Field<int16_t>& field) {
  const simhost::Bytes* block = d.record({simhost::kNewerDefinitionTag, number, 0, 0});
  return block ? field.get(block->data()) : int16_t(-1);
}

// Assignments are keyed by the character code of the key. A key with no record reads as definition
// 0.
int metatoolDefinition(const simhost::Document& d, char key) {
  const simhost::Bytes* record = d.record({mt::kTag, key, 0, 0});
  return record ? mt::definition.get(record->data()) : 0;
}

// Members are initialized in declaration order, so `folder` must stay above `output`, whose path
// is built from it. `before` is the untouched example, loaded once for each test to compare
// against the saved output.
struct BrowserCli : ::testing::Test {
  // Runs menu command 5 on the example with one answers file and writes the result to `output`.
  CliRun run(const char* answers) {
    return runNoctavo({"run", (kExamples / "expressions.json").string(), "--command", "5", "--answers",
                       (kExamples / "answers" / answers).string(), "-o", output.string()});
  }
  testing_support::TempFolder folder;
  std::filesystem::path output = folder / "out.json";
  simhost::Document before = simhost::loadDocument(kExamples / "expressions.json");
};

// The answers edit texts, styles and sizes, drag a style over definitions 15 to 17, set a playback
// value and give key 1 to definition 6. Definition 20 and the entries must stay as they were.
TEST_F(BrowserCli, EditingTextsStylesSizesAndPlaybackInTheOneDimensionalView) {
  const CliRun result = run("browser-edit-expressions.json");
  ASSERT_EQ(result.status, 0) << result.err << result.out;
  const simhost::Document after = simhost::loadDocument(output);
  EXPECT_EQ(shownText(after, 14), "^font(Times New Roman)^size(12)^nfx(3)cresc. poco a poco");
  for (int32_t n : {15, 16, 17}) EXPECT_THAT(shownText(after, n), HasSubstr("^nfx(3)")) << "the drag made it bold";
  EXPECT_THAT(shownText(after, 18), HasSubstr("^nfx(2)")) << "below the drag";
  EXPECT_EQ(shownText(after, 19), "^font(Times New Roman)^size(14)^nfx(2)dolce");
  // The answers ask for a value outside the transposition's range, and -127 is where it is
  // expected to end up.
  EXPECT_EQ(newerWord(after, 45, newer::playback1), -127) << "clamped to the transposition's range";
  EXPECT_EQ(metatoolDefinition(after, '1'), 6) << "Ok gave key 1 to the selected definition";
  EXPECT_EQ(metatoolDefinition(after, 'F'), 6) << "keys of other definitions stay";
  EXPECT_EQ(shownText(after, 20), shownText(before, 20));
  EXPECT_TRUE(after.frames() == before.frames());
}

// Definition 61 is expected to be a copy of definition 25 with its own text block, and 62 a new
// definition. The check on 63 shows that nothing beyond that is created.
TEST_F(BrowserCli, FilteringDuplicatingAndANewDefinition) {
  const CliRun result = run("browser-filter-and-duplicate.json");
  ASSERT_EQ(result.status, 0) << result.err << result.out;
  const simhost::Document after = simhost::loadDocument(output);
  EXPECT_EQ(shownText(after, 61), "^font(Times New Roman)^size(12)^nfx(2)senza sord. poco a poco");
  EXPECT_EQ(newerWord(after, 61, newer::playback2), 7) << "the copy keeps its controller";
  // The copy must not share its original's text block; otherwise editing one would change the
  // other.
  EXPECT_NE(newerWord(after, 61, newer::textBlock), newerWord(after, 25, newer::textBlock));
  EXPECT_EQ(shownText(after, 25), shownText(before, 25)) << "the original stays";
  // Made in the older form; the host keeps it with a text block of its own as well.
  EXPECT_EQ(shownText(after, 62), "^font(Times New Roman)^size(11)^nfx(0)morendo e niente");
  EXPECT_EQ(shownText(after, 63), "(none)");
  EXPECT_EQ(metatoolDefinition(after, '1'), 62);
}

// Draws dialog 5 to an HTML page twice: in English with the example document loaded, where the
// summary counts its 60 definitions, and in German without a document. Both pages must contain the
// help window's title, spelled as it stands.
TEST_F(BrowserCli, TheBrowserIsDrawnWithItsCellsAndItsHelpWindow) {
  struct Case {
    std::vector<std::string> arguments;
    std::string summary;
    std::string onPage;
  } cases[] = {
      {{"--doc", (kExamples / "expressions.json").string()},
       "\"NV Browser for Text Expressions 2.51\", 806 x 605 pixels, 60 definitions", "cresc."},
      {{"--lang", "de"}, "\"Explorer f\xC3\xBCr Vortragsbezeichnungen 2.51\"", "Klar."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.summary);
    const std::filesystem::path html = folder / "browser.html";
    // The case's own options are appended after --html, so each case only adds what differs.
    std::vector<std::string> arguments = {"dialog", "5", "--html", html.string()};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const CliRun result = runNoctavo(arguments);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_THAT(result.out, HasSubstr(c.summary));
    const std::string page = testing_support::readFile(html);
    EXPECT_THAT(page, HasSubstr(c.onPage));
    EXPECT_THAT(page, HasSubstr("NV Explorer for Text Expresions - Information"));
  }
}

}  // namespace
