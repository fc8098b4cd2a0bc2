// Reading a document file as a stream: the parser hands over one token at a
// time and each value goes straight into the document's records and entry
// frames, so a large score is never held as a tree of JSON values nor as a whole
// text. Every value is checked against its field's type and the document's rules,
// and the first problem ends the reading with the place (a JSON pointer) and the
// reason. Checks that need a part of the file not read yet (members may come in
// any order) wait for the end of the file. The document is built apart and
// handed over only when it is complete.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <type_traits>
#include <utility>

// The parser reports its own faults through error codes; its asserts guard
// only misuse of its API.
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include "simhost/encoding/text_encoding.h"
#include "simhost/files/document_file.h"
#include "simhost/files/document_json_common.h"
#include "simhost/document/stored_records.h"

namespace simhost {

namespace {

using namespace document_json;
using records::FieldDesc;
using records::FieldType;
namespace ex = records::exentry;

// The bounds of int32 widened to int64, so that ranges for every field type and key fit one type
// and a value just outside int32 can still be compared.
constexpr int64_t kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();

// An integer field type's accepted range and the name the error messages use for it, e.g. "300 is
// out of range for uint8 field 'x' (0..255)".
struct IntegerRange {
  int64_t min;
  int64_t max;
  std::string_view typeName;
};

// Gives the inclusive range of each integer field type; every stored field value is checked
// against it before being written.
IntegerRange rangeOf(FieldType type) {
  switch (type) {
    case FieldType::I8: return {-128, 127, "int8"};
    case FieldType::U8: return {0, 255, "uint8"};
    case FieldType::I16: return {-32768, 32767, "int16"};
    case FieldType::U16: return {0, 65535, "uint16"};
    case FieldType::I32: return {kInt32Min, kInt32Max, "int32"};
    case FieldType::U32: return {0, 4294967295LL, "uint32"};
  }
  // A type not listed gets the range 0..0, so only the value 0 passes for it.
  return {0, 0, "?"};
}

// One segment of a JSON pointer.
void appendSegment(std::string& pointer, std::string_view key) {
  // Escapes as JSON pointer segments do: '~' becomes "~0" and '/' becomes "~1", so a member named
  // "a/b" shows as "/a~1b" and cannot be read as two segments.
  pointer += '/';
  for (char c : key) {
    if (c == '~') pointer += "~0";
    else if (c == '/') pointer += "~1";
    else pointer += c;
  }
}

// The empty pointer stands for the whole document; messages say "top level" instead of printing
// nothing.
std::string placeText(const std::string& pointer) { return pointer.empty() ? "top level" : pointer; }

// "the text \"abc...\"": long texts are cut after 20 bytes, never inside a character.
std::string describeText(std::string_view text) {
  // Copies the text so it can be shortened; a 25-byte ASCII text keeps its first 20 bytes and gets
  // "..." appended.
  std::string shown(text);
  if (shown.size() > 20) {
    // If byte 20 is a UTF-8 continuation byte (10xxxxxx), the cut moves back to the lead byte of
    // that character, so the whole character is dropped rather than split.
    size_t cut = 20;
    while (cut > 0 && (uint8_t(shown[cut]) & 0xC0) == 0x80) --cut;
    shown = shown.substr(0, cut) + "...";
  }
  return "the text " + document_json::quoted(shown);
}

// A value as the parser delivers it.
struct Value {
  // Object and List are never delivered as scalars; open() builds them only so that describe() can
  // name a container where a scalar was expected.
  enum class Kind { Null, True, False, Number, Text, Object, List } kind;
  std::string_view text;  // a number's digits as written, or a text
};

// Names a value for error messages as "found ..."; texts go through describeText so long ones are
// shortened.
std::string describe(const Value& value) {
  switch (value.kind) {
    case Value::Kind::Null: return "null";
    case Value::Kind::True: return "true";
    case Value::Kind::False: return "false";
    case Value::Kind::Number: return "the number " + std::string(value.text);
    case Value::Kind::Text: return describeText(value.text);
    case Value::Kind::Object: return "an object";
    case Value::Kind::List: return "a list";
  }
  return "?";
}

// What the reader is inside of.
enum class Ctx : uint8_t {
  Root,
  Top,
  Staves,
  Staff,
  Fonts,
  Font,
  Records,
  Record,
  RecordFields,
  RecordOtherBytes,
  Frames,
  Frame,
  Entries,
  Entry,
  Notes,
  Note,
  EntryOtherBytes,
};

// The member names of each kind of object, by member number.
constexpr std::string_view kTopMembers[] = {"format", "version", "staves", "measureCount", "fonts", "records", "frames"};
enum TopMember { kFormat, kVersion, kStaves, kMeasureCount, kFonts, kRecords, kFrames };
constexpr std::string_view kStaffMembers[] = {"id", "name"};
constexpr std::string_view kFontMembers[] = {"number", "name"};
constexpr std::string_view kRecordMembers[] = {"tag", "form", "key1", "key2", "inci", "size", "fields", "otherBytes"};
enum RecordMember { kTag, kForm, kKey1, kKey2, kInci, kSize, kFields, kOtherBytes };
constexpr std::string_view kFrameMembers[] = {"staff", "measure", "layer", "entries"};
enum FrameMember { kStaff, kMeasure, kLayer, kEntries };
// An entry's members are its fields by their place in the layout, then these two.
constexpr int kEntryNotes = int(std::size(ex::kFields));
constexpr int kEntryOtherBytes = kEntryNotes + 1;

// One open container. levels_[0] is the root before any value, levels_[1] the top object, and so
// on; a Level is reused when the depth comes back to it.
struct Level {
  Ctx ctx = Ctx::Root;
  bool isList = false;
  // Counted when an item begins, not when it ends, so count - 1 is the index of the item being
  // read; here() relies on this.
  size_t count = 0;      // a list: the items begun so far
  // Kept even for containers whose members are not numbered, because here() uses it to name the
  // member in the pointer.
  std::string key;       // an object: the member being read
  // Index into the member table of the object's kind; for an entry the layout index of a field, or
  // kEntryNotes / kEntryOtherBytes.
  int member = -1;       // its number among the object's members
  // Bit n is set once member n has been seen; key() refuses a second one, and the finish functions
  // test it for required members.
  uint32_t given = 0;    // the members given so far, one bit each
};

// A record is checked when it is complete: its tag decides what its fields are.
struct RecordDraft {
  // Held as texts because the tag, which may come last, decides the form, the allowed size range
  // and which field names exist.
  std::string tag, form, size;  // texts; the size as written
  bool hasForm = false;
  RecordKey key;
  std::vector<std::pair<std::string, std::string>> fields;      // name, number as written
  std::vector<std::pair<std::string, std::string>> otherBytes;  // offset, hex digits
  void clear() {
    tag.clear();
    form.clear();
    size.clear();
    hasForm = false;
    key = {};
    fields.clear();
    otherBytes.clear();
  }
};

// A frame's entries lie in big blocks in the order of the file until the whole
// file is read; then each frame gets its own block, in the order commands walk
// the frames, so that a pass over a loaded document reads memory in sequence.
struct FrameDraft {
  // Where a finished frame's entry bytes sit in the FrameStore until placeFrames copies them into
  // the document.
  FrameKey key;
  size_t block = 0;
  size_t offset = 0;
  size_t size = 0;
  // Frames are kept in file order, so these values never decrease; entryPlaceOf searches them to
  // turn an entry ordinal back into a pointer.
  uint32_t firstEntry = 0;  // the ordinal of its first entry in the file
};

// An arena of anonymous memory maps that holds each frame's entries until the end of the file;
// blocks are only appended to and all are unmapped together when the reader is destroyed.
class FrameStore {
 public:
  FrameStore() = default;
  FrameStore(const FrameStore&) = delete;
  FrameStore& operator=(const FrameStore&) = delete;
  // Unmaps every block, including on an exception; the document holds its own copies made in
  // placeFrames by then.
  ~FrameStore() {
    for (const Block& block : blocks_) ::munmap(block.data, block.capacity);
  }

