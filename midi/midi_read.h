#pragma once
// Standard MIDI file reader for marker import: turns the bytes of a file into a
// time-ordered list of measure events (`LEventRec`). Only the meta information is
// kept: the measure grid from time signatures, tempo, SMPTE offset and the text,
// marker and cue-point events. Note data is stepped over.
//
// Times and measure numbers are 64-bit so that long files with large delta
// times cannot wrap. Every message is reported at most once per read; an error
// ends the read, a warning does not.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace midi {

// Meta event types the reader keeps.
enum class MetaText : std::uint8_t { kText = 0x01, kMarker = 0x06, kCuePoint = 0x07 };

struct SmpteOffset {
  std::uint8_t hours = 0;
  std::uint8_t minutes = 0;
  std::uint8_t seconds = 0;
  std::uint8_t frames = 0;
  std::uint8_t fractionalFrames = 0;
  friend bool operator==(const SmpteOffset&, const SmpteOffset&) = default;
};

struct TimedText {
  MetaText kind = MetaText::kText;
  std::string bytes;  // as stored in the file, not converted
};

// One measure event: everything that happened at one tick of one track.
struct LEventRec {
  std::int64_t time = 0;         // absolute time in ticks
  std::int64_t measure = 1;      // from 1
  std::int32_t beat = 0;         // from 1 when on a beat, else 0; 1 when a time signature was shifted
  std::int32_t tempo = 0;        // microseconds per quarter note; 0 = no tempo event here
  std::int64_t offset = 0;       // ticks from the start of the measure
  std::int64_t offsetEdu = 0;    // offset × 1024 ÷ ticks per quarter, floored
  long double quartersPerMinute = 0;  // 60 000 000 ÷ tempo, when tempo is set
  bool endOfTrack = false;       // the record written at the end of track 1
  std::int32_t numerator = 4;    // time signature in force
  std::int64_t ticksPerBeat = 0;
  std::int64_t ticksPerMeasure = 0;
  std::int32_t denominator = 4;  // a power of two
  std::vector<TimedText> texts;  // in file order, at most one of each kind
  std::optional<SmpteOffset> smpteOffset;
  int track = 1;                 // 1-based track the record came from
  std::int64_t sequence = 0;     // order in which the reader opened its records (file order per track)
  bool synthetic = false;        // made for the first measure or the one after the last asked for

  // The text of one kind held here, if any.
  const std::string* text(MetaText kind) const;
};

// Larger files are not read at all: marker files are small, and the cap keeps a
// wrong file name from filling memory.
inline constexpr std::size_t kMaxMidiFileBytes = std::size_t{64} << 20;

struct MidiReadRange {
  std::int64_t firstMeasure = 1;
  std::int64_t lastMeasure = kToTheEnd;  // last measure asked for
  static constexpr std::int64_t kToTheEnd = 99999;
};

// Messages of the reader, exactly as the user sees them.
namespace messages {
inline constexpr std::string_view kBeyondEof = "Parsing error - trying to read beyond EOF.";
inline constexpr std::string_view kHeaderId = "Invalid header chunk ID";
inline constexpr std::string_view kHeaderLength = "Invalid header chunk length";
inline constexpr std::string_view kHeaderLonger =
    "Header longer than version defined in Midi Specs 1.0 - additinal bytes ignored.";
inline constexpr std::string_view kFormat = "Invalid format ID";
inline constexpr std::string_view kNoTracks = "No tracks in file";
inline constexpr std::string_view kFormat0Tracks = "Number of tracks should be 1 for format 0 files";
inline constexpr std::string_view kFormat2Tracks =
    "In this version of the Velliner Converter, only track 1 will be read from a format 2 file.";
inline constexpr std::string_view kSmpteDivision = "TPQ>0x7fff should still be tested.";
inline constexpr std::string_view kUnusualFrames = "Unusual number of frames per second";
inline constexpr std::string_view kTrackId = "Invalid track chunk ID";
inline constexpr std::string_view kRunningStatus = "Running status is used but undefined";
inline constexpr std::string_view kOffbeatTimeSignature =
    "Invalid offbeat time signature specification found and shifted backwards onto the full beat 1.";
inline constexpr std::string_view kMissingEnd = "End of track meta event missing";
// Damaged values the reader cannot work with.
inline constexpr std::string_view kZeroDivision = "Invalid division: zero ticks per quarter note";
inline constexpr std::string_view kLongNumber = "Invalid variable-length number: more than 4 bytes";
inline constexpr std::string_view kStatusByte = "Invalid status byte";
inline constexpr std::string_view kShortMeta = "Meta event too short for its type";
inline constexpr std::string_view kZeroTempo = "Invalid tempo: zero microseconds per quarter note";
inline constexpr std::string_view kZeroNumerator = "Invalid time signature: zero beats per measure";
inline constexpr std::string_view kZeroBeat = "Invalid time signature: beat shorter than one tick";
}  // namespace messages

