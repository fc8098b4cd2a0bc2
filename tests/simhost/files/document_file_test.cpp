/*
 * Tests loading and saving a Document as a JSON document file. A valid file is assembled from the
 * replaceable strings of Parts. Each damaged case swaps one part and expects a DocumentFileError
 * whose place and reason point at the fault. Other tests cover unreadable paths, progress reports,
 * member order, byte-exact round trips, the canonical output of a hand-written file, beat charts,
 * and failed saves. A failed save must leave the old file and the folder exactly as they were.
 * TempFolder provides the files and readFile reads them back for text comparisons.
 */
#include "simhost/files/document_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "host/records/layouts.h"
#include "simhost/document/document_builder.h"
#include "simhost/document/stored_records.h"
#include "tests/simhost/temp_folder.h"

namespace {

using simhost::Bytes;
using simhost::Document;
using simhost::DocumentFileError;
using testing::HasSubstr;
using testing_support::readFile;
using testing_support::TempFolder;
namespace ex = records::exentry;

// The parts of a small valid document file; each damaged case replaces one part.
struct Parts {
  // There are two staves, so a frame of staff 2 is valid in a damaged case, and only staff 7 is
  // unknown.
  std::string staves = R"([{"id": 1, "name": "Flute"}, {"id": 2, "name": "Piano"}])";
  // Kept as text so a case can give it the wrong type, such as the string "1", or a number that no
  // double holds.
  std::string measureCount = "1";
  // The SOMS record of measure 1. Raising measureCount to 2 without adding a second one is refused
  // as a missing measure record.
  std::string records = R"([{"tag": "SOMS", "key1": 1, "fields": {"beats": 4, "beatDuration": 1024}}])";
  // Entry 1 leaves out position, which reads as 0. Entry 2 starts right after it, at 1024.
  std::string frames = R"([{"staff": 1, "measure": 1, "layer": 1, "entries": [
      {"number": 1, "duration": 1024, "notes": [{"displacement": 0, "alteration": 1}]},
      {"number": 2, "position": 1024, "duration": 1024}]}])";
  // The format and version form one part, so a case can change either of them or add fonts without
  // rewriting the rest.
  std::string head = R"("format": "noctavo-document", "version": 1)";
};

std::string documentText(const Parts& p) {
  return "{" + p.head + ",\n\"staves\": " + p.staves + ",\n\"measureCount\": " + p.measureCount +
         ",\n\"records\": " + p.records + ",\n\"frames\": " + p.frames + "}\n";
}

// Builds a list of count notes with displacements 0 to count-1. It is used to pass the twelve-note
// limit by one.
std::string noteList(int count) {
  std::string notes;
  for (int i = 0; i < count; ++i) notes += (i ? ", " : "") + std::string(R"({"displacement": )") + std::to_string(i) + "}";
  return "[" + notes + "]";
}

// Wraps entry text, one entry or several separated by commas, in a single frame on one line. where
// defaults to staff 1, measure 1, layer 1, which the valid parts make legal.
std::string oneEntryFrame(const std::string& entry, const std::string& where = R"("staff": 1, "measure": 1, "layer": 1)") {
  return "[{" + where + R"(, "entries": [)" + entry + "]}]";
}

TEST(DocumentFile, SmallValidFileLoads) {
  TempFolder folder;
  // Parts{} gives the valid file unchanged.
  const Document document = simhost::loadDocument(folder.write("ok.json", documentText({})));
  ASSERT_EQ(document.staves().size(), 2u);
  EXPECT_EQ(document.measureCount(), 1);
  const Bytes* frame = document.frame({1, 1, 1});
  ASSERT_NE(frame, nullptr);
  ASSERT_EQ(frame->size(), 2u * ex::kSize);
  // noteCount is not in the text; it comes from the length of the notes list, and the first note
  // sits at ex::noteOffset(0).
  EXPECT_EQ(ex::noteCount.get(frame->data()), 1);
  EXPECT_EQ(records::exnote::alteration.get(frame->data() + ex::noteOffset(0)), 1);
  // The second entry begins ex::kSize bytes in, because entries sit back to back in a frame.
  EXPECT_EQ(ex::position.get(frame->data() + ex::kSize), 1024);
}

// Each damaged file is refused with one message naming the file, the place and the reason.
struct DamagedCase {
  const char* name;
  std::string text;
  // place and reason are matched as substrings, so a case may give only part of them, such as
  // "line ".
  std::string place;
  std::string reason;
};

