// noctavo markers FILE.mid [--json]: the text, marker and cue-point events the
// marker import's reader finds in a MIDI file, where the import places them.
#include <algorithm>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "apps/noctavo/cli.h"
#include "midi/midi_read.h"
#include "simhost/encoding/text_encoding.h"
#include "simhost/system/disk_files.h"

namespace noctavo::cli {

namespace {


const char* kindName(midi::MetaText kind) {
  switch (kind) {
    case midi::MetaText::kText: return "text";
    case midi::MetaText::kMarker: return "marker";
    case midi::MetaText::kCuePoint: return "cue";
  }
  // Reached only for a kind outside the three named cases, which is also printed as "text".
  return "text";
}

// Texts are Windows-1252; control characters would break the line, so they print as blanks.
std::string printable(const std::string& bytes) {
  // Used only by the plain listing. The JSON output converts the raw bytes and also gives them in
  // hex.
  std::string text = bytes;
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  return simhost::windows1252ToUtf8(text);
}

std::string hex(const std::string& bytes) {
  std::ostringstream out;
  // Two lowercase hex digits per byte; for example, the bytes 0x0A and 0xFF give "0aff".
  for (unsigned char c : bytes) out << std::hex << std::setw(2) << std::setfill('0') << static_cast<int>(c);
  return out.str();
}

// Both pointers point into the reader's event list and stay valid only while the reader is alive.
struct Found {
  const midi::LEventRec* record;
  const midi::TimedText* text;
};

// In file order per track: tracks in turn, each in the order its events were read.
std::vector<Found> foundTexts(const std::vector<midi::LEventRec>& events) {
  std::vector<const midi::LEventRec*> records;
  for (const midi::LEventRec& record : events) records.push_back(&record);
  // Pointers are sorted rather than copies of the events. The stable sort orders by track and then
  // by read sequence.
  std::stable_sort(records.begin(), records.end(), [](const midi::LEventRec* a, const midi::LEventRec* b) {
    return a->track != b->track ? a->track < b->track : a->sequence < b->sequence;
  });
  std::vector<Found> out;
  for (const midi::LEventRec* record : records)
    for (const midi::TimedText& text : record->texts) out.push_back({record, &text});
  return out;
}

}  // namespace

int runMarkers(const Invocation& invocation, std::ostream& out, std::ostream& err) {
  const std::string file = invocation.operands[0];
  const bool json = invocation.has("--json");

  simhost::DiskFileSystem disk;
  // Files larger than the limit are refused. The message gives the limit in MiB by shifting it
  // right 20 bits.
  const std::optional<std::string> bytes = disk.readFile(file, midi::kMaxMidiFileBytes);
  if (!bytes) {
    err << "noctavo markers: " << file << ": cannot be read (missing, not a regular file, or over "
        << (midi::kMaxMidiFileBytes >> 20) << " MiB)\n";
    return kExitBadInput;
  }
  midi::TMidiRead reader;
  if (!reader.read(*bytes)) {
    // When reading fails, the last message is the reason.
    err << "noctavo markers: " << file << ": " << reader.messages().back() << "\n";
    return kExitBadInput;
  }
  // After a successful read, every message the reader collected is printed to err as a warning.
  for (const std::string& warning : reader.messages()) err << "noctavo markers: " << file << ": " << warning << "\n";

  const std::vector<Found> found = foundTexts(reader.events());
  if (json) {
    // One object per line, with keys in insertion order because ordered_json is used. No texts
    // prints "[]".
    out << "[";
    for (std::size_t i = 0; i < found.size(); ++i) {
      const Found& f = found[i];
      const nlohmann::ordered_json object = {
          {"track", f.record->track},     {"tick", f.record->time},
          {"measure", f.record->measure}, {"offset", f.record->offsetEdu},
          {"kind", kindName(f.text->kind)}, {"text", simhost::windows1252ToUtf8(f.text->bytes)},
          {"bytes", hex(f.text->bytes)}};
      out << (i == 0 ? "\n" : ",\n") << object.dump();
    }
    out << (found.empty() ? "]\n" : "\n]\n");
    return kExitOk;
  }
  // The plain form prints one line per text, with control characters shown as blanks.
  for (const Found& f : found)
    out << "track " << f.record->track << "  tick " << f.record->time << "  measure " << f.record->measure
        << "  offset " << f.record->offsetEdu << "  " << kindName(f.text->kind) << "  " << printable(f.text->bytes)
        << "\n";
  return kExitOk;
}

}  // namespace noctavo::cli
