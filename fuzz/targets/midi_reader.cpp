// The MIDI file reader on any bytes: it never crashes or hangs, and what it
// returns keeps its promises: records in time order, measures from 1, offsets
// inside their measure (beats counted from there), each message at most once,
// and a failed read ends with its reason. The first two bytes, when present,
// choose the measure range asked for (0: from the start, to the end).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "midi/midi_read.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  midi::MidiReadRange range;
  if (size >= 2) {
    if (data[0] != 0) range.firstMeasure = data[0];
    if (data[1] != 0) range.lastMeasure = range.firstMeasure + data[1];
    data += 2;
    size -= 2;
  }
  midi::TMidiRead reader;
  const bool ok = reader.read(std::string_view(reinterpret_cast<const char*>(data), size), range);

  std::set<std::string> seen;
  for (const std::string& message : reader.messages()) check(seen.insert(message).second);
  if (!ok) check(!reader.messages().empty());

  const midi::LEventRec* previous = nullptr;
  for (const midi::LEventRec& record : reader.events()) {
    if (previous) check(previous->time <= record.time);
    previous = &record;
    check(record.measure >= 1);
    check(record.ticksPerMeasure > 0 && record.ticksPerBeat > 0);
    check(record.offset >= 0 && record.offset < record.ticksPerMeasure);
    check(record.offsetEdu >= 0 && record.offsetEdu == record.offset * 1024 / reader.division());
    check(record.beat == 0 || (record.offset % record.ticksPerBeat == 0 &&
                               record.beat == record.offset / record.ticksPerBeat + 1));
    check(record.texts.size() <= 3);
  }
  return 0;
}
