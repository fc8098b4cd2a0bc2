// Every answers file of examples/answers/ run through `noctavo run` on the example
// score it was written for, as docs/cli.md shows it: the options dialog is filled
// in and confirmed, the command changes the records of what the dialog values and
// the selection say (each change named with its value), and nothing else of the
// document: not the measures next to the selection, which the command would
// change as well, not the entries, not the other records.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host/records/layouts.h"
#include "host/records/record_kinds.h"
#include "simhost/files/document_file.h"
#include "tests/apps/cli_runner.h"
#include "tests/simhost/temp_folder.h"

namespace {

namespace bc = records::beatchart;
namespace m = records::measure;
namespace me = records::measure_expression;
namespace ss = records::smart_shape;
using simhost::Document;
using simhost::RecordKey;

const std::filesystem::path kExamples = std::filesystem::path(NOCTAVO_SOURCE_DIR) / "examples";

// What a changed record belongs to: a measure's layout (its 'SOMS' record and its
// beat chart), one measure-attached expression, one hairpin, or the record itself.
std::string ownerOf(const RecordKey& key) {
  if (key.tag == m::kTag || key.tag == bc::kTag) return "measure " + std::to_string(key.key1);
  if (key.tag == me::kTag) return "expression " + std::to_string(key.key1) + "/" + std::to_string(key.key2);
  if (key.tag == ss::kTag) return "hairpin " + std::to_string(key.key1);
  if (key.tag == records::staff_usage::kTag) return "staves of system " + std::to_string(key.key1);
  if (key.tag == records::staff_group::kTag) return "groups of system " + std::to_string(key.key1);
  if (key.tag == records::staff_system::kTag) return "system " + std::to_string(key.key1);
  if (key.tag == records::text_block::kTag || key.tag == records::block_text::kTag) return "texts";
  return records::tagToText(key.tag) + " " + std::to_string(key.key1) + "/" + std::to_string(key.key2);
}

const simhost::Bytes* recordOf(const Document& d, uint32_t tag, int32_t key1, int32_t key2 = 0) {
  return d.record({tag, key1, key2, 0});
}

// A measure's layout in one line: its chart elements as time:position, the
// barline; the minimum positions and the minimum width; the measure width; the
// allotment when there is one. An element whose end is not where the next one
// (or the barline) begins shows its end.
std::string measureLayout(const Document& d, int32_t measure) {
  std::string text;
  const simhost::Bytes* header = recordOf(d, bc::kTag, measure);
  if (header) {
    const int32_t barline = bc::header::totalWidth.get(header->data());
    std::string minimums;
    for (int32_t i = 1; const simhost::Bytes* element = recordOf(d, bc::kTag, measure, i); ++i) {
      const uint8_t* e = element->data();
      const simhost::Bytes* next = recordOf(d, bc::kTag, measure, i + 1);
      const int32_t nextStart = next ? bc::element::position.get(next->data()) : barline;
      text += std::to_string(bc::element::time.get(e)) + ":" + std::to_string(bc::element::position.get(e));
      if (bc::element::end.get(e) != nextStart) text += " (end " + std::to_string(bc::element::end.get(e)) + ")";
      text += " ";
      minimums += std::to_string(bc::element::minimumPosition.get(e)) + " ";
    }
    text += "| " + std::to_string(barline) + "; minimum " + minimums + "| " +
            std::to_string(bc::header::minimumWidth.get(header->data())) + "; ";
  }
  text += "width " + std::to_string(m::width.get(recordOf(d, m::kTag, measure)->data()));
  if (header && bc::header::allotment.get(header->data()) != 0)
    text += "; allotment " + std::to_string(bc::header::allotment.get(header->data()));
  return text;
}

// How an owner of changed records looks in the document.
std::string describe(const Document& d, const std::string& owner) {
  int32_t first = 0, second = 0;
  if (std::sscanf(owner.c_str(), "measure %d", &first) == 1) return measureLayout(d, first);
  if (std::sscanf(owner.c_str(), "expression %d/%d", &first, &second) == 2) {
    const simhost::Bytes* record = recordOf(d, me::kTag, first, second);
    return record ? "offset " + std::to_string(me::verticalOffset.get(record->data())) : "(none)";
  }
  if (std::sscanf(owner.c_str(), "hairpin %d", &first) == 1) {
    const simhost::Bytes* record = recordOf(d, ss::kTag, first);
    return record ? "start " + std::to_string(ss::start.verticalOffset.get(record->data())) + ", end " +
                        std::to_string(ss::end.verticalOffset.get(record->data()))
                  : "(none)";
  }
  if (std::sscanf(owner.c_str(), "staves of system %d", &first) == 1) {
    // Staff ids and positions, top to bottom.
    std::string text;
    for (int32_t index = 0; const simhost::Bytes* usage = recordOf(d, records::staff_usage::kTag, first, index); ++index)
      text += (text.empty() ? "" : " ") + std::to_string(records::staff_usage::staff.get(usage->data())) + "@" +
              std::to_string(records::staff_usage::position.get(usage->data()));
    return text;
  }
  if (std::sscanf(owner.c_str(), "groups of system %d", &first) == 1) {
    // Group ids with their first and last staff and bracket kind.
    std::string text;
    for (const auto& [key, bytes] : d.records()) {
      if (key.tag != records::staff_group::kTag || key.key1 != first) continue;
      namespace g = records::staff_group;
      text += (text.empty() ? "" : " ") + std::to_string(key.key2) + ":" + std::to_string(g::firstStaff.get(bytes.data())) +
              "-" + std::to_string(g::lastStaff.get(bytes.data())) + "/" + std::to_string(g::bracketKind.get(bytes.data()));
    }
    return text;
  }
  if (std::sscanf(owner.c_str(), "system %d", &first) == 1) {
    const simhost::Bytes* record = recordOf(d, records::staff_system::kTag, first);
    return record && (records::staff_system::flags.get(record->data()) & records::staff_system::kOptimized) ? "optimized"
                                                                                                             : "not optimized";
  }
  if (owner == "texts") {
    // How many name and expression texts the document holds.
    int count = 0;
    for (const auto& [key, bytes] : d.records()) count += key.tag == records::block_text::kTag ? 1 : 0;
    return std::to_string(count) + " texts";
  }
  return "(not described)";
}

// The owners whose records differ between the two documents.
std::set<std::string> changedOwners(const Document& before, const Document& after) {
  std::set<std::string> owners;
  for (const auto& [key, bytes] : after.records())
    if (const simhost::Bytes* old = before.record(key); !old || *old != bytes) owners.insert(ownerOf(key));
  for (const auto& [key, bytes] : before.records())
    if (!after.record(key)) owners.insert(ownerOf(key));
  return owners;
}

// "measures 9-12" stands for "measure 9" to "measure 12", each looking the same.
std::map<std::string, std::string> expand(const std::vector<std::pair<std::string, std::string>>& changes) {
  std::map<std::string, std::string> expanded;
  for (const auto& [owner, look] : changes) {
    int32_t first = 0, last = 0;
    if (std::sscanf(owner.c_str(), "measures %d-%d", &first, &last) == 2) {
      for (int32_t measure = first; measure <= last; ++measure) expanded["measure " + std::to_string(measure)] = look;
    } else {
      expanded[owner] = look;
    }
  }
  return expanded;
}

struct AnswersCase {
  const char* answers;  // in examples/answers/
  const char* example;  // in examples/
  const char* command;
  const char* select;
  // Every owner of changed records, and how it looks afterwards.
  std::vector<std::pair<std::string, std::string>> changes;
  const char* message = nullptr;  // a message box the command shows, when it shows one
};

// The dynamics study (examples/dynamics.json) is laid out unevenly; the charted
// sonatina evenly: 20, 65, 110, ... with minimum positions 0, 10, 20, ..., the
// minimum width 40, and the measure width 24 more than the barline.
const std::vector<AnswersCase> kCases = {
    // Tolerance 0: only measure 6's second quarter lies exactly in proportion
    // (measure 7's second eighth would go too, but measure 7 is not selected).
    {"remove-exactly-proportional-elements.json", "dynamics.json", "RemExBCEls", "4-6",
     {{"measure 6", "0:20 2048:132 3072:160 | 220; minimum 0 0 0 | 0; width 244"}},
     "I removed 1 extraneous beat chart handles."},
    // 30 % off every position after the first; the barline stays.
    {"make-space-by-30-percent.json", "sonatina-charted.json", "MakeSpace", "9-12",
     {{"measures 9-12", "0:20 1024:45 2048:77 | 155; minimum 0 10 20 | 40; width 179"}}},
    // 40 EVPU before the first note; minimum positions give way.
    {"add-40-at-beginning.json", "sonatina-charted.json", "MakeLonger", "2-3",
     {{"measures 2-3", "0:60 1024:105 2048:150 3072:195 | 240; minimum 1 1 1 1 | 1; width 264; allotment 40"}}},
    // At 90 %, the squeezed first quarter of measure 1 widens to 63 EVPU, 90 % of
    // the next one's 70 (measure 5's squeezed eighth is not selected).
    {"proportionality-90-percent.json", "dynamics.json", "ReduceDist", "1-4",
     {{"measure 1", "0:24 1024:87 2048:157 | 249; minimum 0 0 0 | 0; width 273; allotment 29"}}},
    // The leading space of 20 set to 30: the whole measure moves 10 right.
    {"set-leading-space-to-30.json", "sonatina-charted.json", "LeadingWhite", "13-14",
     {{"measures 13-14", "0:30 1536:75 | 120; minimum 0 10 | 40; width 144"}}},
    // From the first note to the last 30 wider, proportionally; the barline follows.
    {"expand-by-30.json", "sonatina-charted.json", "Expand", "2-4",
     {{"measures 2-4", "0:20 1024:75 2048:130 3072:185 | 230; minimum 0 0 0 0 | 1; width 254"}}},
    // 15 narrower from the first note to the barline, proportionally.
    {"compress-by-15-including-barline-space.json", "dynamics.json", "Compress", "2-3",
     {{"measure 2", "0:20 512:43 1024:67 2048:142 3072:179 | 235; minimum 0 0 0 0 0 | 1; width 259"},
      {"measure 3", "0:22 1024:76 2048:106 3072:160 | 215; minimum 0 0 0 0 | 1; width 239"}}},
    // The violin's dynamics (slot 1) go to the farthest of them, the f at -190 EVPU
    // (absolute heights; a hairpin's is its offset 12 EVPU under the top line):
    // the mf from -185, the hairpins from -162 and -182, both ends alike; "dolce"
    // follows the decrescendo beside it by -8. The violoncello is not selected.
    {"align-dynamics-to-farthest.json", "dynamics.json", "AlignDynamics", "1-10,1-1",
     {{"expression 4/0", "offset -190"},
      {"hairpin 1", "start -178, end -178"},
      {"hairpin 2", "start -178, end -184"},
      {"expression 5/0", "offset -208"}}},
    // System 2 holds its violas and violoncello 60 lower; systems 3 and 4 have the
    // same staves and take that list; system 5 shows the woodwinds and stays.
    {"copy-system-2-to-3-5.json", "orchestra.json", "CopyOpt", "1-40",
     {{"staves of system 3", "6@0 7@-240 8@-480 9@-720 10@-960 11@-1200 12@-1440 13@-1740 14@-1980"},
      {"staves of system 4", "6@0 7@-240 8@-480 9@-720 10@-960 11@-1200 12@-1440 13@-1740 14@-1980"},
      {"groups of system 3", "2:6-7/1 3:8-9/1 4:11-14/1 5:11-12/2"},
      {"groups of system 4", "2:6-7/1 3:8-9/1 4:11-14/1 5:11-12/2"},
      // Their groups take name texts of their own; the texts of the groups they had go.
      {"texts", "40 texts"}}},
    // 80 % of every distance from the top staff in systems 1 to 4.
    {"scale-systems-1-4-to-80-percent.json", "orchestra.json", "ScaleStaves", "1-40",
     {{"staves of system 1", "6@0 7@-192 8@-384 9@-576 10@-768 11@-960 12@-1152 13@-1344 14@-1536"},
      {"staves of system 2", "6@0 7@-192 8@-384 9@-576 10@-768 11@-960 12@-1152 13@-1392 14@-1584"},
      {"staves of system 3", "6@0 7@-192 8@-384 9@-576 10@-768 11@-960 12@-1152 13@-1344 14@-1536"},
      {"staves of system 4", "6@0 7@-192 8@-384 9@-576 10@-768 11@-960 12@-1152 13@-1344 14@-1536"}}},
    // Pages 2 and 3 face: system 3 (top -300) against system 5 (top -300) and
    // system 4 against system 6, which is not optimized (the notice says so).
    {"align-facing-pages.json", "orchestra.json", "ScaleStaves", "1-40",
     {{"staves of system 3", "6@-1080 7@-1350 8@-1620 9@-1890 10@-2160 11@-2430 12@-2700 13@-2970 14@-3240"}},
     "At least one system could not be processed because it is not optimized."},
    // Rebuilt from the score's groups in every optimized system, trimmed to its
    // staves: systems 1 to 4 show no woodwinds, system 5 all but the oboe. The
    // groups look as they did; each takes name texts of its own and the texts of
    // the groups it replaced go.
    {"update-groups.json", "orchestra.json", "UpdtGrps", "1-40",
     {{"groups of system 1", "2:6-7/1 3:8-9/1 4:11-14/1 5:11-12/2"},
      {"groups of system 2", "2:6-7/1 3:8-9/1 4:11-14/1 5:11-12/2"},
      {"groups of system 3", "2:6-7/1 3:8-9/1 4:11-14/1 5:11-12/2"},
      {"groups of system 4", "2:6-7/1 3:8-9/1 4:11-14/1 5:11-12/2"},
      {"groups of system 5", "1:1-5/1 2:6-7/1 3:8-9/1 4:11-14/1 5:11-12/2 6:1-2/1"},
      {"texts", "40 texts"}}},
    // The staff list manager: system 6 takes the score's list (Reset), the oboe
    // goes (the staves below move up by its 270) and the violas stand 60 lower,
    // the violoncello with them; the system becomes optimized.
    {"hide-oboe-lower-violas.json", "orchestra.json", "3", "1-40",
     {{"staves of system 6", "1@0 2@-270 4@-540 5@-810 6@-1080 7@-1350 8@-1620 9@-1890 10@-2160 11@-2430 12@-2700 "
                             "13@-3030 14@-3300"},
      {"system 6", "optimized"}}},
    // The error search from system 1 stops at system 5, which hides the playing
    // oboe, and writes nothing.
    {"find-optimization-errors.json", "orchestra.json", "3", "1-40", {},
     "Optimization error found in this system, instrument Oboe"},
};

void PrintTo(const AnswersCase& c, std::ostream* out) { *out << c.answers << " on " << c.example; }

class ExampleAnswers : public ::testing::TestWithParam<AnswersCase> {};

TEST_P(ExampleAnswers, ChangeWhatTheyNameInTheSelectionOnly) {
  const AnswersCase& c = GetParam();
  testing_support::TempFolder folder;
  const std::filesystem::path input = kExamples / c.example;
  const std::filesystem::path output = folder / "out.json";
  const cli_testing::CliRun run =
      cli_testing::runNoctavo({"run", input.string(), "--command", c.command, "--select", c.select, "--answers",
                               (kExamples / "answers" / c.answers).string(), "-o", output.string()});
  ASSERT_EQ(run.status, 0) << run.err << run.out;
  EXPECT_NE(run.out.find("] closed with result 1\n"), std::string::npos) << "the options dialog was confirmed:\n" << run.out;
  if (c.message) {
    EXPECT_NE(run.out.find(c.message), std::string::npos) << run.out;
  }

  const Document before = simhost::loadDocument(input);
  const Document after = simhost::loadDocument(output);
  const std::map<std::string, std::string> expected = expand(c.changes);
  std::set<std::string> expectedOwners;
  for (const auto& [owner, look] : expected) {
    expectedOwners.insert(owner);
    EXPECT_EQ(describe(after, owner), look) << owner << ", before: " << describe(before, owner);
  }
  EXPECT_EQ(changedOwners(before, after), expectedOwners);
  EXPECT_TRUE(before.frames() == after.frames()) << "the entries stay";
  EXPECT_EQ(before.fonts(), after.fonts());
}

// Named after the command, and the answers file where a command has several.
INSTANTIATE_TEST_SUITE_P(Examples, ExampleAnswers, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string name = info.param.command;
  int sameCommand = 0;
  for (const AnswersCase& c : kCases) sameCommand += std::string(c.command) == name ? 1 : 0;
  if (sameCommand > 1)
    for (const char* p = info.param.answers; *p && *p != '.'; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
});

TEST(ExampleAnswers, EveryAnswersFileHasItsCase) {
  std::set<std::string> files, covered;
  for (const auto& entry : std::filesystem::directory_iterator(kExamples / "answers"))
    files.insert(entry.path().filename().string());
  for (const AnswersCase& c : kCases) covered.insert(c.answers);
  // Run and checked by their command's own test (noctavo_sorter_cli_test.cpp,
  // noctavo_expr_cli_test.cpp, noctavo_harp_cli_test.cpp, noctavo_parts_cli_test.cpp,
  // noctavo_pitches_cli_test.cpp). The beam breaker's change
  // entries, which kCases keeps: noctavo_beams_cli_test.cpp runs its files.
  for (const char* elsewhere : {"sort-expressions-deleting-unused.json", "split-expressions-per-staff.json",
                                "expressions-to-notes.json", "multiply-positions-by-half.json",
                                "text-blocks-to-expressions.json", "harp-pedaling-respelled.json",
                                "break-secondary-beams.json", "beam-breaker-dialog.json",
                                "extract-first-flute.json", "extract-second-flute.json",
                                // noctavo_pitches_cli_test.cpp
                                "bells-chart-in-one-measure.json", "list-pitches-used.json",
                                "harmonica-griffschrift.json", "harmonics-with-sounding-notes.json"})
    covered.insert(elsewhere);
  EXPECT_EQ(files, covered) << "each file of examples/answers/ is run by a case of kCases";
}

}  // namespace
