// noctavo show DOC: a summary of a document, to see what a file holds.
#include <algorithm>
#include <array>
#include <climits>
#include <exception>
#include <iomanip>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "apps/noctavo/cli.h"
#include "host/records/layouts.h"
#include "host/records/record_kinds.h"
#include "simhost/files/document_file.h"
#include "simhost/encoding/text_encoding.h"

namespace noctavo::cli {

namespace {

using simhost::Document;

// True only for 1, 2, 4, 8 and so on: a power of two has a single bit set, so value & (value - 1)
// clears it and leaves zero. Zero and negative values are refused before the bit test.
bool isPowerOfTwo(int64_t value) { return value > 0 && (value & (value - 1)) == 0; }

// "4/4", "6/8" for two dotted-quarter beats, else "3 beats of 1000 EDU".
std::string timeSignatureText(int beats, int beatDuration) {
  // A whole note in EDU. A beat that divides it into a power of two becomes the bottom number. For
  // example, 1024 EDU gives 4096 / 1024 = 4, so 4 beats read 4/4.
  constexpr int kWhole = 4096;
  // Zero or negative beats or durations skip both fractions and go straight to the plain text, so
  // no division by zero happens.
  if (beats > 0 && beatDuration > 0) {
    if (kWhole % beatDuration == 0 && isPowerOfTwo(kWhole / beatDuration))
      return std::to_string(beats) + "/" + std::to_string(kWhole / beatDuration);
    // The compound case treats the beat as dotted, three halves of an undotted note. For 1536 EDU,
    // undotted is 1024 and 4096 / 1024 = 4, so 2 beats read 6/8 (2×3 over 4×2). The % 3 test is
    // evaluated first, so undotted is at least 2 here and the two-thirds are exact.
    const int undotted = beatDuration * 2 / 3;
    if (beatDuration % 3 == 0 && kWhole % undotted == 0 && isPowerOfTwo(kWhole / undotted))
      return std::to_string(beats * 3) + "/" + std::to_string(kWhole / undotted * 2);
  }
  // Anything else is printed raw. For example, 1000 EDU does not divide 4096, so 3 beats read "3
  // beats of 1000 EDU".
  return std::to_string(beats) + " beats of " + std::to_string(beatDuration) + " EDU";
}

// Positive values count sharps and negative values count flats, with a plural s past one: -3 gives
// "3 flats" and 1 gives "1 sharp". Values above 16383 are printed only as a number.
std::string keySignatureText(int key) {
  if (key > 16383) return "nonlinear key " + std::to_string(key);
  if (key == 0) return "none";
  const int count = key > 0 ? key : -key;
  return std::to_string(count) + (key > 0 ? " sharp" : " flat") + (count == 1 ? "" : "s");
}

// The slot is the staff's 1-based position in the document's list. It is printed beside the
// staff's own id, and the name is converted to UTF-8 for the terminal.
void showStaves(const Document& document, std::ostream& out) {
  out << "Staves: " << document.staves().size() << "\n";
  // With no staves, only the count line is printed and the header is skipped.
  if (document.staves().empty()) return;
  out << "  slot     id  name\n";
  for (size_t i = 0; i < document.staves().size(); ++i) {
    const simhost::Staff& staff = document.staves()[i];
    out << "  " << std::setw(4) << i + 1 << "  " << std::setw(5) << staff.id << "  "
        << simhost::windows1252ToUtf8(staff.name) << "\n";
  }
}

// Measure count, then each measure where the time or key signature changes.
void showMeasures(const Document& document, std::ostream& out) {
  namespace m = records::measure;
  out << "Measures: " << document.measureCount() << "\n";
  // Both start empty, and neither text function ever returns an empty string, so the first measure
  // with a record always reports both signatures.
  std::string lastTime, lastKey;
  for (int32_t measure = 1; measure <= document.measureCount(); ++measure) {
    // Measure records are keyed by the measure number alone. A measure without a record is skipped
    // without updating lastTime and lastKey, so the next measure is compared with the last one
    // that had a record.
    const simhost::Bytes* record = document.record({m::kTag, measure, 0, 0});
    if (!record) continue;
    const std::string time = timeSignatureText(m::beats.get(record->data()), m::beatDuration.get(record->data()));
    const std::string key = keySignatureText(m::keySignature.get(record->data()));
    std::string changes;
    if (time != lastTime) changes = "time " + time;
    // When both signatures change, they share one line joined by a comma, with time first.
    if (key != lastKey) changes += (changes.empty() ? "" : ", ") + std::string("key signature ") + key;
    if (!changes.empty()) out << "  measure " << measure << ": " << changes << "\n";
    lastTime = time;
    lastKey = key;
  }
}

// Walks every frame and tallies its entries per layer. A summary line follows for each of the
// kLayers layers, including the empty ones.
void showEntries(const Document& document, std::ostream& out) {
  namespace ex = records::exentry;
  struct Count {
    size_t entries = 0, rests = 0, notes = 0;
  };
  // Index 0 holds layer 1, so layer numbers are shifted down by one when counting.
  std::array<Count, simhost::kLayers> layers{};
  for (const auto& [key, frame] : document.frames()) {
    // Frames whose layer is outside 1..kLayers are ignored instead of indexing past the array.
    if (key.layer < 1 || key.layer > simhost::kLayers) continue;
    Count& count = layers[size_t(key.layer - 1)];
    // A frame is read as back-to-back entries of ex::kSize bytes. A trailing piece shorter than
    // that is not counted.
    for (size_t offset = 0; offset + ex::kSize <= frame.size(); offset += ex::kSize) {
      const uint8_t* entry = frame.data() + offset;
      ++count.entries;
      // An entry without the note flag counts as a rest. noteCount is added for every entry, so a
      // three-note chord adds 1 entry and 3 notes.
      if ((ex::flags.get(entry) & ex::kIsNote) == 0) ++count.rests;
      count.notes += ex::noteCount.get(entry);
    }
  }
  out << "Entries:\n";
  for (size_t layer = 0; layer < layers.size(); ++layer) {
    const Count& count = layers[layer];
    out << "  layer " << layer + 1 << ": ";
    if (count.entries == 0) {
      out << "none\n";
      continue;
    }
    // "Notes or chords" is derived as all entries minus rests.
    out << count.entries << " entries (" << count.entries - count.rests << " notes or chords, " << count.rests
        << " rests), " << count.notes << " notes\n";
  }
}

// One line per record kind: tag, kind name, count, in columns as wide as the
// longest tag and name present.
void showRecords(const Document& document, std::ostream& out) {
  // std::map keeps the tags in ascending order, so the rows come out sorted by tag.
  std::map<uint32_t, size_t> perTag;
  for (const auto& [key, bytes] : document.records()) ++perTag[key.tag];
  out << "Records: " << document.records().size() << "\n";
  struct Row {
    std::string tag, name;
    size_t count;
  };
  std::vector<Row> rows;
  size_t tagWidth = 0, nameWidth = 0;
  for (const auto& [tag, count] : perTag) {
    const records::RecordKind* kind = records::findRecordKind(tag);
    // A tag with no known record kind is listed with "?" as its name.
    Row row{records::tagToText(tag), kind ? std::string(kind->name) : std::string("?"), count};
    tagWidth = std::max(tagWidth, row.tag.size());
    nameWidth = std::max(nameWidth, row.name.size());
    rows.push_back(std::move(row));
  }
  // Each text column is padded to its widest value plus two spaces and left-aligned. std::right is
  // restored for the count.
  for (const Row& row : rows)
    out << "  " << std::left << std::setw(int(tagWidth + 2)) << row.tag << std::setw(int(nameWidth + 2)) << row.name
        << std::right << row.count << "\n";
}

// Each staff system: its measures, page and whether it is optimized, its staves
// top to bottom with their positions (the global list for a system that is not
// optimized), and its groups.
void showSystems(const Document& document, std::ostream& out) {
  namespace sy = records::staff_system;
  namespace u = records::staff_usage;
  namespace g = records::staff_group;
  namespace pg = records::page;
  // Looks up a system record under the current tag first and falls back to the older tag, so
  // systems stored under either tag are shown.
  const auto systemRecord = [&](int32_t number) {
    const simhost::Bytes* record = document.record({sy::kTag, number, 0, 0});
    return record ? record : document.record({sy::kOlderTag, number, 0, 0});
  };
  // Searches the staff list for the id by a linear scan. Staves used by a system but absent from
  // the list get a placeholder name.
  const auto nameOf = [&](int32_t staff) {
    for (const simhost::Staff& s : document.staves())
      if (s.id == staff) return simhost::windows1252ToUtf8(s.name);
    return std::string("(not in the score)");
  };
  // Systems are counted from 1 until the first missing number, or until INT16_MAX. Any system
  // after a gap is neither counted nor shown.
  int32_t count = 0;
  while (count < INT16_MAX && systemRecord(count + 1)) ++count;
  out << "Systems: " << count << "\n";
  for (int32_t number = 1; number <= count; ++number) {
    // Every number up to count was found by the loop above, so the lookup returns a record here.
    const simhost::Bytes& record = *systemRecord(number);
    // Records shorter than the older layout are reported instead of read, since the fields below
    // may lie past their end.
    if (record.size() < sy::kOlderSize) {
      out << "  system " << number << ": (record cut short)\n";
      continue;
    }
    int32_t page = 0;
    // Pages are scanned from 1 until one is missing, and the highest page whose first system is at
    // or before this one is kept. For example, pages starting at systems 1, 4 and 7 put system 5
    // on page 2. The page stays 0 if no page qualifies.
    for (int32_t p = 1; const simhost::Bytes* pageRecord = document.record({pg::kTag, p, 0, 0}); ++p)
      if (pageRecord->size() >= pg::kSize && pg::firstSystem.get(pageRecord->data()) <= number) page = p;
    const bool optimized = (sy::flags.get(record.data()) & sy::kOptimized) != 0;
    // endMeasure is one past the last measure, so 1 is subtracted for the printed range.
    out << "  system " << number << ": measures " << sy::firstMeasure.get(record.data()) << "-"
        << sy::endMeasure.get(record.data()) - 1 << ", page " << page << ", top " << sy::top.get(record.data()) << ", "
        << (optimized ? "optimized" : "not optimized") << "\n";
    // An optimized system reads the staff usage list keyed by its own number. Any other system
    // reads list 0.
    const int32_t list = optimized ? number : 0;
    // Usage records are read in index order and stop at the first missing or short one, so later
    // indexes after a gap are not shown.
    for (int32_t index = 0; index <= u::kMaxIndex; ++index) {
      const simhost::Bytes* usage = document.record({u::kTag, list, index, 0});
      if (!usage || usage->size() < u::kSize) break;
      const int32_t staff = u::staff.get(usage->data());
      out << "    " << std::setw(6) << u::position.get(usage->data()) << "  " << std::setw(5) << staff << "  " << nameOf(staff)
          << "\n";
    }
    // Groups are found by scanning every record for the group tag with key1 equal to the list, and
    // key2 gives the group number. The name comes from a text block and is shown only when it is
    // not empty.
    for (const auto& [key, bytes] : document.records()) {
      if (key.tag != g::kTag || key.key1 != list || bytes.size() < g::kSize) continue;
      const std::string name = document.blockPlainText(g::fullNameText.get(bytes.data()));
      out << "    group " << key.key2 << ": staves " << g::firstStaff.get(bytes.data()) << "-"
          << g::lastStaff.get(bytes.data()) << ", bracket " << g::bracketKind.get(bytes.data())
          << (name.empty() ? "" : ", " + simhost::windows1252ToUtf8(name)) << "\n";
    }
  }
}

// The text expression definitions in number order: font, size, style, flags,
// the metatool key that selects each, how often the score uses it (measure- and
// note-attached) and its text; then the text blocks shown in measures.
void showExpressions(const Document& document, std::ostream& out) {
  namespace older = records::expression_definition;
  namespace me = records::measure_expression;
  namespace ne = records::note_expression;
  namespace mt = records::metatool_assignment;
  std::map<int32_t, int> uses;
  std::map<int32_t, std::string> keys;
  int textBlocks = 0;
  // One pass counts uses per definition number, taking measure expressions except shape ones and
  // note expressions only when they are text. It also records each text definition's metatool key
  // and counts text block assignments.
  for (const auto& [key, bytes] : document.records()) {
    if (key.tag == me::kTag && bytes.size() >= me::kOlderSize && !me::isShapeExpression(me::flags.get(bytes.data())))
      ++uses[me::definition.get(bytes.data())];
    if (key.tag == ne::kTag && bytes.size() >= ne::kSize && ne::isTextExpression(ne::flags.get(bytes.data())))
      ++uses[ne::definition.get(bytes.data())];
    if (key.tag == mt::kTag && bytes.size() >= mt::kSize && mt::type.get(bytes.data()) == mt::kTextExpressionType &&
        key.key1 >= mt::kFirstKey && key.key1 <= mt::kLastKey) {
      // key1 holds the key's character code. Printable characters from '!' to '~' are shown as
      // themselves and others as # plus the number. A later assignment to the same definition
      // overwrites an earlier one.
      const char c = char(key.key1);
      keys[mt::definition.get(bytes.data())] =
          (c > ' ' && c < 127) ? std::string(1, c) : "#" + std::to_string(key.key1);
    }
    if (key.tag == records::text_block_assignment::kTag) ++textBlocks;
  }
  std::vector<std::pair<int32_t, const simhost::Bytes*>> definitions;
  for (const auto& [key, bytes] : document.records())
    if (key.tag == older::kTag && key.key2 == 0 && key.inci == 0) definitions.emplace_back(key.key1, &bytes);
  out << "Text expressions: " << definitions.size() << "\n";
  if (!definitions.empty())
    out << "  number  font                  size  style   flags  key  uses  text\n";
  for (const auto& [number, bytes] : definitions) {
    if (bytes->size() < older::kHeaderSize) {
      out << "  " << std::setw(6) << number << "  (record cut short)\n";
      continue;
    }
    const uint8_t* d = bytes->data();
    // The font word holds the font number in its low byte and a signed size in its high byte. For
    // example, 0x0C05 gives font 5 at size 12.
    const int font = uint8_t(older::fontWord.get(d) & 0xFF);
    const int size = int8_t(uint16_t(older::fontWord.get(d)) >> 8);
    const auto fontName = document.fonts().find(font);
    // A font number missing from the document's font table prints as "font N".
    std::string name = fontName == document.fonts().end() ? "font " + std::to_string(font)
                                                          : simhost::windows1252ToUtf8(fontName->second);
    // The text runs from kTextOffset to the end of the record and is cut at the first NUL. Without
    // a NUL, the whole tail is kept.
    std::string text(reinterpret_cast<const char*>(d + older::kTextOffset), bytes->size() - older::kTextOffset);
    text = text.substr(0, text.find('\0'));
    std::ostringstream flags;
    // Flags are shown as 0x plus four zero-padded hex digits, so 5 prints as 0x0005.
    flags << "0x" << std::hex << std::setw(4) << std::setfill('0') << older::flags.get(d);
    const auto key = keys.find(number);
    out << "  " << std::setw(6) << number << "  " << std::left << std::setw(20) << name << std::right << std::setw(6)
        << size << std::setw(7) << older::styleWord.get(d) << std::setw(8) << flags.str() << std::setw(5)
        << (key == keys.end() ? std::string() : key->second) << std::setw(6) << uses[number] << "  "
        << simhost::windows1252ToUtf8(text) << "\n";
  }
  out << "Text blocks in measures: " << textBlocks << "\n";
}

}  // namespace

// Reads operands[0] without a check, so the argument parser has to supply the DOC operand.
int runShow(const Invocation& invocation, std::ostream& out, std::ostream& err) {
  const std::string& file = invocation.operands[0];
  const bool systems = invocation.has("--systems");
  const bool expressions = invocation.has("--expressions");
  Document document;
  // A load failure is reported through invocation.say and ends with kExitBadInput before anything
  // is written to out.
  try {
    document = simhost::loadDocument(file);
  } catch (const simhost::DocumentFileError& error) {
    invocation.say(err, error.what());
    return kExitBadInput;
  }
  out << "Document: " << printable(file) << "\n\n";
  // --systems is checked before --expressions, so it wins when both are given. Either one replaces
  // the default summary entirely.
  if (systems) {
    showSystems(document, out);
    return kExitOk;
  }
  if (expressions) {
    showExpressions(document, out);
    return kExitOk;
  }
  // The default summary prints four sections, each separated by a blank line.
  showStaves(document, out);
  out << "\n";
  showMeasures(document, out);
  out << "\n";
  showEntries(document, out);
  out << "\n";
  showRecords(document, out);
  return kExitOk;
}

}  // namespace noctavo::cli