  // Keeps `bytes` and returns where: block and offset.
  std::pair<size_t, size_t> keep(std::span<const uint8_t> bytes) {
    // A new block is started when the last one cannot take the whole run; the space left at the
    // end of the old block stays unused, so a frame's bytes are always contiguous.
    if (blocks_.empty() || blocks_.back().used + bytes.size() > blocks_.back().capacity) {
      // At least 64 MiB, or the run's size rounded up to whole 2 MiB pages; e.g. a 1-byte run gets
      // 64 MiB, a run of 65 MiB + 1 byte gets 66 MiB.
      const size_t capacity = std::max(kBlockSize, (bytes.size() + kHugePage - 1) / kHugePage * kHugePage);
      // Private anonymous pages start zeroed and take physical memory only when touched.
      void* data = ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      // Reported like a failed new so callers see an ordinary allocation failure.
      if (data == MAP_FAILED) throw std::bad_alloc();
      // Large pages: a few hundred page faults for the whole score instead of tens of thousands.
      ::madvise(data, capacity, MADV_HUGEPAGE);
      // The advice above affects only speed; the block is used the same way whether the kernel
      // takes it or not.
      blocks_.push_back({static_cast<uint8_t*>(data), capacity, 0});
    }
    Block& block = blocks_.back();
    std::memcpy(block.data + block.used, bytes.data(), bytes.size());
    const size_t offset = block.used;
    block.used += bytes.size();
    // Block index and offset, not a pointer, are returned, so FrameDraft stays valid while blocks_
    // grows.
    return {blocks_.size() - 1, offset};
  }
  // The frame's bytes in place; valid while the store lives.
  std::span<const uint8_t> bytes(const FrameDraft& frame) const {
    return {blocks_[frame.block].data + frame.offset, frame.size};
  }

 private:
  // The smallest block: many small frames share one mapping.
  static constexpr size_t kBlockSize = size_t{64} << 20;
  // The huge page size the block capacities are rounded to.
  static constexpr size_t kHugePage = size_t{2} << 20;
  struct Block {
    uint8_t* data;
    size_t capacity;
    size_t used;
  };
  std::vector<Block> blocks_;
};

// A text that is not valid UTF-8; the parser's position tells where.
struct InvalidUtf8 {};

// Whether `text` is valid UTF-8: no stray continuation bytes, no overlong forms,
// no surrogates, nothing above U+10FFFF. Texts of plain ASCII, nearly all of a
// document file, are passed eight bytes at a time.
bool isValidUtf8(std::string_view text) {
  // Walks the bytes by hand; each multi-byte sequence is decoded to its code point and the code
  // point then tested.
  const auto* p = reinterpret_cast<const uint8_t*>(text.data());
  const uint8_t* end = p + text.size();
  while (p < end) {
    // With at least eight bytes left, one 64-bit load tests whether any high bit is set; if none
    // is, all eight are ASCII and skipped at once.
    if (end - p >= 8) {
      uint64_t word;
      std::memcpy(&word, p, 8);
      // 0x80 in each byte lane picks out the bit that marks every non-ASCII byte.
      if (!(word & 0x8080808080808080ULL)) {
        p += 8;
        continue;
      }
    }
    const uint8_t c = *p;
    if (c < 0x80) {
      ++p;
      continue;
    }
    int more = 0;
    uint32_t code = 0, least = 0;
    // The lead byte gives the count of continuation bytes and the smallest code point that count
    // may encode; 0x80..0xC1 and 0xF5..0xFF are never valid leads.
    if (c >= 0xC2 && c <= 0xDF) more = 1, code = c & 0x1F, least = 0x80;
    else if (c >= 0xE0 && c <= 0xEF) more = 2, code = c & 0x0F, least = 0x800;
    else if (c >= 0xF0 && c <= 0xF4) more = 3, code = c & 0x07, least = 0x10000;
    else return false;
    // The sequence needs more + 1 bytes; with exactly `more` bytes left it would run past the end.
    if (end - p <= more) return false;
    for (int k = 1; k <= more; ++k) {
      if ((p[k] & 0xC0) != 0x80) return false;
      code = code << 6 | (p[k] & 0x3F);
    }
    // E.g. E0 80 80 decodes to 0, below the 0x800 that three bytes require, so it is an overlong
    // form and refused; ED A0 80 gives U+D800, a surrogate.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    p += more + 1;
  }
  return true;
}

class Reader {
 public:
  // Twelve levels cover the deepest path the format allows (top, frames, frame, entries, entry,
  // notes, note and their scalars) without growing; push() grows it for deeper input.
  explicit Reader(std::string source) : source_(std::move(source)) { levels_.resize(12); }

  // --- the parser's calls
  bool Null() { return scalar({Value::Kind::Null, {}}); }
  // Each handler returns true to go on; errors leave by exception instead of returning false, so
  // the message carries the reader's own place and reason.
  bool Bool(bool b) { return scalar({b ? Value::Kind::True : Value::Kind::False, {}}); }
  bool RawNumber(const char* text, rapidjson::SizeType length, bool) {
    return scalar({Value::Kind::Number, {text, length}});
  }
  bool String(const char* text, rapidjson::SizeType length, bool) {
    checkUtf8({text, length});
    return scalar({Value::Kind::Text, {text, length}});
  }
  // Numbers arrive as their text (RawNumber) so that any number is read exactly.
  bool Int(int) { return false; }
  // With numbers parsed as strings the parser calls RawNumber instead; returning false from any of
  // these stops the parse.
  bool Uint(unsigned) { return false; }
  bool Int64(int64_t) { return false; }
  bool Uint64(uint64_t) { return false; }
  bool Double(double) { return false; }
  // Objects and lists go through open() and close(), which keep the stack of levels.
  bool StartObject() { return open(true); }
  bool Key(const char* text, rapidjson::SizeType length, bool) {
    checkUtf8({text, length});
    return key({text, length});
  }
  // Only lists use the element count, to limit an entry's notes.
  bool EndObject(rapidjson::SizeType) { return close(0); }
  bool StartArray() { return open(false); }
  // The parser passes the number of elements the list held.
  bool EndArray(rapidjson::SizeType count) { return close(count); }

  // After the parser read the whole text without a fault.
  Document finish() {
    // close() only lowers depth_, so the top object's Level still holds its given bits after the
    // parse.
    const Level& top = levels_[1];
    for (int member : {kFormat, kVersion, kStaves, kMeasureCount, kRecords, kFrames})
      if (!(top.given & (1u << member)))
        fail("", "the member '" + std::string(kTopMembers[member]) + "' is missing");
    // Measure records read before the measure count are checked now that the count is known.
    for (const auto& [key, place] : deferredMeasureRecords_) checkMeasureRecord(key, place);
    // Done here only when the records list closed before the measure count was read.
    if (!measureRecordsChecked_) checkEveryMeasureHasItsRecord();
    // Rechecks every frame when some frame's staff or measure could not be checked while reading;
    // frames already checked pass again.
    for (size_t i = 0; i < frames_.size(); ++i)
      if (frameChecksDeferred_) checkFrameKey(frames_[i].key, "/frames/" + std::to_string(i));
    // Needs the whole file, since a repeated number may be in any later frame.
    checkEntryNumbersUnique();
    // Needs the staves set, because a staff's place in score order decides the frame order.
    placeFrames();
    // After the records: the staves' order and names are written into the global
    // staff list and the name texts the records hold, so the list says the same.
    if (haveStaves_) document_.setStaves(std::vector<Staff>(document_.staves()));
    // The document leaves the reader only here, after every check has passed.
    return std::move(document_);
  }

 private:
  // Every problem ends the reading; the place is a JSON pointer or "top level".
  [[noreturn]] void fail(const std::string& pointer, std::string reason) const {
    throw DocumentFileError(source_, placeText(pointer), std::move(reason));
  }

