// Runs the noctavo program as a user would and checks its exit status and output.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/apps/cli_runner.h"
#include "tests/simhost/temp_folder.h"

namespace {

using testing::HasSubstr;
using testing::IsEmpty;
using testing_support::readFile;
using testing_support::TempFolder;

using cli_testing::CliRun;
using cli_testing::kSonatina;
using cli_testing::runNoctavo;

TEST(NoctavoCli, HelpListsTheCommands) {
  for (const char* help : {"--help", "-h", "help"}) {
    const CliRun run = runNoctavo({help});
    EXPECT_EQ(run.status, 0);
    EXPECT_THAT(run.out, HasSubstr("Usage: noctavo COMMAND"));
    EXPECT_THAT(run.out, HasSubstr("show DOC"));
    EXPECT_THAT(run.err, IsEmpty());
  }
  const CliRun showHelp = runNoctavo({"show", "--help"});
  EXPECT_EQ(showHelp.status, 0);
  EXPECT_THAT(showHelp.out, HasSubstr("Usage: noctavo show DOC"));
}

TEST(NoctavoCli, BadUsageExitsWithStatus2AndAMessage) {
  // Each case pairs an argument list with a fragment of the expected stderr. The last case passes
  // the document twice, so show reports the second copy as an unexpected argument.
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  } cases[] = {
      {{}, "noctavo: no command given"},
      {{"frobnicate"}, "noctavo: unknown command 'frobnicate'"},
      {{"show"}, "noctavo show: expected a document file (DOC)"},
      {{"show", kSonatina, kSonatina}, "noctavo show: unexpected argument '" + kSonatina + "'"},
  };
  for (const Case& c : cases) {
    // All cases share the same EXPECT lines, so SCOPED_TRACE tags any failure with the message of
    // the case that failed.
    SCOPED_TRACE(c.message);
    const CliRun run = runNoctavo(c.arguments);
    // Usage errors are set apart from success by status 2. The message goes to stderr, and stdout
    // stays empty, so nothing partial is printed.
    EXPECT_EQ(run.status, 2);
    EXPECT_THAT(run.err, HasSubstr(c.message));
    EXPECT_THAT(run.out, IsEmpty());
  }
}

// A missing path and a file that parses but breaks a range rule are both refused with status 2 and
// no summary.
TEST(NoctavoCli, ShowRefusesAnUnusableDocumentWithStatus2) {
  TempFolder folder;
  // The damaged document is valid JSON. Only its one frame's layer, 5, falls outside 1..4, and the
  // message locates it by the JSON pointer /frames/0/layer.
  const auto damaged = folder.write("damaged.json", R"({"format": "noctavo-document", "version": 1,
    "staves": [{"id": 1, "name": "Flute"}], "measureCount": 1,
    "records": [{"tag": "SOMS", "key1": 1}],
    "frames": [{"staff": 1, "measure": 1, "layer": 5, "entries": [{"number": 1}]}]})");
  struct Case {
    std::string file;
    std::string message;
  } cases[] = {
      {damaged.string(), "noctavo show: " + damaged.string() + ": /frames/0/layer: 5 is out of range for a layer (1..4)"},
      {(folder / "absent.json").string(),
       "noctavo show: " + (folder / "absent.json").string() + ": cannot read: No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const CliRun run = runNoctavo({"show", c.file});
    EXPECT_EQ(run.status, 2);
    // Stderr is compared whole, not by substring: program and command, then the path, then the
    // reason, ended by exactly one newline.
    EXPECT_EQ(run.err, c.message + "\n");
    EXPECT_THAT(run.out, IsEmpty());
  }
}

