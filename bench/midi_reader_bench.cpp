// The MIDI file reader of the marker import over thirty files made in memory
// (about 2.5 MiB together): formats 0 and 1, up to sixteen tracks of notes in
// running status with program changes, pitch bends and system exclusive
// messages, a conductor track with tempo and time-signature changes, markers on
// and off the beat; one file holds 100 000 text events. Nothing is written to disk.
//
// Counters:
//   mib_per_s       file bytes read per second
//   events_per_s    records (LEventRec) the reader made per second
//   records         records of all files in one pass
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "midi/midi_read.h"
#include "tests/midi/smf_writer.h"

namespace {

constexpr std::uint16_t kDivision = 480;

smf::Track conductorTrack(std::mt19937& random, int measures) {
  smf::Track track;
  track.tempo(0, 500000).timeSignature(0, 4, 2).marker(0, "Start");
  const int numerators[] = {2, 3, 4, 5, 6, 7};
  std::uint32_t pending = 0;
  for (int measure = 1; measure < measures; ++measure) {
    const int numerator = numerators[random() % 6];
    track.timeSignature(pending, numerator, 2);
    if (random() % 3 == 0) track.tempo(0, 400000 + random() % 300000);
    const std::uint32_t into = random() % (numerator * kDivision);
    track.marker(into, "Cue " + std::to_string(measure));
    pending = numerator * kDivision - into;
  }
  track.end(pending);
  return track;
}

smf::Track noteTrack(std::mt19937& random, int notes, int channel) {
  smf::Track track(/*runningStatus=*/true);
  const std::uint8_t on = std::uint8_t(0x90 | channel);
  track.channel(0, std::uint8_t(0xC0 | channel), {std::uint8_t(random() % 128)});
  track.sysex(0, std::string("\x7E\x7F\x09\x01\xF7", 5));
  for (int i = 0; i < notes; ++i) {
    const std::uint8_t key = std::uint8_t(36 + random() % 60);
    track.channel(random() % 240, on, {key, std::uint8_t(40 + random() % 80)});
    if (i % 16 == 0) track.channel(0, std::uint8_t(0xE0 | channel), {0, std::uint8_t(random() % 128)});
    track.channel(random() % 240, on, {key, 0});
  }
  return track.end();
}

std::string textFile(int texts) {
  smf::Track track;
  track.timeSignature(0, 3, 2);
  for (int i = 0; i < texts; ++i) {
    if (i % 3 == 0) track.marker(i % 7 == 0 ? 0 : 120, "m" + std::to_string(i));
    else track.text(60, "t" + std::to_string(i));
  }
  return smf::file(0, kDivision, {track.end()});
}

const std::vector<std::string>& files() {
  static const std::vector<std::string> made = [] {
    std::mt19937 random(20260);  // generator number of the set
    std::vector<std::string> out;
    out.push_back(textFile(100000));
    for (int i = 0; i < 29; ++i) {
      const int tracks = 1 + i % 16;
      const int measures = 40 + int(random() % 160);
      if (i % 3 == 0) {
        out.push_back(smf::file(0, kDivision, {conductorTrack(random, measures)}));
        continue;
      }
      std::vector<smf::Track> all{conductorTrack(random, measures)};
      for (int t = 1; t < tracks; ++t) all.push_back(noteTrack(random, 1000 + int(random() % 1600), t % 16));
      std::string file = smf::header(1, int(all.size()), kDivision);
      for (const smf::Track& t : all) file += t.bytes();
      out.push_back(std::move(file));
    }
    return out;
  }();
  return made;
}

void BM_MidiReader(benchmark::State& state) {
  const std::vector<std::string>& set = files();
  std::int64_t bytes = 0;
  for (const std::string& f : set) bytes += std::int64_t(f.size());
  std::int64_t records = 0;
  for (auto _ : state) {
    records = 0;
    for (const std::string& f : set) {
      midi::TMidiRead reader;
      if (!reader.read(f)) state.SkipWithError("a generated file did not read");
      records += std::int64_t(reader.events().size());
      benchmark::DoNotOptimize(reader.events().data());
    }
  }
  state.counters["mib_per_s"] =
      benchmark::Counter(double(bytes) / (1 << 20), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["events_per_s"] = benchmark::Counter(double(records), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["records"] = double(records);
  state.counters["file_mib"] = double(bytes) / (1 << 20);
}
BENCHMARK(BM_MidiReader)->Unit(benchmark::kMillisecond);

}  // namespace