  // Runs inside a parser callback; the exception is caught in parse(), which places it by line and
  // column.
  static void checkUtf8(std::string_view text) {
    if (!isValidUtf8(text)) throw InvalidUtf8{};
  }

  // The innermost open container.
  Level& top() { return levels_[depth_]; }

  // The JSON pointer of the value being read: each open container's current item.
  std::string here() const {
    // Built only for messages, so it costs nothing while the file is well formed.
    std::string pointer;
    for (size_t d = 1; d <= depth_; ++d) {
      const Level& level = levels_[d];
      // A list's segment is the index of the current item; an object's is the name of the member
      // being read.
      if (level.isList) {
        pointer += '/';
        pointer += std::to_string(level.count - 1);
      } else {
        appendSegment(pointer, level.key);
      }
    }
    return pointer;
  }
  // The pointer of a named member of an object whose pointer is given.
  static std::string member(std::string pointer, std::string_view name) {
    appendSegment(pointer, name);
    return pointer;
  }

  // ------------------------------------------------------------ values

  static bool isInteger(std::string_view text) {
    // Any '.', 'e' or 'E' makes the number a non-integer, e.g. "3.0" and "1e2" are refused even
    // though their values are whole.
    return text.find_first_of(".eE") == std::string_view::npos;
  }

  // The number a text of digits gives. The place and the description are made
  // only for a message: `place` and `what` are texts or functions that make them.
  template <typename Place, typename What>
  int64_t integerText(std::string_view text, const Place& place, int64_t min, int64_t max, const What& what) const {
    // Calls `given` if it is a function, else converts it to a string, so callers can pass either
    // a ready text or a lambda that makes it.
    auto make = [](const auto& given) -> std::string {
      if constexpr (std::is_invocable_v<decltype(given)>) return given();
      else return std::string(given);
    };
    // The message is built only on failure, so a lambda passed as the place is not run for valid
    // numbers.
    if (!isInteger(text)) fail(make(place), "expected an integer, found the number " + std::string(text));
    int64_t number = 0;
    // from_chars reads the exact digits into int64; a text too long for int64 comes back as an
    // error and is reported as out of range.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole text must be consumed and the value lie within [min, max]; e.g. "-1" for a uint8
    // field fails with "(0..255)".
    if (error != std::errc() || end != text.data() + text.size() || number < min || number > max)
      fail(make(place), std::string(text) + " is out of range for " + make(what) + " (" + std::to_string(min) + ".." +
                            std::to_string(max) + ")");
    return number;
  }

  // For values whose place is the current pointer; here() is called only if the check fails.
  int64_t integer(const Value& value, int64_t min, int64_t max, std::string_view what) const {
    if (value.kind != Value::Kind::Number) fail(here(), "expected an integer, found " + describe(value));
    return integerText(value.text, [this] { return here(); }, min, max, what);
  }

  // Texts are stored in the document in another encoding; a character that encoding lacks ends the
  // reading with the converter's reason and byte offset.
  std::string text(const Value& value) const {
    if (value.kind != Value::Kind::Text) fail(here(), "expected a text, found " + describe(value));
    // The converted text is empty when conversion fails, and its problem says where.
    Utf8Conversion converted = utf8ToWindows1252(value.text);
    if (!converted.text)
      fail(here(), "the text cannot be held: " + converted.problem.reason + " at byte " +
                       std::to_string(converted.problem.offset));
    return std::move(*converted.text);
  }

  // A named field's value into a record's bytes.
  template <typename Place>
  void field(const FieldDesc& desc, std::string_view number, const Place& place, uint8_t* bytes) const {
    // The field's type decides the accepted range.
    const IntegerRange range = rangeOf(desc.type);
    // The description is a lambda so the string is made only for an error message.
    const int64_t value = integerText(number, place, range.min, range.max, [&] {
      return std::string(range.typeName) + " field '" + std::string(desc.name) + "'";
    });
    records::writeField(bytes, desc, value);
  }

  // Handles every non-container value, dispatched on the context it appears in.
  bool scalar(const Value& value) {
    Level& level = top();
    // Counts the item before anything else, so here() already names it if the value is refused.
    if (level.isList) ++level.count;
    switch (level.ctx) {
      // fail() does not return, so the cases that only fail need no break.
      case Ctx::Root: fail("", "expected an object, found " + describe(value));
      case Ctx::Top: topValue(value); break;
      case Ctx::Staves:
      case Ctx::Fonts:
      case Ctx::Records:
      case Ctx::Frames:
      case Ctx::Entries:
      case Ctx::Notes: fail(here(), "expected an object, found " + describe(value));
      case Ctx::Staff:
        if (level.member == 0) staffId_ = int32_t(integer(value, 1, kInt32Max, "a staff id"));
        else staffName_ = text(value);
        break;
      case Ctx::Font:
        if (level.member == 0) fontNumber_ = int32_t(integer(value, 0, kInt32Max, "a font number"));
        else fontName_ = text(value);
        break;
      case Ctx::Record: recordValue(value); break;
      case Ctx::RecordFields:
        // Record fields are only collected here; their names and ranges are checked in
        // finishRecord once the tag is known.
        if (value.kind != Value::Kind::Number) fail(here(), "expected an integer, found " + describe(value));
        record_.fields.emplace_back(level.key, value.text);
        break;
      case Ctx::RecordOtherBytes:
      case Ctx::EntryOtherBytes:
        if (value.kind != Value::Kind::Text) fail(here(), "expected a text of hex digits, found " + describe(value));
        (level.ctx == Ctx::RecordOtherBytes ? record_.otherBytes : entryOtherBytes_).emplace_back(level.key, value.text);
        break;
      case Ctx::Frame:
        if (level.member == kEntries) fail(here(), "expected a list, found " + describe(value));
        if (level.member == kStaff) frameKey_.staff = int32_t(integer(value, 1, kInt32Max, "a staff id"));
        // Measure numbers start at 1 and cannot exceed kMaxMeasures; whether the measure exists is
        // checked when the frame closes.
        if (level.member == kMeasure) frameKey_.measure = int32_t(integer(value, 1, kMaxMeasures, "a measure number"));
        if (level.member == kLayer) frameKey_.layer = int32_t(integer(value, 1, kLayers, "a layer"));
        break;
      case Ctx::Entry:
        if (level.member == kEntryNotes) fail(here(), "expected a list, found " + describe(value));
        if (level.member == kEntryOtherBytes) fail(here(), "expected an object of byte runs, found " + describe(value));
        if (value.kind != Value::Kind::Number) fail(here(), "expected an integer, found " + describe(value));
        // Writes straight into the current entry's bytes inside frame_, at the layout field with
        // this member number.
        field(ex::kFields[level.member], value.text, [this] { return here(); }, frame_.data() + entryOffset_);
        break;
      case Ctx::Note:
        if (value.kind != Value::Kind::Number) fail(here(), "expected an integer, found " + describe(value));
        // noteBytes() points at the note being read, or at a scratch record past the limit.
        field(records::exnote::kFields[level.member], value.text, [this] { return here(); }, noteBytes());
        break;
    }
    return true;
  }

  // Values of the top object's scalar members; the list members come here only when a scalar was
  // found for them.
  void topValue(const Value& value) {
    switch (top().member) {
      case kFormat:
        if (value.kind != Value::Kind::Text || value.text != kFormatName)
          fail(here(), "not a document file: expected \"" + std::string(kFormatName) + "\", found " + describe(value));
        break;
      case kVersion: {
        // Any positive integer is accepted first so that a newer version gets the message about
        // versions, not about ranges.
        const int64_t version = integer(value, 1, std::numeric_limits<int64_t>::max(), "the format version");
        if (version != kFormatVersion)
          fail(here(), "format version " + std::to_string(version) + " is not known; this program reads version " +
                           std::to_string(kFormatVersion));
        break;
      }
      case kMeasureCount:
        // Set on the document at once; frames and measure records read later are checked against
        // it.
        measureCount_ = int32_t(integer(value, 0, kMaxMeasures, "the measure count"));
        document_.setMeasureCount(measureCount_);
        haveMeasureCount_ = true;
        break;
      default: fail(here(), "expected a list, found " + describe(value));
    }
  }