std::vector<DamagedCase> damagedCases() {
  // valid is the unchanged file. The truncated case keeps its first half, which ends inside the
  // document wherever the half falls.
  const std::string valid = documentText({});
  return {
      {"truncated", valid.substr(0, valid.size() / 2), "line ", "unexpected end of input"},
      {"empty file", "", "line 1, column 1", "unexpected end of input"},
      {"definition without its form", documentText({.records = R"([{"tag": "SODT", "key1": 1, "size": 20}])"}),
       "/records/0", "the member 'form' is missing"},
      {"definition of an unknown form",
       documentText({.records = R"([{"tag": "SODT", "form": "oldest", "key1": 1, "size": 20}])"}), "/records/0/form",
       "expected \"older\" or \"newer\""},
      {"form on another record", documentText({.records = R"([{"tag": "txbl", "form": "older", "key1": 1, "size": 2}])"}),
       "/records/0/form", "only a 'SODT' record has a form"},
      {"variable length without a size", documentText({.records = R"([{"tag": "txbl", "key1": 1}])"}), "/records/0",
       "the member 'size' is missing"},
      {"newer definition shorter than its block",
       documentText({.records = R"([{"tag": "SODT", "form": "newer", "key1": 1, "size": 35}])"}), "/records/0/size",
       "'SODT' record size"},
      {"text longer than a text can be", documentText({.records = R"([{"tag": "txbl", "key1": 1, "size": 32001}])"}),
       "/records/0/size", "'txbl' record size"},
      {"font given twice",
       documentText({.head = R"("format": "noctavo-document", "version": 1,
           "fonts": [{"number": 3, "name": "A"}, {"number": 3, "name": "B"}])"}),
       "/fonts/1/number", "font 3 is given twice"},
      {"font without a name",
       documentText({.head = R"("format": "noctavo-document", "version": 1, "fonts": [{"number": 3, "name": ""}])"}),
       "/fonts/0/name", "a font has a name"},
      {"not a document", documentText({.head = R"("format": "score", "version": 1)"}), "/format",
       "not a document file"},
      {"long text cut for the message",
       documentText({.head = "\"format\": \"" + std::string(19, 'a') + "\xC3\xA9 and more\", \"version\": 1"}),
       "/format", "found the text \"" + std::string(19, 'a') + "...\""},
      {"newer format version", documentText({.head = R"("format": "noctavo-document", "version": 2)"}), "/version",
       "format version 2 is not known"},
      {"missing member", R"({"format": "noctavo-document", "version": 1, "staves": [], "records": [], "frames": []})",
       "top level", "the member 'measureCount' is missing"},
      {"wrong type at top", documentText({.measureCount = R"("1")"}), "/measureCount",
       "expected an integer, found the text \"1\""},
      {"wrong type in a note",
       documentText({.frames = oneEntryFrame(R"({"number": 1, "notes": [{"alteration": "sharp"}]})")}),
       "/frames/0/entries/0/notes/0/alteration", "expected an integer"},
      {"fraction", documentText({.frames = oneEntryFrame(R"({"number": 1, "duration": 1024.5})")}),
       "/frames/0/entries/0/duration", "expected an integer, found the number 1024.5"},
      {"list expected", documentText({.records = "{}"}), "/records", "expected a list"},
      {"unknown tag", documentText({.records = R"([{"tag": "ABCD", "key1": 1}])"}), "/records/0/tag",
       "unknown record tag 'ABCD'"},
      {"malformed tag", documentText({.records = R"([{"tag": "SOM", "key1": 1}])"}), "/records/0/tag",
       "'SOM' is not a record tag"},
      {"unknown field", documentText({.records = R"([{"tag": "SOMS", "key1": 1, "fields": {"bets": 4}}])"}),
       "/records/0/fields/bets", "unknown field 'bets'"},
      {"unknown member", documentText({.frames = oneEntryFrame(R"({"number": 1, "colour": 3})")}),
       "/frames/0/entries/0/colour", "unknown field 'colour'"},
      {"key beyond 32 bits", documentText({.records = R"([{"tag": "SOMS", "key1": 1, "key2": 4294967296}])"}),
       "/records/0/key2", "4294967296 is out of range for a record key"},
      {"measure record of no measure", documentText({.records = R"([{"tag": "SOMS", "key1": 2}])"}),
       "/records/0/key1", "measure 2 does not exist (the document has 1 measures)"},
      {"int16 value too large",
       documentText({.frames = oneEntryFrame(R"({"number": 1, "notes": [{"alteration": 40000}]})")}),
       "/frames/0/entries/0/notes/0/alteration", "40000 is out of range for int16 field 'alteration' (-32768..32767)"},
      {"negative unsigned value", documentText({.frames = oneEntryFrame(R"({"number": 1, "flags": -1})")}),
       "/frames/0/entries/0/flags", "-1 is out of range for uint32 field 'flags'"},
      {"value beyond 64 bits", documentText({.frames = oneEntryFrame(R"({"number": 1, "flags": 18446744073709551615})")}),
       "/frames/0/entries/0/flags", "out of range for uint32 field 'flags'"},
      {"duplicate entry numbers",
       documentText({.frames = R"([{"staff": 1, "measure": 1, "layer": 1, "entries": [{"number": 1}]},
                                   {"staff": 2, "measure": 1, "layer": 1, "entries": [{"number": 3}, {"number": 1}]}])"}),
       "/frames/1/entries/1/number", "entry number 1 is used twice (first at /frames/0/entries/0)"},
      {"entry number 0", documentText({.frames = oneEntryFrame(R"({"number": 0})")}), "/frames/0/entries/0/number",
       "entry numbers start at 1"},
      {"entry without number", documentText({.frames = oneEntryFrame(R"({"duration": 1024})")}), "/frames/0/entries/0",
       "the member 'number' is missing"},
      {"thirteen notes", documentText({.frames = oneEntryFrame(R"({"number": 1, "notes": )" + noteList(13) + "}")}),
       "/frames/0/entries/0/notes", "an entry holds at most 12 notes, found 13"},
      {"note count given", documentText({.frames = oneEntryFrame(R"({"number": 1, "noteCount": 2})")}),
       "/frames/0/entries/0/noteCount", "the note count is the length of the list of notes"},
      {"frame of unknown staff",
       documentText({.frames = oneEntryFrame(R"({"number": 1})", R"("staff": 7, "measure": 1, "layer": 1)")}),
       "/frames/0/staff", "staff 7 is not among the staves"},
      {"frame of unknown measure",
       documentText({.frames = oneEntryFrame(R"({"number": 1})", R"("staff": 1, "measure": 2, "layer": 1)")}),
       "/frames/0/measure", "measure 2 does not exist"},
      {"layer 5", documentText({.frames = oneEntryFrame(R"({"number": 1})", R"("staff": 1, "measure": 1, "layer": 5)")}),
       "/frames/0/layer", "5 is out of range for a layer (1..4)"},
      {"layer 0", documentText({.frames = oneEntryFrame(R"({"number": 1})", R"("staff": 1, "measure": 1, "layer": 0)")}),
       "/frames/0/layer", "0 is out of range for a layer (1..4)"},
      {"frame given twice",
       documentText({.frames = R"([{"staff": 1, "measure": 1, "layer": 2, "entries": [{"number": 1}]},
                                   {"staff": 1, "measure": 1, "layer": 2, "entries": [{"number": 2}]}])"}),
       "/frames/1", "the frame of staff 1, measure 1, layer 2 is given twice (first at /frames/0)"},
      {"missing measure record", documentText({.measureCount = "2"}), "/records", "measure 2 has no 'SOMS' record"},
      {"record given twice", documentText({.records = R"([{"tag": "SOMS", "key1": 1}, {"tag": "SOMS", "key1": 1, "inci": 0}])"}),
       "/records/1", "record 'SOMS' 1/0/0 is given twice (first at /records/0)"},
      {"duplicate staff ids", documentText({.staves = R"([{"id": 1, "name": "A"}, {"id": 1, "name": "B"}])"}),
       "/staves/1/id", "staff id 1 is used twice (first at /staves/0)"},
      {"staff id 0", documentText({.staves = R"([{"id": 0, "name": "A"}])"}), "/staves/0/id",
       "0 is out of range for a staff id"},
      {"name outside Windows-1252", documentText({.staves = "[{\"id\": 1, \"name\": \"Fl\xE4\xB8\xAD\"}]"}),
       "/staves/0/name", "U+4E2D has no Windows-1252 form at byte 2"},
      {"invalid UTF-8", documentText({.staves = "[{\"id\": 1, \"name\": \"Fl\xF6te\"}]"}), "line 2", "UTF-8"},
      {"record size of neither layout", documentText({.records = R"([{"tag": "SOMS", "key1": 1, "size": 25}])"}),
       "/records/0/size", "a 'SOMS' record has 26 or 24 bytes"},
      {"bytes beyond an older layout",
       documentText({.records = R"([{"tag": "SOIS", "key1": 1, "size": 66}, {"tag": "SOMS", "key1": 1, "size": 24, "otherBytes": {"24": "01"}}])"}),
       "/records/1/otherBytes/24", "the bytes run past the end of the record's 24 bytes"},
      {"other bytes over a named field",
       documentText({.records = R"([{"tag": "SOMS", "key1": 1, "otherBytes": {"2": "01"}}])"}),
       "/records/0/otherBytes/2", "byte 2 belongs to a named field"},
      {"other bytes past the end",
       documentText({.records = R"([{"tag": "SOMS", "key1": 1, "otherBytes": {"12": "0102030405060708090a0b0c0d0e0f"}}])"}),
       "/records/0/otherBytes/12", "run past the end of the record's 26 bytes"},
      {"header field on a beat chart element",
       documentText({.records = R"([{"tag": "SOMS", "key1": 1}, {"tag": "otBC", "key1": 1, "key2": 1, "fields": {"totalWidth": 200}}])"}),
       "/records/1/fields/totalWidth", "unknown field 'totalWidth'"},
      {"element field on a beat chart header",
       documentText({.records = R"([{"tag": "SOMS", "key1": 1}, {"tag": "otBC", "key1": 1, "key2": 0, "fields": {"time": 0}}])"}),
       "/records/1/fields/time", "unknown field 'time'"},
      {"other bytes not hex", documentText({.records = R"([{"tag": "SOMS", "key1": 1, "otherBytes": {"12": "0g"}}])"}),
       "/records/0/otherBytes/12", "'g' is not a hex digit"},
      // Numbers beyond any field's range, and beyond what a double holds, are
      // refused where they stand (a number like 1e999 once ended the program).
      {"number beyond a double", documentText({.frames = oneEntryFrame(R"({"number": 1, "duration": 1e999})")}),
       "line 5, column 89", "a number out of range for any field"},
      {"measure count beyond a double", documentText({.measureCount = "-1e999"}), "line 3, column 17",
       "a number out of range for any field"},
      {"exponent within a double", documentText({.frames = oneEntryFrame(R"({"number": 1, "duration": 1e300})")}),
       "/frames/0/entries/0/duration", "expected an integer, found the number 1e300"},
      {"integer beyond 64 bits", documentText({.records = R"([{"tag": "SOMS", "key1": 123456789012345678901234567890}])"}),
       "/records/0/key1", "123456789012345678901234567890 is out of range for a record key"},
      {"record size beyond 64 bits",
       documentText({.records = R"([{"tag": "txbl", "key1": 1, "size": 99999999999999999999}])"}), "/records/0/size",
       "99999999999999999999 is out of range for a 'txbl' record size"},
      {"member given twice", documentText({.frames = oneEntryFrame(R"({"number": 1, "number": 2})")}),
       "/frames/0/entries/0/number", "the member 'number' is given twice"},
      {"field given twice", documentText({.records = R"([{"tag": "SOMS", "key1": 1, "fields": {"beats": 4, "beats": 3}}])"}),
       "/records/0/fields/beats", "the member 'beats' is given twice"},
      {"text after the document", documentText({}) + "{}", "line 8", "syntax error: unexpected text after the end"},
      {"zero byte after the document", documentText({}) + std::string(1, '\0') + "{}", "line 8",
       "syntax error: unexpected text after the end"},
      {"list at the top", "[]", "top level", "expected an object, found a list"},
      {"lists nested without end", std::string(100000, '['), "top level", "expected an object, found a list"},
      {"objects nested in a field",
       documentText({.frames = oneEntryFrame(R"({"number": 1, "duration": {"a": {"b": {}}}})")}),
       "/frames/0/entries/0/duration", "expected an integer, found an object"},
      // Members may come in any order: checks that need a later part wait for it.
      {"frame of an unknown measure before the measure count",
       R"({"frames": [{"staff": 1, "measure": 3, "layer": 1, "entries": [{"number": 1}]}], "staves": [{"id": 1, "name": "A"}],
           "records": [{"tag": "SOMS", "key1": 1}], "measureCount": 1, "format": "noctavo-document", "version": 1})",
       "/frames/0/measure", "measure 3 does not exist (the document has 1 measures)"},
      {"measure record before the measure count",
       R"({"records": [{"tag": "SOMS", "key1": 2}], "measureCount": 1, "staves": [], "frames": [],
           "format": "noctavo-document", "version": 1})",
       "/records/0/key1", "measure 2 does not exist"},
      {"other bytes over a used note slot",
       documentText({.frames = oneEntryFrame(R"({"number": 1, "notes": [{"displacement": 1}], "otherBytes": {"30": "ff"}})")}),
       "/frames/0/entries/0/otherBytes/30", "byte 30 belongs to a named field"},
  };
}

