#pragma once
// Builds Standard MIDI file bytes for reader tests and example files. Tracks
// are lists of events with delta times; the writer encodes variable-length
// numbers, running status (when asked) and chunk headers, and can also write
// damaged files by hand through `raw`.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace smf {

inline std::string variableLength(std::uint32_t value) {
  std::string out(1, static_cast<char>(value & 0x7F));
  while (value >>= 7) out.insert(out.begin(), static_cast<char>((value & 0x7F) | 0x80));
  return out;
}

inline std::string bigEndian(std::uint32_t value, int width) {
  std::string out;
  for (int i = width - 1; i >= 0; --i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
  return out;
}

inline std::string chunk(std::string_view id, std::string_view body) {
  return std::string(id) + bigEndian(static_cast<std::uint32_t>(body.size()), 4) + std::string(body);
}

inline std::string header(int format, int tracks, std::uint16_t division) {
  return chunk("MThd", bigEndian(format, 2) + bigEndian(tracks, 2) + bigEndian(division, 2));
}

class Track {
 public:
  // When on, a channel message with the same status as the one before omits it.
  explicit Track(bool runningStatus = false) : runningStatus_(runningStatus) {}

  Track& meta(std::uint32_t delta, std::uint8_t type, std::string_view data) {
    body_ += variableLength(delta) + "\xFF" + static_cast<char>(type) + variableLength(data.size()) + std::string(data);
    return *this;
  }
  Track& text(std::uint32_t delta, std::string_view s) { return meta(delta, 0x01, s); }
  Track& marker(std::uint32_t delta, std::string_view s) { return meta(delta, 0x06, s); }
  Track& cue(std::uint32_t delta, std::string_view s) { return meta(delta, 0x07, s); }
  Track& tempo(std::uint32_t delta, std::uint32_t microsecondsPerQuarter) {
    return meta(delta, 0x51, bigEndian(microsecondsPerQuarter, 3));
  }
  // Denominator as a power of two (2 = quarter).
  Track& timeSignature(std::uint32_t delta, int numerator, int denominatorPower) {
    return meta(delta, 0x58, std::string{static_cast<char>(numerator), static_cast<char>(denominatorPower), 24, 8});
  }
  Track& smpte(std::uint32_t delta, int h, int m, int s, int f, int ff) {
    return meta(delta, 0x54, std::string{static_cast<char>(h), static_cast<char>(m), static_cast<char>(s),
                                         static_cast<char>(f), static_cast<char>(ff)});
  }
  Track& end(std::uint32_t delta = 0) { return meta(delta, 0x2F, ""); }
  Track& channel(std::uint32_t delta, std::uint8_t status, std::initializer_list<std::uint8_t> data) {
    body_ += variableLength(delta);
    if (!(runningStatus_ && status == lastStatus_)) body_ += static_cast<char>(status);
    lastStatus_ = status;
    for (std::uint8_t d : data) body_ += static_cast<char>(d);
    return *this;
  }
  Track& noteOn(std::uint32_t delta, int key) { return channel(delta, 0x90, {static_cast<std::uint8_t>(key), 100}); }
  Track& noteOff(std::uint32_t delta, int key) { return channel(delta, 0x80, {static_cast<std::uint8_t>(key), 0}); }
  Track& sysex(std::uint32_t delta, std::string_view data) {
    body_ += variableLength(delta) + "\xF0" + variableLength(data.size()) + std::string(data);
    return *this;
  }
  // The next channel message writes its status again (as after a meta event in a
  // file meant for other readers, which end running status there).
  Track& restartRunningStatus() {
    lastStatus_ = 0;
    return *this;
  }
  Track& raw(std::string_view bytes) {
    body_ += bytes;
    return *this;
  }
  std::string bytes() const { return chunk("MTrk", body_); }

 private:
  bool runningStatus_;
  std::uint8_t lastStatus_ = 0;
  std::string body_;
};

inline std::string file(int format, std::uint16_t division, std::initializer_list<Track> tracks) {
  std::string out = header(format, static_cast<int>(tracks.size()), division);
  for (const Track& t : tracks) out += t.bytes();
  return out;
}

}  // namespace smf