  // Values of a record's own members; its fields and byte runs are collected in other contexts.
  void recordValue(const Value& value) {
    switch (top().member) {
      case kTag:
        if (value.kind != Value::Kind::Text) fail(here(), "expected a tag text, found " + describe(value));
        record_.tag = value.text;
        break;
      case kForm:
        if (value.kind != Value::Kind::Text) fail(here(), "expected \"older\" or \"newer\", found " + describe(value));
        record_.form = value.text;
        record_.hasForm = true;
        break;
      case kKey1: record_.key.key1 = int32_t(integer(value, kInt32Min, kInt32Max, "a record key")); break;
      case kKey2: record_.key.key2 = int32_t(integer(value, kInt32Min, kInt32Max, "a record key")); break;
      case kInci: record_.key.inci = int32_t(integer(value, kInt32Min, kInt32Max, "a record key")); break;
      // Kept as text: its range depends on the tag and is checked in finishRecord.
      case kSize:
        if (value.kind != Value::Kind::Number) fail(here(), "expected an integer, found " + describe(value));
        record_.size = value.text;
        break;
      case kFields: fail(here(), "expected an object, found " + describe(value));
      // The only member left is otherBytes.
      default: fail(here(), "expected an object of byte runs, found " + describe(value));
    }
  }

  // ------------------------------------------------------------ objects and lists

  bool key(std::string_view name) {
    // Called for each member name; numbers it by the object's table and records it in the given
    // bits.
    Level& level = top();
    level.key.assign(name);
    // 0 for containers whose names are not numbered, so member stays a valid index.
    level.member = 0;
    switch (level.ctx) {
      case Ctx::Top: level.member = memberNumber(kTopMembers, name, "unknown member '"); break;
      case Ctx::Staff: level.member = memberNumber(kStaffMembers, name, "unknown member '"); break;
      case Ctx::Font: level.member = memberNumber(kFontMembers, name, "unknown member '"); break;
      case Ctx::Record: level.member = memberNumber(kRecordMembers, name, "unknown member '"); break;
      case Ctx::Frame: level.member = memberNumber(kFrameMembers, name, "unknown member '"); break;
      case Ctx::Entry: level.member = entryMember(name); break;
      case Ctx::Note: level.member = noteMember(name); break;
      // Their names are free here; finishRecord and readOtherBytes check them.
      default: return true;  // fields of a record and byte runs are checked with the record
    }
    // A repeated name is refused at the second one, with the pointer of that one.
    if (level.given & (1u << level.member)) fail(here(), "the member '" + level.key + "' is given twice");
    level.given |= 1u << level.member;
    return true;
  }

  // Linear search of a member table; the tables hold at most eight names.
  template <size_t N>
  int memberNumber(const std::string_view (&names)[N], std::string_view name, const char* unknown) const {
    for (size_t i = 0; i < N; ++i)
      if (names[i] == name) return int(i);
    // fail() does not return, so no value is needed after it.
    fail(here(), unknown + std::string(name) + "'");
  }

  // "noteCount" gets its own message, since it names a real layout field that files must not give.
  [[noreturn]] void unknownField(std::string_view name) const {
    if (name == kNoteCountName) fail(here(), "the note count is the length of the list of notes; leave it out");
    fail(here(), "unknown field '" + std::string(name) + "'");
  }

  // Files written by this program give an entry's fields in layout order, so the
  // field after the previous one is tried first.
  int entryMember(std::string_view name) {
    // A rotating search that starts at the field after the last one found; for fields in layout
    // order each lookup matches on its first comparison.
    constexpr int count = int(std::size(ex::kFields));
    // Past the last field the search starts again from the first.
    const int guess = nextEntryField_ < count ? nextEntryField_ : 0;
    for (int k = 0; k < count; ++k) {
      const int i = (guess + k) % count;
      // "noteCount" is skipped even though it is a layout field, so it falls to unknownField and
      // its own message.
      if (ex::kFields[i].name == name && name != kNoteCountName) {
        nextEntryField_ = i + 1;
        return i;
      }
    }
    // The two non-field members are numbered after all layout fields, so their bits follow the
    // fields' in `given`.
    if (name == "notes") return kEntryNotes;
    if (name == "otherBytes") return kEntryOtherBytes;
    unknownField(name);
  }

  // The same rotating search over the note record's fields.
  int noteMember(std::string_view name) {
    constexpr int count = int(std::size(records::exnote::kFields));
    const int guess = nextNoteField_ < count ? nextNoteField_ : 0;
    for (int k = 0; k < count; ++k) {
      const int i = (guess + k) % count;
      if (records::exnote::kFields[i].name == name) {
        nextNoteField_ = i + 1;
        return i;
      }
    }
    unknownField(name);
  }

  // Resets a reused Level in place, keeping its key string's storage; a resize of levels_ moves
  // every Level, so references taken before push may not be used after it.
  void push(Ctx ctx, bool isList) {
    // depth_ 0 is the root, so depth_ is the index of the new level.
    if (++depth_ >= levels_.size()) levels_.resize(depth_ + 1);
    Level& level = levels_[depth_];
    level.ctx = ctx;
    level.isList = isList;
    level.count = 0;
    level.key.clear();
    level.member = -1;
    level.given = 0;
  }

  // Called when an object or list begins; checks it is allowed where it stands, then pushes a
  // level and resets the state for that kind of item.
  bool open(bool isObject) {
    Level& level = top();
    // A container counts as an item of its parent list, as a scalar does.
    if (level.isList) ++level.count;
    const Value found{isObject ? Value::Kind::Object : Value::Kind::List, {}};
    auto expectList = [&](Ctx ctx) {
      if (isObject) fail(here(), "expected a list, found an object");
      push(ctx, true);
    };
    auto expectObject = [&](Ctx ctx, const char* what = "expected an object, found ") {
      if (!isObject) fail(here(), what + describe(found));
      push(ctx, false);
    };
    switch (level.ctx) {
      case Ctx::Root: expectObject(Ctx::Top); break;
      case Ctx::Top:
        switch (level.member) {
          case kStaves: expectList(Ctx::Staves); break;
          case kFonts: expectList(Ctx::Fonts); break;
          case kRecords: expectList(Ctx::Records); break;
          case kFrames: expectList(Ctx::Frames); break;
          // A container given for format, version or measureCount; topValue fails with the right
          // message for that member.
          default: topValue(found);
        }
        break;
      case Ctx::Staves:
        expectObject(Ctx::Staff);
        staffId_.reset();
        staffName_.reset();
        break;
      case Ctx::Fonts:
        expectObject(Ctx::Font);
        fontNumber_.reset();
        fontName_.reset();
        break;
      case Ctx::Records:
        expectObject(Ctx::Record);
        record_.clear();
        break;
      case Ctx::Frames:
        expectObject(Ctx::Frame);
        // A new frame starts empty; frame_ is reused from frame to frame.
        frameKey_ = {};
        frame_.clear();
        // The ordinal the frame's first entry will get; equals the next frame's if this one has no
        // entries.
        frameFirstEntry_ = entryCount_;
        break;
      case Ctx::Entries:
        expectObject(Ctx::Entry);
        // Entries are fixed-size records laid end to end in frame_; the new one starts at the
        // current end.
        entryOffset_ = frame_.size();
        // All bytes start at zero, so fields and bytes the file leaves out are stored as zero.
        frame_.resize(frame_.size() + ex::kSize, 0);
        entryNotes_ = 0;
        entryOtherBytes_.clear();
        nextEntryField_ = 0;
        break;
      case Ctx::Notes:
        expectObject(Ctx::Note);
        // Counts notes as they begin, so the note being read is number entryNotes_ (from 1).
        ++entryNotes_;
        nextNoteField_ = 0;
        break;
      case Ctx::Record:
        if (level.member == kFields) expectObject(Ctx::RecordFields);
        else if (level.member == kOtherBytes) expectObject(Ctx::RecordOtherBytes, "expected an object of byte runs, found ");
        else recordValue(found);
        break;
      case Ctx::Frame:
        if (level.member == kEntries) expectList(Ctx::Entries);
        else fail(here(), "expected an integer, found " + describe(found));
        break;
      case Ctx::Entry:
        if (level.member == kEntryNotes) expectList(Ctx::Notes);
        else if (level.member == kEntryOtherBytes) expectObject(Ctx::EntryOtherBytes, "expected an object of byte runs, found ");
        else fail(here(), "expected an integer, found " + describe(found));
        break;
      case Ctx::Staff:
      case Ctx::Font:
        // Member 1 is the name, a text; member 0, the id or number, falls through to the integer
        // message.
        if (level.member == 1) fail(here(), "expected a text, found " + describe(found));
        [[fallthrough]];
      case Ctx::RecordFields:
      case Ctx::Note: fail(here(), "expected an integer, found " + describe(found));
      case Ctx::RecordOtherBytes:
      case Ctx::EntryOtherBytes: fail(here(), "expected a text of hex digits, found " + describe(found));
    }
    return true;
  }