TEST(NoctavoCli, ShowSummarisesTheSonatina) {
  const CliRun run = runNoctavo({"show", kSonatina});
  // ASSERT rather than EXPECT, so a failed run stops here with its stderr shown instead of
  // reporting every missing line after it.
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(run.err, IsEmpty());
  // Each expected string only has to appear somewhere in stdout, so these checks do not fix the
  // order of the sections.
  for (const char* line : {
           "Staves: 4\n",
           "     3      4  Piano (right hand)\n",
           "     4      3  Piano (left hand)\n",
           "Measures: 20\n",
           "  measure 1: time 4/4, key signature none\n",
           "  measure 9: time 3/4, key signature 1 sharp\n",
           "  measure 13: time 6/8, key signature 1 flat\n",
           "  measure 17: time 4/4, key signature none\n",
           "  layer 2: 56 entries (56 notes or chords, 0 rests), 56 notes\n",
           "  layer 3: none\n",
           "  SOIS  EDTStaffSpec        4\n",
           "  SOIu  EDTInstrumentUsage  4\n",
           "  SOMS  EDTMeasureSpec      20\n",
       })
    EXPECT_THAT(run.out, HasSubstr(line));
}

// A one-staff document with no frames exercises the fallbacks of the summary: non-ASCII staff
// names, a beat length that is no plain note value, and a key value printed as a nonlinear key.
TEST(NoctavoCli, ShowWritesNamesAsUtf8AndUnusualSignaturesPlainly) {
  TempFolder folder;
  const auto file = folder.write("odd.json", R"({"format": "noctavo-document", "version": 1,
    "staves": [{"id": 7, "name": "Fl\u00f6te \u20ac"}], "measureCount": 3,
    "records": [{"tag": "SOMS", "key1": 1, "fields": {"beats": 5, "beatDuration": 512, "keySignature": -3}},
                {"tag": "SOMS", "key1": 2, "fields": {"beats": 3, "beatDuration": 1000, "keySignature": 16384}},
                {"tag": "SOMS", "key1": 3, "fields": {"beats": 3, "beatDuration": 1000, "keySignature": 16384}}],
    "frames": []})");
  const CliRun run = runNoctavo({"show", file.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(run.out, HasSubstr("     1      7  Fl\xC3\xB6te \xE2\x82\xAC\n"));
  // 5 beats of 512 EDU print as 5/8, and key -3 prints as 3 flats. 1000 EDU is no note value, so
  // measure 2 keeps the raw numbers. Measure 3 repeats measure 2 exactly and is not listed, so
  // "Entries:" follows at once.
  EXPECT_THAT(run.out, HasSubstr("  measure 1: time 5/8, key signature 3 flats\n"
                                 "  measure 2: time 3 beats of 1000 EDU, key signature nonlinear key 16384\n"
                                 "\nEntries:"));
  // With "frames" empty, layer 1 has no entries and reads none.
  EXPECT_THAT(run.out, HasSubstr("  layer 1: none\n"));
}

// --systems lists, for the orchestra, each system's measures, page, top and optimization. It then
// gives one line per shown staff with its vertical offset, followed by the staff groups.
TEST(NoctavoCli, ShowSystemsListsStavesAndGroupsOfEachSystem) {
  const std::string orchestra = std::string(NOCTAVO_SOURCE_DIR) + "/examples/orchestra.json";
  const CliRun run = runNoctavo({"show", orchestra, "--systems"});
  ASSERT_EQ(run.status, 0) << run.err;
  for (const char* line : {
           "Systems: 10\n",
           "  system 1: measures 1-4, page 1, top -300, optimized\n"
           "         0      6  Horn 1\n",
           "     -1440     12  Violin II\n"
           "     -1740     13  Viola\n",  // system 2 holds its violas 60 lower
           "    group 5: staves 11-12, bracket 2, Violins\n",
           "  system 5: measures 17-20, page 3, top -300, optimized\n"
           "         0      1  Flute 1\n"
           "      -270      2  Flute 2\n"
           "      -540      4  Clarinet\n",  // the oboe is hidden
           "  system 6: measures 21-24, page 3, top -1650, not optimized\n"
           "         0      1  Flute 1\n"
           "      -270      2  Flute 2\n"
           "      -540      3  Oboe\n",
       })
    EXPECT_THAT(run.out, HasSubstr(line));
}

}  // namespace