// Every case writes the same file name and overwrites the one before. what() must be exactly the
// file, the place and the reason joined by ": ".
TEST(DocumentFile, DamagedFilesAreRefusedWithPlaceAndReason) {
  TempFolder folder;
  for (const DamagedCase& c : damagedCases()) {
    SCOPED_TRACE(c.name);
    const auto file = folder.write("damaged.json", c.text);
    try {
      simhost::loadDocument(file);
      ADD_FAILURE() << "loaded";
    } catch (const DocumentFileError& error) {
      EXPECT_EQ(error.file(), file.string());
      EXPECT_THAT(error.place(), HasSubstr(c.place));
      EXPECT_THAT(error.reason(), HasSubstr(c.reason));
      EXPECT_EQ(std::string(error.what()), file.string() + ": " + error.place() + ": " + error.reason());
    }
  }
}

TEST(DocumentFile, SyntaxErrorNamesLineAndColumn) {
  TempFolder folder;
  const auto file = folder.write("bad.json", "{\n  \"format\": \"noctavo-document\",\n  \"version\": 1,,\n}");
  try {
    simhost::loadDocument(file);
    FAIL() << "loaded";
  } catch (const DocumentFileError& error) {
    EXPECT_EQ(error.place(), "line 3, column 16");
    EXPECT_THAT(error.reason(), HasSubstr("syntax error"));
  }
}