  // Called when an object or list ends; runs the checks of the finished container.
  bool close(size_t count) {
    const Level& level = top();
    const Ctx ctx = level.ctx;
    // Copied before the depth changes: the parent's level is the one here() uses from now on.
    const uint32_t given = level.given;
    // Nothing in the closed Level is cleared; finish() reads the top level's bits after the parse.
    --depth_;
    // After the pop, here() names the closed object within its parent; it is not built for each
    // entry and note, which do without it.
    const std::string place = ctx == Ctx::Entry || ctx == Ctx::Note || ctx == Ctx::Notes ? std::string() : here();
    switch (ctx) {
      case Ctx::Staves:
        // Set as soon as the list ends, so frames after it can be checked against the staves at
        // once.
        document_.setStaves(std::move(staves_));
        haveStaves_ = true;
        break;
      case Ctx::Staff: finishStaff(given, place); break;
      case Ctx::Font: finishFont(given, place); break;
      case Ctx::Records:
        // With the measure count known, each measure must now have its record; otherwise finish()
        // checks it.
        if (haveMeasureCount_) checkEveryMeasureHasItsRecord();
        break;
      case Ctx::Record: finishRecord(given, place); break;
      case Ctx::Frame: finishFrame(given, place); break;
      case Ctx::Entry: finishEntry(given); break;
      case Ctx::Notes:
        // Notes past the limit were read into a scratch record; the list is refused only here, at
        // its end.
        if (count > size_t(ex::kMaxNotes))
          fail(here(), "an entry holds at most " + std::to_string(ex::kMaxNotes) + " notes, found " + std::to_string(count));
        break;
      default: break;
    }
    return true;
  }

  // ------------------------------------------------------------ staves and fonts

  void finishStaff(uint32_t given, const std::string& place) {
    (void)given;
    // An optional that is still empty means the member never came.
    if (!staffId_) fail(place, "the member 'id' is missing");
    if (!staffName_) fail(place, "the member 'name' is missing");
    const size_t index = staves_.size();
    // Ids map to their index in the list, so a repeat names where the first one was.
    if (auto [it, fresh] = staffIds_.emplace(*staffId_, index); !fresh)
      fail(member(place, "id"), "staff id " + std::to_string(*staffId_) + " is used twice (first at /staves/" +
                                    std::to_string(it->second) + ")");
    staves_.push_back(Staff{*staffId_, std::move(*staffName_)});
  }

  // The given bits are not needed: the optionals tell which members came.
  void finishFont(uint32_t, const std::string& place) {
    if (!fontNumber_) fail(place, "the member 'number' is missing");
    if (!fontName_) fail(place, "the member 'name' is missing");
    // An empty name is refused.
    if (fontName_->empty()) fail(member(place, "name"), "a font has a name");
    // Fonts go straight into the document, so its font table finds a repeated number.
    if (document_.fonts().contains(*fontNumber_))
      fail(member(place, "number"), "font " + std::to_string(*fontNumber_) + " is given twice");
    document_.setFont(*fontNumber_, std::move(*fontName_));
  }

  // ------------------------------------------------------------ records

  void finishRecord(uint32_t given, const std::string& place) {
    // Runs when a record object closes: resolves the tag and form, checks the key and size, then
    // builds the record's bytes from its fields and byte runs.
    auto has = [&](int m) { return (given & (1u << m)) != 0; };
    if (!has(kTag)) fail(place, "the member 'tag' is missing");
    // The tag text must convert to a tag and be a known kind; these are two separate messages.
    const auto tag = records::tagFromText(record_.tag);
    if (!tag) fail(member(place, "tag"), "'" + record_.tag + "' is not a record tag");
    const records::RecordKind* kind = records::findRecordKind(*tag);
    if (!kind) fail(member(place, "tag"), "unknown record tag '" + record_.tag + "'");

    // 'SODT' names its form; the newer one is stored under a tag of its own.
    RecordKey key = record_.key;
    // The key members keep their defaults if absent; key1 must be given (checked below), key2 and
    // inci may be left out.
    key.tag = *tag;
    // Only an expression definition has a form, and its form chooses the tag the record is stored
    // under.
    if (*tag == records::expression_definition::kTag) {
      if (!record_.hasForm) fail(place, "the member 'form' is missing");
      const auto formTag = definitionTagOfForm(record_.form);
      if (!formTag) fail(member(place, "form"), "expected \"older\" or \"newer\", found " + describeText(record_.form));
      key.tag = *formTag;
    } else if (record_.hasForm) {
      fail(member(place, "form"), "only a 'SODT' record has a form");
    }
    if (!has(kKey1)) fail(place, "the member 'key1' is missing");
    // A measure record's keys are checked now if the measure count is known; otherwise the key and
    // place are kept for finish().
    if (key.tag == records::measure::kTag) {
      if (haveMeasureCount_) checkMeasureRecord(key, place);
      else deferredMeasureRecords_.emplace_back(key, place);
    }
    // The record's index in the list, for the "first at" of a repeat message.
    const size_t index = recordCount_++;
    // Keys are compared after the form chose the tag, so records of the two forms with equal keys
    // do not clash.
    if (auto [it, fresh] = recordPlaces_.emplace(key, index); !fresh)
      fail(place, "record " + recordName(key) + " is given twice (first at /records/" + std::to_string(it->second) + ")");

    // A fixed-length record without a size member gets its kind's full size.
    size_t size = kind->size;
    if (kind->variableLength) {
      // A record of variable length always says how long it is.
      if (!has(kSize)) fail(place, "the member 'size' is missing");
      // Between the smallest size the tag may be stored with and the kind's full size.
      size = size_t(integerText(record_.size, member(place, "size"), int64_t(minimumStoredSize(key.tag)), kind->size,
                                "a '" + records::tagToText(*tag) + "' record size"));
    } else if (has(kSize)) {
      // For a fixed-length record only the full size or, when the kind has one, the older size is
      // accepted.
      size = size_t(integerText(record_.size, member(place, "size"), 1, kind->size, "a record size"));
      // olderSize 0 means the kind has no older form, and the message then names only one size.
      if (size != kind->size && size != kind->olderSize)
        fail(member(place, "size"), "a '" + records::tagToText(*tag) + "' record has " + std::to_string(kind->size) +
                                        (kind->olderSize ? " or " + std::to_string(kind->olderSize) : std::string()) +
                                        " bytes");
    }
    // A header record (a beat chart's key2 = 0) and each definition form name fields of their own.
    const std::span<const FieldDesc> fields = storedFields(key.tag, key.key2);
    // Starts zeroed; fields and bytes not given stay zero.
    Bytes bytes(size, 0);
    const std::string fieldsPlace = member(place, "fields");
    std::vector<std::string_view> seen;
    // Each field name must be known to the record's layout, appear once and fit in the chosen
    // size.
    for (const auto& [name, number] : record_.fields) {
      const std::string at = member(fieldsPlace, name);
      const FieldDesc* desc = nullptr;
      // Compares against every field of the layout, excluding "noteCount".
      for (const FieldDesc& f : fields)
        if (f.name == name && f.name != kNoteCountName) desc = &f;
      if (!desc && name == kNoteCountName) fail(at, "the note count is the length of the list of notes; leave it out");
      if (!desc) fail(at, "unknown field '" + name + "'");
      // Duplicates are found here: key() does not number record fields.
      if (std::ranges::find(seen, desc->name) != seen.end()) fail(at, "the member '" + name + "' is given twice");
      seen.push_back(desc->name);
      // A shorter stored size may not reach every field; e.g. a uint16 field at offset 10 needs at
      // least 12 bytes.
      if (!fits(*desc, size))
        fail(at, "the field '" + name + "' lies beyond the record's " + std::to_string(size) + " bytes");
      // The field's type range is checked as it is written into the bytes.
      field(*desc, number, at, bytes.data());
    }
    // The named fields are marked first, so a byte run that overlaps one is refused.
    if (has(kOtherBytes)) {
      Coverage covered(size, false);
      coverFields(covered, fields, 0);
      readOtherBytes(record_.otherBytes, member(place, "otherBytes"), bytes.data(), size, std::move(covered));
    }
    // The record goes into the document as soon as it is complete.
    document_.setRecord(key, std::move(bytes));
  }