class TMidiRead {
 public:
  // Reads the whole file. False when the file cannot be used; `messages()` then
  // ends with the reason and `events()` holds what was read before it.
  bool read(std::string_view bytes, MidiReadRange range = {});

  const std::vector<LEventRec>& events() const { return events_; }
  // Warnings and the error, in the order they arose, each at most once.
  const std::vector<std::string>& messages() const { return messages_; }

  int format() const { return format_; }
  int trackCount() const { return trackCount_; }
  std::int64_t division() const { return division_; }  // ticks per quarter note in use

  // State at time 0 of track 1.
  const LEventRec& initialText() const { return initialText_; }
  const LEventRec& initialTimeSignature() const { return initialTimeSignature_; }
  const LEventRec& initialTempo() const { return initialTempo_; }

 private:
  struct Failure {};  // ends the read; the message is already reported

  // Byte level: one place each for bytes, fixed-width numbers, variable-length
  // numbers and chunk headers. Reads stop at the end of the current chunk.
  std::uint8_t readByte();
  std::uint32_t readNumber(int width);
  std::uint32_t readVariableLength();
  std::string readBytes(std::uint32_t count);
  void skipBytes(std::uint64_t count);
  void readChunkHeader();

  void readHeader();
  void readTrack(int track);
  void readDeltaTime(int track);
  std::uint8_t readStatus(bool& running);
  void readMetaEvent(int track);
  void readTimeSignature(std::string_view data);
  void readTempo(std::string_view data);

  void openRecordAt(int track);
  void closeRecord();
  void markMeasure(std::int64_t measure);
  LEventRec stateRecord(int track) const;
  void insert(LEventRec record);
  void setInitialState(const LEventRec& record, std::uint8_t type);

  void warn(std::string_view text);
  [[noreturn]] void fail(std::string_view text);

  std::string_view bytes_;
  std::size_t position_ = 0;
  std::size_t chunkEnd_ = 0;
  std::string chunkId_;
  std::uint32_t chunkLength_ = 0;

  int format_ = 0;
  int trackCount_ = 0;
  std::int64_t division_ = 1024;
  MidiReadRange range_;
  bool firstMeasureReached_ = false;
  bool afterLastReached_ = false;

  // Position and state of the track being read.
  std::int64_t time_ = 0;
  std::int64_t measure_ = 1;
  std::int64_t offset_ = 0;
  std::int32_t numerator_ = 4;
  std::int32_t denominator_ = 4;
  std::int64_t ticksPerBeat_ = 0;
  std::int64_t ticksPerMeasure_ = 0;
  std::int32_t tempo_ = 500000;
  std::uint8_t runningStatus_ = 0;
  std::uint8_t lastStatus_ = 0;
  std::uint8_t lastData_ = 0;

  // Track 1's measure grid: where each of its time signatures took effect. Later
  // tracks (the note tracks of a format 1 file) follow it, so that their events
  // land in the same measures as the conductor track's.
  struct GridPoint {
    std::int64_t time = 0;
    std::int64_t measure = 1;
    std::int64_t offset = 0;
    std::int32_t numerator = 4;
    std::int32_t denominator = 4;
    std::int64_t ticksPerBeat = 0;
  };
  void followGrid();
  std::vector<GridPoint> grid_;
  std::size_t nextGridPoint_ = 0;

  std::optional<LEventRec> open_;
  std::int64_t nextSequence_ = 0;
  std::int64_t openTime_ = 0;  // file time of the open record (a shifted record keeps it)

  LEventRec initialText_;
  LEventRec initialTimeSignature_;
  LEventRec initialTempo_;

  std::multimap<std::int64_t, LEventRec> list_;  // equal times keep insertion order
  std::optional<std::int64_t> endOfTrack1_;
  std::vector<LEventRec> events_;
  std::vector<std::string> messages_;
};

}  // namespace midi