TEST(DocumentFile, UnreadableFilesAreRefused) {
  TempFolder folder;
  // An absent file, a folder and character devices are each refused before any parsing.
  EXPECT_THROW(simhost::loadDocument(folder / "absent.json"), DocumentFileError);
  try {
    simhost::loadDocument(folder.path());
    FAIL() << "loaded a folder";
  } catch (const DocumentFileError& error) {
    EXPECT_THAT(error.what(), HasSubstr("it is a folder"));
  }
  // A device gives bytes without end; only regular files are read.
  for (const char* device : {"/dev/zero", "/dev/null"}) {
    try {
      simhost::loadDocument(device);
      ADD_FAILURE() << "loaded " << device;
    } catch (const DocumentFileError& error) {
      EXPECT_THAT(error.what(), HasSubstr("it is not a regular file")) << device;
    }
  }
}

// Loading reports bytes read of the file's size, saving frames written of all;
// both end at the whole.
TEST(DocumentFile, ProgressReachesTheWhole) {
  TempFolder folder;
  const std::string text = documentText({});
  const auto file = folder.write("progress.json", text);
  std::vector<std::pair<uint64_t, uint64_t>> calls;
  const Document document =
      simhost::loadDocument(file, [&](uint64_t done, uint64_t total) { calls.emplace_back(done, total); });
  ASSERT_FALSE(calls.empty());
  // Load progress comes as (bytes read, file size) pairs. is_sorted over the pairs requires the
  // done count never to fall, and the last call must equal the full size of the text.
  EXPECT_EQ(calls.back(), std::make_pair(uint64_t(text.size()), uint64_t(text.size())));
  EXPECT_TRUE(std::is_sorted(calls.begin(), calls.end()));

  calls.clear();
  simhost::saveDocument(document, folder / "saved.json",
                        [&](uint64_t done, uint64_t total) { calls.emplace_back(done, total); });
  ASSERT_FALSE(calls.empty());
  // The loaded document has one frame, so the last save report is (1, 1).
  EXPECT_EQ(calls.back(), std::make_pair(uint64_t(1), uint64_t(1)));
}