  // Keys with a meaning of their own: a measure record belongs to a measure.
  void checkMeasureRecord(const RecordKey& key, const std::string& place) const {
    // key1 names the measure and must lie within 1..measure count.
    if (key.key1 < 1 || key.key1 > measureCount_)
      fail(member(place, "key1"), "measure " + std::to_string(key.key1) + " does not exist (the document has " +
                                      std::to_string(measureCount_) + " measures)");
    if (key.key2 != 0) fail(member(place, "key2"), "a measure record has key2 0");
    if (key.inci != 0) fail(member(place, "inci"), "a measure record has inci 0");
  }

  // Each measure 1..count needs the record with the measure tag and keys (measure, 0, 0).
  void checkEveryMeasureHasItsRecord() {
    // Set first, so finish() does not run it again.
    measureRecordsChecked_ = true;
    for (int32_t measure = 1; measure <= measureCount_; ++measure)
      if (!document_.record({records::measure::kTag, measure, 0, 0}))
        fail("/records", "measure " + std::to_string(measure) + " has no 'SOMS' record");
  }

  // Applies the byte runs of an object {"offset": "hexdigits"}; `covered` marks bytes already
  // given, by a named field or an earlier run.
  void readOtherBytes(const std::vector<std::pair<std::string, std::string>>& runs, const std::string& place,
                      uint8_t* bytes, size_t size, Coverage covered) const {
    for (const auto& [key, hex] : runs) {
      const std::string at = member(place, key);
      // One to six decimal digits, so stoul below cannot overflow or throw.
      bool isNumber = !key.empty() && key.size() <= 6;
      for (char c : key) isNumber = isNumber && c >= '0' && c <= '9';
      if (!isNumber) fail(at, "'" + key + "' is not a byte offset");
      // E.g. "4": "0aff" puts 0x0a at byte 4 and 0xff at byte 5.
      const size_t offset = std::stoul(key);
      // Two hex digits per byte, at least one byte per run.
      if (hex.empty() || hex.size() % 2 != 0) fail(at, "expected an even, non-zero number of hex digits");
      for (size_t k = 0; k < hex.size() / 2; ++k) {
        // Runs need not come in order; each byte is checked on its own.
        const size_t index = offset + k;
        if (index >= size) fail(at, "the bytes run past the end of the record's " + std::to_string(size) + " bytes");
        // Runs may not overlap each other or a named field, so each byte has one source.
        if (covered[index]) fail(at, "byte " + std::to_string(index) + " belongs to a named field or is given twice");
        unsigned byte = 0;
        for (size_t d = 0; d < 2; ++d) {
          const char c = hex[2 * k + d];
          // Upper and lower case hex digits are both accepted.
          const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                         : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                                                : -1;
          if (digit < 0) fail(at, "'" + std::string(1, c) + "' is not a hex digit");
          byte = byte * 16 + unsigned(digit);
        }
        // Marked as it is written, so a later run that touches it fails.
        covered[index] = true;
        bytes[index] = uint8_t(byte);
      }
    }
  }

  // ------------------------------------------------------------ frames and entries

  uint8_t* noteBytes() {
    // Notes beyond the twelfth are read for their syntax only; the list is refused at its end.
    if (entryNotes_ > ex::kMaxNotes) return spareNote_;
    // Note n (from 1) lies at the entry's note slot n - 1.
    return frame_.data() + entryOffset_ + ex::noteOffset(entryNotes_ - 1);
  }

  // Runs when an entry closes: checks its number, writes its note count and applies its byte runs.
  void finishEntry(uint32_t given) {
    // The entry's place: the entries list is the open level now.
    const std::string place = here();
    // Bit 0 is the entry layout's first field, which this code reads as the entry's number.
    if (!(given & 1u)) fail(place, "the member 'number' is missing");
    uint8_t* bytes = frame_.data() + entryOffset_;
    // Read back from the bytes it was written into.
    const int32_t number = ex::number.get(bytes);
    if (number < 1) fail(member(place, "number"), "entry numbers start at 1");
    // Number in the high half, ordinal in the low half, so sorting groups equal numbers with the
    // earliest ordinal first.
    entryNumbers_.push_back(uint64_t(uint32_t(number)) << 32 | entryCount_);
    ++entryCount_;
    // The note count is the number of notes given in the list.
    const auto noteCount = size_t(std::min(entryNotes_, ex::kMaxNotes));
    // Written into the entry's bytes here, since files never give it.
    ex::noteCount.set(bytes, uint8_t(noteCount));
    // Applied at the end because the byte runs may come before the notes, and the note count
    // decides which bytes the notes cover.
    if (given & (1u << kEntryOtherBytes))
      readOtherBytes(entryOtherBytes_, member(place, "otherBytes"), bytes, ex::kSize, entryCoverage(noteCount));
  }

  // Runs when a frame object closes: checks its keys where possible, refuses a repeated key and
  // moves its entries into the store.
  void finishFrame(uint32_t given, const std::string& place) {
    auto has = [&](int m) { return (given & (1u << m)) != 0; };
    if (!has(kStaff)) fail(place, "the member 'staff' is missing");
    // Staff and measure are checked at once when the staves or measure count were already read.
    if (haveStaves_) checkFrameStaff(frameKey_, place);
    if (!has(kMeasure)) fail(place, "the member 'measure' is missing");
    if (haveMeasureCount_) checkFrameMeasure(frameKey_, place);
    // One frame read before either list or count makes finish() check every frame.
    if (!haveStaves_ || !haveMeasureCount_) frameChecksDeferred_ = true;
    if (!has(kLayer)) fail(place, "the member 'layer' is missing");
    const size_t index = frames_.size();
    // The map's value is the frame's index, for the "first at" part of the message.
    if (auto [it, fresh] = framePlaces_.emplace(frameKey_, index); !fresh)
      fail(place, frameName(frameKey_) + " is given twice (first at /frames/" + std::to_string(it->second) + ")");
    if (!has(kEntries)) fail(place, "the member 'entries' is missing");
    // Every frame is kept, even without entries, so entry ordinals map back to frame indexes.
    FrameDraft draft;
    draft.key = frameKey_;
    draft.size = frame_.size();
    draft.firstEntry = frameFirstEntry_;
    // A frame without entries takes no store space and keeps block and offset 0.
    if (!frame_.empty()) std::tie(draft.block, draft.offset) = store_.keep(frame_);
    frames_.push_back(draft);
  }

