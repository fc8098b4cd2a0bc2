// noctavo markers: what the marker import's reader finds in a MIDI file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "tests/apps/cli_runner.h"
#include "tests/midi/smf_writer.h"
#include "tests/simhost/temp_folder.h"

namespace {

using cli_testing::CliRun;
using cli_testing::runNoctavo;
using testing::HasSubstr;
using testing::IsEmpty;

// A conductor track in 3/4 with a marker half a beat after beat 2 of measure 2,
// and a second track whose marker and cue point come before the first track's in time.
std::string filmCue() {
  // Deltas count from the previous event at 96 ticks per quarter, so a 3/4 measure is 288 ticks.
  // The marker at tick 432 lies in measure 2, 144 ticks (1.5 beats) in, and is printed as offset
  // 1536 at 1024 per quarter. The text at tick 528 is 2.5 beats in, giving offset 2560.
  smf::Track conductor;
  conductor.timeSignature(0, 3, 2).tempo(0, 500000).marker(288 + 144, "Hit").text(96, "Caf\xE9").end(1000);
  smf::Track notes(true);
  // The events fall at ticks 0, 10, 48 and 48. The cue and the marker share tick 48, half a beat
  // in, which is offset 512.
  notes.noteOn(0, 60).noteOn(10, 64).cue(38, "Door").marker(0, "Door");
  // The 96 passed here is the ticks per quarter that the offsets above are computed from.
  return smf::file(1, 96, {conductor, notes.end()});
}

// Lines come track by track in file order, not sorted by time. Track 2's events at tick 48 follow
// track 1's, and its cue stays ahead of its marker at the same tick. The single byte 0xE9 is
// printed in its UTF-8 form.
TEST(NoctavoMarkersCli, ListsTextsInFileOrderPerTrack) {
  testing_support::TempFolder folder;
  const std::string file = folder.write("cue.mid", filmCue()).string();
  const CliRun run = runNoctavo({"markers", file});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "track 1  tick 432  measure 2  offset 1536  marker  Hit\n"
            "track 1  tick 528  measure 2  offset 2560  text  Caf\xC3\xA9\n"
            "track 2  tick 48  measure 1  offset 512  cue  Door\n"
            "track 2  tick 48  measure 1  offset 512  marker  Door\n");
  EXPECT_THAT(run.err, IsEmpty());
}

// In the JSON, the text field holds the UTF-8 form while bytes keeps the file's own bytes as hex.
TEST(NoctavoMarkersCli, JsonCarriesTheRawBytes) {
  testing_support::TempFolder folder;
  const std::string file = folder.write("cue.mid", filmCue()).string();
  const CliRun run = runNoctavo({"markers", file, "--json"});
  ASSERT_EQ(run.status, 0) << run.err;
  const nlohmann::json list = nlohmann::json::parse(run.out);
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[1], nlohmann::json({{"track", 1}, {"tick", 528}, {"measure", 2}, {"offset", 2560},
                                     {"kind", "text"}, {"text", "Caf\xC3\xA9"}, {"bytes", "436166e9"}}));
  EXPECT_EQ(list[2]["kind"], "cue");
}

// A truncated file, a non-MIDI file, a missing path and a folder each end with status 2, nothing
// on stdout and one line on stderr.
TEST(NoctavoMarkersCli, BadFilesGiveOneMessageAndStatus2) {
  testing_support::TempFolder folder;
  struct Case {
    std::string file;
    std::string message;
  } cases[] = {
      {folder.write("damaged.mid", filmCue().substr(0, 40)).string(), "Parsing error - trying to read beyond EOF."},
      {folder.write("text.mid", "not a midi file").string(), "Invalid header chunk ID"},
      {(folder / "missing.mid").string(), "cannot be read"},
      {folder.path().string(), "cannot be read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const CliRun run = runNoctavo({"markers", c.file});
    EXPECT_EQ(run.status, 2);
    EXPECT_THAT(run.out, IsEmpty());
    EXPECT_THAT(run.err, HasSubstr(c.message));
    // Counting newlines checks that exactly one message was written.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
}

// A format 0 track has its time signature at tick 50 and no end-of-track event. The signature and
// the marker at that tick both move back to tick 0, both warnings go to stderr, and the status
// stays 0.
TEST(NoctavoMarkersCli, WarningsGoToStandardError) {
  testing_support::TempFolder folder;
  const std::string file =
      folder.write("open.mid", smf::file(0, 96, {smf::Track().timeSignature(50, 3, 2).marker(0, "m")})).string();
  const CliRun run = runNoctavo({"markers", file});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "track 1  tick 0  measure 1  offset 0  marker  m\n");  // moved with the signature
  EXPECT_THAT(run.err, HasSubstr("shifted backwards onto the full beat 1."));
  EXPECT_THAT(run.err, HasSubstr("End of track meta event missing"));
}

// No file, two files, or an unknown option each print the usage line with status 2.
TEST(NoctavoMarkersCli, UsageErrors) {
  for (const auto& arguments : {std::vector<std::string>{"markers"}, {"markers", "a.mid", "b.mid"},
                                {"markers", "a.mid", "--xml"}}) {
    const CliRun run = runNoctavo(arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_THAT(run.err, HasSubstr("Usage: noctavo markers FILE.mid [--json]"));
  }
}

}  // namespace