// Members in any order, and the frames in any order, give the same document as
// the canonical file; the loaded frames keep no trace of the file's order.
TEST(DocumentFile, MembersAndFramesInAnyOrderLoadTheSameDocument) {
  TempFolder folder;
  // The staves and frames match those of the shuffled file. The records part keeps its default,
  // which the shuffled file repeats with its fields in a different order.
  const auto canonical = folder.write("canonical.json", documentText({
      .staves = R"([{"id": 1, "name": "Flute"}, {"id": 2, "name": "Piano"}])",
      .frames = R"([{"staff": 1, "measure": 1, "layer": 1, "entries": [{"number": 1}, {"number": 2}]},
                    {"staff": 2, "measure": 1, "layer": 1, "entries": [{"number": 3}]}])"}));
  const auto shuffled = folder.write("shuffled.json", R"({
    "frames": [{"entries": [{"number": 3}], "layer": 1, "measure": 1, "staff": 2},
               {"staff": 1, "entries": [{"number": 1}, {"number": 2}], "measure": 1, "layer": 1}],
    "records": [{"key1": 1, "fields": {"beatDuration": 1024, "beats": 4}, "tag": "SOMS"}],
    "measureCount": 1,
    "staves": [{"name": "Flute", "id": 1}, {"id": 2, "name": "Piano"}],
    "version": 1, "format": "noctavo-document"})");
  const Document expected = simhost::loadDocument(canonical);
  EXPECT_TRUE(simhost::loadDocument(shuffled) == expected);
  // The two file names passed to documentToJson differ, yet the texts must be equal, so the name
  // must not enter the text.
  EXPECT_EQ(simhost::documentToJson(simhost::loadDocument(shuffled), "shuffled"),
            simhost::documentToJson(expected, "canonical"));
}

// A document with everything the format must carry without loss: text with
// letters beyond ASCII, bytes outside any named field, an older record layout,
// negative keys, unused note slots that are not zero.
Document awkwardDocument() {
  simhost::DocumentBuilder builder;
  // The staff names contain bytes from the 0x80..0x9F block, including an undefined one that must
  // keep its number, and a letter beyond ASCII.
  builder.staff(3, "Fl\xF6te \x80 \x81").staff(1, "Stra\xDF" "e").measures(2);
  builder.voice(3, 1).chord(simhost::kHalf, {{0, -1}, {4, 1}}).rest(simhost::kHalf);
  // voice(1, 2, 4) puts a frame in measure 2, layer 4.
  builder.voice(1, 2, 4).note(simhost::kWhole, 12);
  Document document = builder.build();

  Bytes staffRecord = *document.record({records::staff::kTag, 3, 0, 0});
  staffRecord[5] = 0x7F;
  staffRecord[101] = 0x01;
  // Bytes 5 and 101 are outside the named fields of the staff record. The saved text must list
  // them under otherBytes as "7f" and "01".
  document.setRecord({records::staff::kTag, 3, 0, 0}, staffRecord);
  // A staff record with negative keys and the older, shorter size, filled with 0x11.
  document.setRecord({records::staff::kTag, -2, 7, -1}, Bytes(records::staff::kOlderSize, 0x11));
  Bytes olderMeasure(records::measure::kOlderSize, 0);
  records::measure::beats.set(olderMeasure.data(), 3);
  // An older-size measure record with only beats set, which the file must show with "size": 24.
  document.setRecord({records::measure::kTag, 2, 0, 0}, olderMeasure);

  Bytes frame = *document.frame({3, 1, 1});
  frame[ex::noteOffset(5)] = 0xAB;              // first entry: slot 5 is unused
  frame[ex::kSize + ex::kSize - 1] = 0xCD;      // second entry, a rest: last byte
  document.setFrame({3, 1, 1}, frame);

  // Records of variable length: both forms of one text expression definition
  // (their lengths differ) and a text block's text, bytes beyond any field included.
  Bytes olderDefinition(records::expression_definition::sizeForText(3), 0);
  // The word packs 2 in its low byte and 14 in its high byte.
  records::expression_definition::fontWord.set(olderDefinition.data(), int16_t(2 | (14 << 8)));
  // sizeForText(3) makes room for exactly these three bytes at kTextOffset.
  std::memcpy(olderDefinition.data() + records::expression_definition::kTextOffset, "f\xFCr", 3);
  document.setRecord({records::expression_definition::kTag, 4, 0, 0}, olderDefinition);
  Bytes newerDefinition(records::expression_definition2004::sizeForDescription(5), 0);
  records::expression_definition2004::textBlock.set(newerDefinition.data(), 9);
  newerDefinition[20] = 0xEE;
  std::memcpy(newerDefinition.data() + records::expression_definition2004::kDescriptionOffset, "loud!", 5);
  // This record and the older definition both have key 4. The file writes both under the tag SODT
  // and tells them apart by form.
  document.setRecord({simhost::kNewerDefinitionTag, 4, 0, 0}, newerDefinition);
  const std::string text = "^nfx(0)f\xFCr";
  // The text block keeps the string's terminating zero. The ten bytes of text plus that zero give
  // the size 11 checked below.
  document.setRecord({records::block_text::kTag, 9, 0, 0}, Bytes(text.c_str(), text.c_str() + text.size() + 1));
  document.setFont(0, "Maestrale");
  // Fonts are saved by number, with their names converted to UTF-8.
  document.setFont(7, "B\xF6hm Serif");
  return document;
}