  void checkFrameStaff(const FrameKey& key, const std::string& place) const {
    // A slot of 0 means the staff id is not among the staves.
    if (document_.slotOfStaff(key.staff) == 0)
      fail(member(place, "staff"), "staff " + std::to_string(key.staff) + " is not among the staves");
  }
  void checkFrameMeasure(const FrameKey& key, const std::string& place) const {
    // Only the upper bound: the lower bound of 1 was checked as the value was read.
    if (key.measure > measureCount_)
      fail(member(place, "measure"), "measure " + std::to_string(key.measure) + " does not exist (the document has " +
                                         std::to_string(measureCount_) + " measures)");
  }
  void checkFrameKey(const FrameKey& key, const std::string& place) const {
    checkFrameStaff(key, place);
    checkFrameMeasure(key, place);
  }

  // "/frames/F/entries/E" of the entry with that ordinal.
  std::string entryPlaceOf(uint32_t ordinal) const {
    // The last frame whose first entry ordinal is at most `ordinal`; frames with no entries share
    // that value with the next frame, and the search passes them.
    const auto it = std::upper_bound(frames_.begin(), frames_.end(), ordinal,
                                     [](uint32_t n, const FrameDraft& f) { return n < f.firstEntry; });
    // E.g. first entries 0, 3, 3 (the middle frame empty) and ordinal 4 give frame 2, entry 1.
    const size_t frame = size_t(it - frames_.begin()) - 1;
    // The entry's index within its frame is its distance from the frame's first ordinal.
    return "/frames/" + std::to_string(frame) + "/entries/" + std::to_string(ordinal - frames_[frame].firstEntry);
  }

  // Entry numbers are unique in the whole document. The first number found again
  // in the file is reported, with where it was first.
  void checkEntryNumbersUnique() {
    // Groups equal numbers together, each group ordered by ordinal.
    std::sort(entryNumbers_.begin(), entryNumbers_.end());
    struct Repeat {
      uint32_t again, first;
      int32_t number;
    };
    std::optional<Repeat> found;
    size_t first = 0;  // the first of the run of equal numbers
    for (size_t i = 1; i < entryNumbers_.size(); ++i) {
      // A new number starts a new run.
      if (entryNumbers_[i] >> 32 != entryNumbers_[first] >> 32) {
        first = i;
        continue;
      }
      // The second element of a run is that number's earliest repeat; later ones are skipped.
      if (i != first + 1) continue;  // within a run only the second place counts
      const auto again = uint32_t(entryNumbers_[i]);
      // Across numbers, the repeat with the lowest ordinal wins; e.g. file order 5, 7, 5, 7 sorts
      // to (5,0)(5,2)(7,1)(7,3) and reports ordinal 2, first at ordinal 0.
      if (!found || again < found->again)
        found = Repeat{again, uint32_t(entryNumbers_[first]), int32_t(entryNumbers_[i] >> 32)};
    }
    // The message names both places as pointers.
    if (found)
      fail(member(entryPlaceOf(found->again), "number"), "entry number " + std::to_string(found->number) +
                                                              " is used twice (first at " + entryPlaceOf(found->first) + ")");
    // Releases the memory; the list is not needed after this check.
    entryNumbers_ = {};
  }

  // Each frame gets its own block, allocated in the order commands walk a
  // document: measure by measure, staff by staff in score order, layer by layer.
  void placeFrames() {
    // Sort key: measure, staff slot in score order, layer; then the frame's index.
    std::vector<std::pair<std::array<int32_t, 3>, size_t>> order;
    order.reserve(frames_.size());
    for (size_t i = 0; i < frames_.size(); ++i) {
      const FrameKey& key = frames_[i].key;
      // Frames without entries are not set in the document.
      if (frames_[i].size) order.push_back({{key.measure, document_.slotOfStaff(key.staff), key.layer}, i});
    }
    // The frames are copied in this order, so their storage is allocated in the order commands
    // walk them.
    std::sort(order.begin(), order.end());
    for (const auto& [walk, i] : order) {
      const std::span<const uint8_t> bytes = store_.bytes(frames_[i]);
      // The document gets its own copy; the store's maps are released when the reader is
      // destroyed.
      document_.setFrame(frames_[i].key, Bytes(bytes.begin(), bytes.end()));
    }
  }

  // Names the file in every error.
  std::string source_;
  // levels_[depth_] is the innermost open container.
  std::vector<Level> levels_;
  size_t depth_ = 0;
  // Built as the file is read and handed over only by finish().
  Document document_;

  // Whether the staves and the measure count have been read; until then the checks that need them
  // wait.
  bool haveStaves_ = false;
  bool haveMeasureCount_ = false;
  int32_t measureCount_ = 0;

  std::vector<Staff> staves_;
  // Staff ids to their index in the list, for repeat messages.
  std::map<int32_t, size_t> staffIds_;
  // The members of the staff or font object being read; empty until given.
  std::optional<int32_t> staffId_;
  std::optional<std::string> staffName_;
  std::optional<int32_t> fontNumber_;
  std::optional<std::string> fontName_;

  // The record being read; cleared when the next one opens.
  RecordDraft record_;
  size_t recordCount_ = 0;
  // Each record key to its index in the list; finds repeats.
  std::map<RecordKey, size_t> recordPlaces_;
  // Measure records read before the measure count, with their pointers.
  std::vector<std::pair<RecordKey, std::string>> deferredMeasureRecords_;
  // Set once every measure was checked for its record.
  bool measureRecordsChecked_ = false;

  // The key of the frame being read.
  FrameKey frameKey_;
  Bytes frame_;  // the entries of the frame being read
  // entryCount_ when the current frame opened.
  uint32_t frameFirstEntry_ = 0;
  // Every finished frame in file order.
  std::vector<FrameDraft> frames_;
  // Each frame key to its index; finds repeats.
  std::map<FrameKey, size_t> framePlaces_;
  // Set when some frame could not be checked against the staves or measure count.
  bool frameChecksDeferred_ = false;
  // Holds every frame's entries until placeFrames.
  FrameStore store_;

