// The marker import through the command line: `noctavo run` on the film cue with
// the answers files of examples/answers/, which name examples/film-cue.mid as the
// docs show them (run from the project's folder), and `noctavo markers` on that file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/records/layouts.h"
#include "simhost/files/document_file.h"
#include "tests/apps/cli_runner.h"
#include "tests/midi/film_cue_midi.h"
#include "tests/simhost/temp_folder.h"

namespace {

namespace ex = records::exentry;
namespace me = records::measure_expression;
namespace ne = records::note_expression;
namespace ms = records::measure;
using testing::HasSubstr;

const std::filesystem::path kSource = NOCTAVO_SOURCE_DIR;

// noctavo started in the project's folder, as docs/cli.md runs the answers files.
cli_testing::CliRun runInSource(const std::vector<std::string>& arguments) {
  testing_support::TempFolder folder;
  std::string command = "cd " + cli_testing::quoted(kSource.string()) + " && " + cli_testing::quoted(NOCTAVO_CLI);
  for (const std::string& argument : arguments) command += " " + cli_testing::quoted(argument);
  command +=
      " >" + cli_testing::quoted((folder / "out").string()) + " 2>" + cli_testing::quoted((folder / "err").string());
  const int raw = std::system(command.c_str());
  cli_testing::CliRun run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = testing_support::readFile(folder / "out");
  run.err = testing_support::readFile(folder / "err");
  return run;
}

int countRecords(const simhost::Document& d, uint32_t tag) {
  int count = 0;
  for (const auto& [key, bytes] : d.records()) count += key.tag == tag ? 1 : 0;
  return count;
}

int clickNotes(const simhost::Document& d, int32_t staff) {
  int count = 0;
  for (int32_t measure = 1; measure <= d.measureCount(); ++measure)
    count += int(d.frameBytes({staff, measure, 1}).size() / ex::kSize);
  return count;
}

struct ImportCliCase {
  const char* answers;
  const char* message;  // shown by the run, or empty
  int measureMarkers;   // measure-attached expressions afterwards
  int noteMarkers;      // note-attached ones
  int clickNotes;       // on the click staff (3)
  int beatsOfMeasure9;
};

TEST(MarkerImportCli, RunImportsTheFilmCuesMarkers) {
  const ImportCliCase cases[] = {
      // Nine markers on the click staff; the MIDI file's 5/4 against the score's 4/4 is warned about.
      {"import-markers-with-click-track.json", "Time signature mismatch at measure 9", 9, 0, 34, 4},
      // On Finale 2004 (as --finale-version 2004 runs it) hit points hang from click notes.
      {"import-hit-points.json", "Time signature mismatch at measure 9", 0, 9, 34, 4},
      // The 5/4 measures are imported: two click notes more.
      {"import-time-signatures.json", "", 9, 0, 36, 5},
  };
  for (const ImportCliCase& c : cases) {
    SCOPED_TRACE(c.answers);
    testing_support::TempFolder folder;
    const std::filesystem::path output = folder / "out.json";
    std::vector<std::string> arguments = {"run",       "examples/film-cue.json",
                                          "--command", "Import",
                                          "--select",  "1-10,1-1",
                                          "--answers", "examples/answers/" + std::string(c.answers),
                                          "-o",        output.string()};
    if (c.noteMarkers > 0) arguments.insert(arguments.end(), {"--finale-version", "2004"});
    const cli_testing::CliRun run = runInSource(arguments);
    ASSERT_EQ(run.status, 0) << run.err << run.out;
    if (*c.message) {
      EXPECT_THAT(run.out, HasSubstr(c.message));
    }
    const simhost::Document after = simhost::loadDocument(output);
    EXPECT_EQ(countRecords(after, me::kTag), c.measureMarkers);
    EXPECT_EQ(countRecords(after, ne::kTag), c.noteMarkers);
    EXPECT_EQ(clickNotes(after, 3), c.clickNotes);
    EXPECT_EQ(ms::beats.get(after.record({ms::kTag, 9, 0, 0})->data()), c.beatsOfMeasure9);
    EXPECT_EQ(after.staves().size(), 3u);
  }
}

// The checked-in MIDI file is what our writer makes (tests/midi/film_cue_midi.h).
// After a deliberate change to the writer, rewrite it with
//   NOCTAVO_UPDATE_EXAMPLES=1 ./build/noctavo_tests --gtest_filter='MarkerImportCli.*'
TEST(MarkerImportCli, TheExampleFileIsWhatTheWriterMakes) {
  const std::filesystem::path file = kSource / "examples" / "film-cue.mid";
  const std::string made = smf::filmCueMidi();
  if (std::getenv("NOCTAVO_UPDATE_EXAMPLES")) std::ofstream(file, std::ios::binary) << made;
  EXPECT_TRUE(testing_support::readFile(file) == made) << file;
  EXPECT_LT(made.size(), 4096u);
}

TEST(MarkerImportCli, MarkersListsTheFilmCuesTextsInFileOrderPerTrack) {
  const cli_testing::CliRun run = runInSource({"markers", "examples/film-cue.mid"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out,
            "track 1  tick 0  measure 1  offset 0  marker  Opening titles\n"
            "track 1  tick 0  measure 1  offset 0  text  Cue 1M1\n"
            "track 1  tick 3120  measure 2  offset 2560  marker  Door slams\n"
            "track 1  tick 3840  measure 3  offset 0  marker  Cut to exterior\n"
            "track 1  tick 3840  measure 3  offset 0  marker  Car passes\n"
            "track 1  tick 5860  measure 4  offset 213  marker  Glance\n"
            "track 1  tick 7680  measure 5  offset 0  cue  Scene 2\n"
            "track 1  tick 9840  measure 6  offset 1536  marker  Hit\n"
            "track 1  tick 11280  measure 7  offset 1536  marker  Turns away\n"
            "track 1  tick 15120  measure 9  offset 3584  marker  Explosion\n"
            "track 2  tick 1920  measure 2  offset 0  marker  Strings enter\n");
}

}  // namespace