TEST(DocumentFile, SaveThenLoadKeepsEveryByte) {
  TempFolder folder;
  const Document original = awkwardDocument();
  const auto file = folder / "awkward.json";
  simhost::saveDocument(original, file);
  const Document loaded = simhost::loadDocument(file);
  // The loaded document must equal the original in every byte of every record and frame.
  EXPECT_TRUE(loaded == original);

  const std::string text = readFile(file);
  EXPECT_THAT(text, HasSubstr("\"name\": \"Fl\xC3\xB6te \xE2\x82\xAC \xC2\x81\""));
  EXPECT_THAT(text, HasSubstr("\"otherBytes\": {\"5\": \"7f\", \"101\": \"01\"}"));
  EXPECT_THAT(text, HasSubstr("\"size\": 24"));
  EXPECT_THAT(text, HasSubstr("{\"number\": 7, \"name\": \"B\xC3\xB6hm Serif\"}"));
  EXPECT_THAT(text, HasSubstr("\"tag\": \"SODT\", \"form\": \"older\", \"key1\": 4"));
  EXPECT_THAT(text, HasSubstr("\"tag\": \"SODT\", \"form\": \"newer\", \"key1\": 4"));
  EXPECT_THAT(text, HasSubstr("\"tag\": \"txbl\", \"key1\": 9, \"key2\": 0, \"inci\": 0, \"size\": 11"));

  // A second save of the loaded document must give identical text, so a round trip changes nothing
  // in the file.
  simhost::saveDocument(loaded, folder / "again.json");
  EXPECT_EQ(readFile(folder / "again.json"), text);
}

TEST(DocumentFile, LoadingRegistersTheEntryNumbersInUse) {
  TempFolder folder;
  const auto file = folder.write(
      "numbers.json", documentText({.frames = oneEntryFrame(R"({"number": 41}, {"number": 7})")}));
  Document document = simhost::loadDocument(file);
  EXPECT_EQ(document.highestEntryNumber(), 41);
  EXPECT_EQ(document.newEntryNumber(), 42);
}