  // Where the current entry starts within frame_.
  size_t entryOffset_ = 0;
  // The notes begun in the current entry.
  int entryNotes_ = 0;
  // Where the next field name search starts.
  int nextEntryField_ = 0;
  int nextNoteField_ = 0;
  // The current entry's byte runs, applied when it closes.
  std::vector<std::pair<std::string, std::string>> entryOtherBytes_;
  // Receives the fields of notes past the limit; overwritten by each.
  uint8_t spareNote_[records::exnote::kSize] = {};
  // Entries read so far in the whole file; the next one's ordinal.
  uint32_t entryCount_ = 0;
  std::vector<uint64_t> entryNumbers_;  // number << 32 | ordinal in the file
};

// The parser's error code as a message; codes not listed give "malformed JSON".
std::string syntaxReason(rapidjson::ParseErrorCode code) {
  using namespace rapidjson;
  switch (code) {
    case kParseErrorDocumentEmpty: return "unexpected end of input";
    case kParseErrorDocumentRootNotSingular: return "unexpected text after the end of the document";
    case kParseErrorValueInvalid: return "unexpected character; expected a value";
    case kParseErrorObjectMissName: return "expected a member name in quotes";
    case kParseErrorObjectMissColon: return "expected ':' after the member name";
    case kParseErrorObjectMissCommaOrCurlyBracket: return "expected ',' or '}'";
    case kParseErrorArrayMissCommaOrSquareBracket: return "expected ',' or ']'";
    case kParseErrorStringUnicodeEscapeInvalidHex: return "expected four hex digits after \\u";
    case kParseErrorStringUnicodeSurrogateInvalid: return "a \\u escape is half of a character";
    case kParseErrorStringEscapeInvalid: return "invalid escape or control character in a text";
    case kParseErrorStringMissQuotationMark: return "a text is not closed";
    case kParseErrorStringInvalidEncoding: return "a text is not valid UTF-8";
    case kParseErrorNumberMissFraction:
    case kParseErrorNumberMissExponent: return "malformed number";
    default: return "malformed JSON";
  }
}

// "line 3, column 7" of a byte offset (both from 1; columns count bytes).
template <typename Scan>
std::string lineAndColumn(size_t offset, Scan&& scan) {
  // Lines and columns count from 1; columns count bytes, so a two-byte character takes two
  // columns.
  size_t line = 1, lineStart = 0, position = 0;
  scan([&](const char* data, size_t size) {
    for (size_t i = 0; i < size && position < offset; ++i, ++position) {
      if (data[i] == '\n') {
        ++line;
        lineStart = position + 1;
      }
    }
    // Returning false tells the scan that the offset is reached and it may stop reading.
    return position < offset;
  });
  return "line " + std::to_string(line) + ", column " + std::to_string(offset - lineStart + 1);
}

// The input a file gives, read in pieces (the parser's stream interface).
class FileStream {
 public:
  // The character type the parser's stream interface requires.
  typedef char Ch;
  // The progress callback is kept by reference and must outlive the stream.
  FileStream(int fd, uint64_t total, const FileProgress& progress)
      : fd_(fd), total_(total), progress_(progress), buffer_(new char[kBufferSize + 1]) {
    // One extra byte past the buffer holds a zero, so Peek at the end gives '\0', which the parser
    // takes as the end of input.
    current_ = last_ = buffer_.get();
    *current_ = '\0';
    // Filled at once so the first Peek sees data.
    fill();
  }
  Ch Peek() const { return *current_; }
  // Returns the current byte and moves on; at the end of the data it stays put and keeps returning
  // the zero.
  Ch Take() {
    const Ch c = *current_;
    // Reaching the end of the buffer refills it, so current_ always points at a byte to read or at
    // the final zero.
    if (current_ < last_) {
      if (++current_ == last_) fill();
    }
    return c;
  }
  // The byte offset in the whole file: bytes of earlier buffers plus the position in this one.
  size_t Tell() const { return consumed_ + size_t(current_ - buffer_.get()); }
  int error() const { return error_; }
  // The parser only reads.
  Ch* PutBegin() { return nullptr; }
  // Writing members the interface requires; the parser never writes into this stream.
  void Put(Ch) {}
  void Flush() {}
  size_t PutEnd(Ch*) { return 0; }

 private:
  // Data is read 1 MiB at a time.
  static constexpr size_t kBufferSize = size_t{1} << 20;
  // Refills the whole buffer, calling read until it is full or the file ends.
  void fill() {
    // Everything in the previous buffer counts as consumed.
    consumed_ += size_t(last_ - buffer_.get());
    size_t got = 0;
    // One read may return fewer bytes than asked for, so it is repeated until the buffer is full.
    while (got < kBufferSize && !end_) {
      const ssize_t n = ::read(fd_, buffer_.get() + got, kBufferSize - got);
      // A read cut short by a signal is tried again.
      if (n < 0 && errno == EINTR) continue;
      // A failed read ends the input; parse() reports the error instead of a syntax fault.
      if (n < 0) error_ = errno;
      if (n <= 0) end_ = true;
      else got += size_t(n);
    }
    current_ = buffer_.get();
    last_ = current_ + got;
    *last_ = '\0';  // what the parser sees at the end
    // Reports the bytes read so far against the file's size, once per buffer.
    if (progress_) progress_(consumed_ + got, total_);
  }

  int fd_;
  uint64_t total_;
  // The caller's callback; empty means no progress reports.
  const FileProgress& progress_;
  std::unique_ptr<char[]> buffer_;
  char* current_;
  char* last_;
  size_t consumed_ = 0;
  bool end_ = false;
  int error_ = 0;
};

// Texts are checked for UTF-8 by the reader (a quicker check than the parser's).
constexpr unsigned kParseFlags = rapidjson::kParseNumbersAsStringsFlag;

// Parses the whole input into a document; `scan` re-reads the input from its
// start to place a syntax error.
template <typename Stream, typename Scan>
Document parse(Stream& stream, size_t total, const std::string& source, Scan&& scan) {
  // One Reader per parse: it holds all the state and builds the document.
  Reader reader(source);
  rapidjson::Reader parser;
  rapidjson::ParseResult result;
  // An InvalidUtf8 from a handler passes through the parser and is caught here.
  try {
    result = parser.Parse<kParseFlags>(stream, reader);
  } catch (const InvalidUtf8&) {
    // The parser stands just after the text.
    throw DocumentFileError(source, lineAndColumn(stream.Tell(), scan), "syntax error: a text is not valid UTF-8");
  }
  // Only a file stream has error(); the check is compiled away for a memory stream.
  if constexpr (requires { stream.error(); }) {
    // Checked first: a failed read ends the input early, which would otherwise be reported as a
    // syntax error.
    if (stream.error()) throw DocumentFileError(source, "", std::string("cannot read: ") + std::strerror(stream.error()));
  }
  // Stopping before the size means a zero byte ended the input; e.g. a zero at byte 50 of a
  // 100-byte file leaves Tell() at 50.
  if (result.IsError() || stream.Tell() < total) {
    // A zero byte ends the parser's input early; whatever follows is not JSON.
    const size_t offset = result.IsError() ? result.Offset() : stream.Tell();
    // An error offset at or past the end means the text stopped in the middle of a value.
    const std::string reason = offset >= total ? "unexpected end of input"
                               : result.IsError() ? syntaxReason(result.Code())
                                                  : "unexpected text after the end of the document";
    // The parser measures every number even when it hands over its digits.
    const bool tooLarge = result.IsError() && result.Code() == rapidjson::kParseErrorNumberTooBig;
    throw DocumentFileError(source, lineAndColumn(offset, scan),
                            tooLarge ? "a number out of range for any field" : "syntax error: " + reason);
  }
  // Runs only after a complete parse.
  return reader.finish();
}

}  // namespace

// Reads a document from a text already in memory; `source` names it in errors.
Document documentFromJson(std::string_view text, const std::string& source) {
  // The memory stream's Peek gives '\0' at the end, which ends the parse.
  rapidjson::MemoryStream stream(text.data(), text.size());
  // Placing a syntax error scans the whole text at once.
  return parse(stream, text.size(), source, [&](auto&& visit) { visit(text.data(), text.size()); });
}

// Reads a document from a file in 1 MiB pieces, reporting progress; every failure is a
// DocumentFileError naming the file.
Document loadDocument(const std::filesystem::path& file, const FileProgress& progress) {
  // Close-on-exec keeps the descriptor out of any child process started while reading.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw DocumentFileError(file.string(), "", std::string("cannot read: ") + std::strerror(errno));
  // Closes the descriptor on every exit, including an exception thrown while parsing.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  // The size from fstat is the total for progress and for finding input that stopped early.
  struct stat status {};
  if (::fstat(fd, &status) != 0)
    throw DocumentFileError(file.string(), "", std::string("cannot read: ") + std::strerror(errno));
  // Opening a folder read-only can succeed, so it is refused here with its own message.
  if (S_ISDIR(status.st_mode))
    throw DocumentFileError(file.string(), "", "cannot read: it is a folder, not a document file");
  // A device or a pipe could give bytes without end.
  if (!S_ISREG(status.st_mode))
    throw DocumentFileError(file.string(), "", "cannot read: it is not a regular file (a device, pipe or socket)");
  // The size at the time of fstat.
  const auto total = uint64_t(status.st_size);
  // Reads with read(), moving the file position; the scan below uses pread, which does not depend
  // on that position.
  FileStream stream(fd, total, progress);
  // The scan reads the file again from the start, only when a syntax error must be placed.
  return parse(stream, size_t(total), file.string(), [&](auto&& visit) {
    // A 64 KiB buffer on the stack.
    char buffer[1 << 16];
    for (off_t at = 0;;) {
      const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
      // Ends at the file's end, at a read error, or when the visitor has reached the offset.
      if (n <= 0 || !visit(buffer, size_t(n))) return;
      at += n;
    }
  });
}

}  // namespace simhost