// The staff's place in the global staff list and its name text are written as
// the records they are.
TEST(DocumentFile, HandWrittenFileSavesInCanonicalForm) {
  TempFolder folder;
  const auto file = folder.write("hand.json", documentText({.staves = R"([{"name": "Fl\u00f6te", "id": 1}])",
                                                            .frames = oneEntryFrame(R"({"duration": 1024, "number": 5,
                                                                 "notes": [{"noteId": 1, "displacement": -2}]})")}));
  simhost::saveDocument(simhost::loadDocument(file), file);
  // Loading turns the staff into records: SOIS, SOIu, SOTX and a txbl of size 6 holding the name.
  // They appear among the saved records although the hand-written file had none. Every field is
  // written, zeros included. The omitted actualDuration is written as 0, although the builder
  // would set it to the duration.
  EXPECT_EQ(readFile(file), R"({
  "format": "noctavo-document",
  "version": 1,
  "staves": [
    {"id": 1, "name": "Flöte"}
  ],
  "measureCount": 1,
  "records": [
    {"tag": "SOIS", "key1": 1, "key2": 0, "inci": 0, "fields": {"clef": 0, "flags": 0, "notation": 0, "percussionMap": 0, "fullNameText": 1, "shortNameText": 0, "lineMask": 0}},
    {"tag": "SOIu", "key1": 0, "key2": 0, "inci": 0, "fields": {"staff": 1, "word2": 0, "word4": 0, "word6": 0, "position": 0, "word12": 0, "word14": 0, "word16": 0, "word18": 0, "word20": 0, "word22": 0}},
    {"tag": "SOMS", "key1": 1, "key2": 0, "inci": 0, "fields": {"width": 0, "beats": 4, "beatDuration": 1024, "keySignature": 0, "positioning": 0, "flags": 0}},
    {"tag": "SOTX", "key1": 1, "key2": 0, "inci": 0, "fields": {}},
    {"tag": "txbl", "key1": 1, "key2": 0, "inci": 0, "size": 6, "fields": {}, "otherBytes": {"0": "466cf67465"}}
  ],
  "frames": [
    {"staff": 1, "measure": 1, "layer": 1, "entries": [
      {"number": 5, "position": 0, "duration": 1024, "actualDuration": 0, "flags": 0, "horizontalOffset": 0, "flags2": 0, "reserved": 0, "notes": [{"displacement": -2, "alteration": 0, "flags": 0, "noteId": 1}]}
    ]}
  ]
}
)");
}

// A beat chart keeps its header and its elements under one tag; each shows its
// own fields. The multimeasure rest's tag has unprintable characters.
TEST(DocumentFile, BeatChartsAndMultimeasureRestsShowTheirOwnFields) {
  TempFolder folder;
  // key2 0 gives an otBC record the header fields, and key2 1 and 2 the element fields. Each field
  // set is unknown on the other, as the damaged cases show. The rest's tag is written as a hex
  // number.
  const auto file = folder.write(
      "chart.json",
      documentText({.records = R"([{"tag": "SOMS", "key1": 1, "fields": {"width": 224, "beats": 4, "beatDuration": 1024, "positioning": 2}},
        {"tag": "otBC", "key1": 1, "fields": {"totalDuration": 4096, "totalWidth": 200, "minimumWidth": 40, "carried": 7}},
        {"tag": "otBC", "key1": 1, "key2": 1, "fields": {"position": 20, "end": 110}},
        {"tag": "otBC", "key1": 1, "key2": 2, "fields": {"time": 2048, "position": 110, "end": 200, "minimumPosition": 10}},
        {"tag": "0x4F025849", "key1": 1, "fields": {"width": 250}, "otherBytes": {"2": "0200"}}])",
                    .frames = "[]"}));
  const Document loaded = simhost::loadDocument(file);
  namespace bc = records::beatchart;
  const Bytes* header = loaded.record({bc::kTag, 1, 0, 0});
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(bc::header::totalWidth.get(header->data()), 200);
  EXPECT_EQ(bc::header::carried.get(header->data()), 7);
  // The element record of key2 1 reads its end with the element layout.
  EXPECT_EQ(bc::element::end.get(loaded.record({bc::kTag, 1, 1, 0})->data()), 110);
  const Bytes* rest = loaded.record({records::multimeasure_rest::kTag, 1, 0, 0});
  ASSERT_NE(rest, nullptr);
  // Only the width is given, yet the record gets its full kSize, with the given otherBytes placed
  // after the width.
  EXPECT_EQ(rest->size(), records::multimeasure_rest::kSize);
  EXPECT_EQ(records::multimeasure_rest::width.get(rest->data()), 250);
  EXPECT_EQ((*rest)[2], 2) << "the bytes after the width are carried";

  simhost::saveDocument(loaded, file);
  const std::string saved = readFile(file);
  // The header is written with allotment 0, although the file never gave it.
  EXPECT_THAT(saved, HasSubstr(R"({"tag": "otBC", "key1": 1, "key2": 0, "inci": 0, "fields": {"totalDuration": 4096, "totalWidth": 200, "minimumWidth": 40, "allotment": 0, "carried": 7}})"));
  EXPECT_THAT(saved, HasSubstr(R"({"tag": "otBC", "key1": 1, "key2": 2, "inci": 0, "fields": {"time": 2048, "position": 110, "end": 200, "minimumPosition": 10, "carried": 0}})"));
  // The given "0200" comes back as "02": the zero byte after 02 is not written.
  EXPECT_THAT(saved, HasSubstr(R"({"tag": "0x4F025849", "key1": 1, "key2": 0, "inci": 0, "fields": {"width": 250}, "otherBytes": {"2": "02"}})"));
  EXPECT_TRUE(simhost::loadDocument(file) == loaded);
}

// A save that cannot be done reports why, leaves the old file as it was and no
// temporary file behind.
struct FailedSaveCase {
  const char* name;
  // Builds the document to save. Each case breaks validDocument in one way, or leaves it valid
  // when the target is what fails.
  std::function<Document()> document;
  // Prepares the folder and returns the path to save to.
  std::function<std::filesystem::path(const TempFolder&)> target;
  // Matched as a substring of what().
  std::string reason;
};

// One staff, one measure and one quarter note as entry 1 in frame {1, 1, 1}. Saving it succeeds,
// so any failure comes from the change a case makes.
Document validDocument() {
  simhost::DocumentBuilder builder;
  builder.staff(1, "Flute").measures(1);
  builder.voice(1, 1).note(simhost::kQuarter, 0);
  return builder.build();
}

// Writes the old content that a failed save must leave in place.
std::filesystem::path existingFile(const TempFolder& folder) { return folder.write("score.json", "old content\n"); }

std::vector<FailedSaveCase> failedSaveCases() {
  return {
      {"record of an unknown kind",
       [] {
         Document d = validDocument();
         // makeTag accepts "ZZZZ", but the file format has no record kind for it.
         d.setRecord({records::makeTag("ZZZZ"), 1, 0, 0}, Bytes(4, 0));
         return d;
       },
       existingFile, "cannot be saved: record 'ZZZZ' 1/0/0 is of no record kind the file format knows"},
      {"record of a wrong size",
       [] {
         Document d = validDocument();
         // 30 bytes match neither of the measure record's two sizes, 26 and 24.
         d.setRecord({records::measure::kTag, 1, 0, 0}, Bytes(30, 0));
         return d;
       },
       existingFile, "has 30 bytes; its kind has 26 or 24"},
      {"entry claiming thirteen notes",
       [] {
         Document d = validDocument();
         Bytes frame = *d.frame({1, 1, 1});
         // One more note than an entry can hold.
         ex::noteCount.set(frame.data(), 13);
         d.setFrame({1, 1, 1}, frame);
         return d;
       },
       existingFile, "claims 13 notes; at most 12 fit"},
      {"frame of partial entries",
       [] {
         Document d = validDocument();
         // 100 bytes cannot be divided into whole entries.
         d.setFrame({1, 1, 2}, Bytes(100, 0));
         return d;
       },
       existingFile, "has 100 bytes, not a whole number of entries"},
      {"duplicate entry numbers",
       [] {
         Document d = validDocument();
         // Copying frame 1/1/1 into layer 2 uses entry number 1 a second time.
         d.setFrame({1, 1, 2}, *d.frame({1, 1, 1}));
         return d;
       },
       existingFile, "cannot be saved: entry number 1 is used twice"},
      {"frame of a staff that is gone",
       [] {
         Document d = validDocument();
         // Removing every staff leaves frame 1/1/1 pointing at a staff that is no longer there.
         d.setStaves({});
         return d;
       },
       existingFile, "cannot be saved: staff 1 is not among the staves"},
      {"folder that does not exist", validDocument,
       [](const TempFolder& folder) { return folder / "missing" / "score.json"; },
       "not saved: cannot create a temporary file"},
      {"target that is a folder", validDocument,
       [](const TempFolder& folder) {
         // A folder stands where the file should be replaced. The save must fail, and it must
         // leave no temporary file beside that folder.
         std::filesystem::create_directory(folder / "score.json");
         return folder / "score.json";
       },
       "not saved: cannot replace the file"},
  };
}

// Lists every name below the folder, marks folders with a slash, and sorts the names so that two
// listings compare equal. A leftover temporary file shows up as an extra name.
std::vector<std::string> folderContents(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& item : std::filesystem::recursive_directory_iterator(folder))
    names.push_back(item.path().filename().string() + (item.is_directory() ? "/" : ""));
  std::sort(names.begin(), names.end());
  return names;
}

TEST(DocumentFile, FailedSaveLeavesTheOldFileAlone) {
  for (const FailedSaveCase& c : failedSaveCases()) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh folder, so no leftover from one case can hide or cause a failure in
    // the next.
    TempFolder folder;
    const auto target = c.target(folder);
    // Taken before the save: the folder cases have no old file to compare afterwards.
    const bool wasFile = std::filesystem::is_regular_file(target);
    const auto before = folderContents(folder.path());
    try {
      simhost::saveDocument(c.document(), target);
      ADD_FAILURE() << "saved";
    } catch (const DocumentFileError& error) {
      EXPECT_EQ(error.file(), target.string());
      EXPECT_THAT(error.what(), HasSubstr(c.reason));
    }
    // The folder must hold the same names afterwards: no temporary file may be left, and nothing
    // may be removed.
    EXPECT_EQ(folderContents(folder.path()), before);
    if (wasFile) {
      EXPECT_EQ(readFile(target), "old content\n");
    }
  }
}

TEST(DocumentFile, FailedSaveInAReadOnlyFolderLeavesTheOldFileAlone) {
  // A process running as root ignores the missing write permission, so the save would succeed and
  // prove nothing.
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser writes into read-only folders";
  TempFolder folder;
  const auto target = existingFile(folder);
  // The owner keeps only read and search rights, so no new file can be created in the folder.
  std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  EXPECT_THROW(simhost::saveDocument(validDocument(), target), DocumentFileError);
  EXPECT_EQ(readFile(target), "old content\n");
}

TEST(DocumentFile, SaveKeepsThePermissionsOfTheReplacedFile) {
  TempFolder folder;
  const auto target = existingFile(folder);
  const auto mode = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                    std::filesystem::perms::group_read;
  std::filesystem::permissions(target, mode);
  simhost::saveDocument(validDocument(), target);
  // The replaced file must keep owner read/write and group read, not take the mode of a newly
  // created file.
  EXPECT_EQ(std::filesystem::status(target).permissions(), mode);
  EXPECT_TRUE(simhost::loadDocument(target) == validDocument());
}

}  // namespace
