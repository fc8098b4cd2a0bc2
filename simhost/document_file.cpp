/*
 * Converts Documents to and from a JSON document file and saves that file to disk. A Reader checks
 * every member, type, range and duplicate while filling a fresh Document, and throws
 * DocumentFileError with a JSON pointer to the place at fault. A Writer prints records and entries
 * one per line, as named fields plus hex runs for the bytes no field covers, and shares its
 * coverage rules with the Reader so both agree. documentToJson reads its own output back and
 * compares it before returning, and saveDocument writes through a temporary file in the target's
 * folder that is synced and then renamed over the target.
 */
#include "simhost/document_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <span>
#include <sstream>
#include <utility>
#include <vector>

#include "host/records/layouts.h"
#include "host/records/record_kinds.h"
#include "simhost/text_encoding.h"

namespace simhost {

// The message reads "file: place: reason", or "file: reason" when place is empty; the three parts
// also stay available on their own.
DocumentFileError::DocumentFileError(std::string file, std::string place, std::string reason)
    : std::runtime_error(file + (place.empty() ? "" : ": " + place) + ": " + reason),
      file_(std::move(file)),
      place_(std::move(place)),
      reason_(std::move(reason)) {}

namespace {

// Ordered objects keep the members in the order they were written: layout order
// for fields, which is how a person reads a record.
using Json = nlohmann::ordered_json;
using records::FieldDesc;
using records::FieldType;

constexpr std::string_view kFormatName = "noctavo-document";
// readFormat accepts only this version, so any other number fails with a message naming the
// version that was read.
constexpr int kFormatVersion = 1;
// Measure numbers travel in the 16-bit fields of the region record.
constexpr int64_t kMaxMeasures = 32767;
constexpr int64_t kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();
// The entry's note count is not written: it is the length of its list of notes.
constexpr std::string_view kNoteCountName = "noteCount";

// A place in the file, as a JSON pointer.
class Place {
 public:
  Place() = default;
  // Escapes each ~ as ~0 and each / as ~1, as JSON pointers require, so a member named a/b adds
  // the single step /a~1b.
  Place operator/(std::string_view key) const {
    std::string escaped;
    for (char c : key) {
      if (c == '~') escaped += "~0";
      else if (c == '/') escaped += "~1";
      else escaped += c;
    }
    return Place(pointer_ + "/" + escaped);
  }
  Place operator/(size_t index) const { return Place(pointer_ + "/" + std::to_string(index)); }
  // The empty pointer stands for the whole file and is shown in words.
  std::string text() const { return pointer_.empty() ? "top level" : pointer_; }

 private:
  explicit Place(std::string pointer) : pointer_(std::move(pointer)) {}
  std::string pointer_;
};

struct IntegerRange {
  int64_t min;
  int64_t max;
  std::string_view typeName;
};

// The value range a field of each type accepts; the name appears only in error messages.
IntegerRange rangeOf(FieldType type) {
  switch (type) {
    case FieldType::I8: return {-128, 127, "int8"};
    case FieldType::U8: return {0, 255, "uint8"};
    case FieldType::I16: return {-32768, 32767, "int16"};
    case FieldType::U16: return {0, 65535, "uint16"};
    case FieldType::I32: return {kInt32Min, kInt32Max, "int32"};
    case FieldType::U32: return {0, 4294967295LL, "uint32"};
  }
  return {0, 0, "?"};
}

// The field must lie wholly inside the record: an I32 at offset 10 needs 14 bytes, so a 12-byte
// record of an older size leaves it out.
bool fits(const FieldDesc& field, size_t recordSize) {
  return size_t(field.offset) + records::fieldTypeSize(field.type) <= recordSize;
}

std::string recordName(const RecordKey& key) {
  return "'" + records::tagToText(key.tag) + "' " + std::to_string(key.key1) + "/" + std::to_string(key.key2) + "/" +
         std::to_string(key.inci);
}

std::string describeValue(const Json& value) {
  if (value.is_string()) {
    std::string text = value.get<std::string>();
    // Long texts are cut to 20 characters so that an error message stays one readable line.
    if (text.size() > 20) text = text.substr(0, 20) + "...";
    return "the text " + Json(text).dump();
  }
  if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
  if (value.is_null()) return "null";
  if (value.is_object()) return "an object";
  if (value.is_array()) return "a list";
  return "the number " + value.dump();
}

// ---------------------------------------------------------------- bytes not covered by named fields

// Which bytes of a record its named fields (and, for entries, its notes) cover.
using Coverage = std::vector<bool>;

// base shifts the offsets, so note fields can be marked at a note's place inside an entry; marks
// past the end of covered are dropped.
void coverFields(Coverage& covered, std::span<const FieldDesc> fields, size_t base) {
  for (const FieldDesc& field : fields) {
    const size_t begin = base + field.offset;
    const size_t end = begin + records::fieldTypeSize(field.type);
    for (size_t i = begin; i < end && i < covered.size(); ++i) covered[i] = true;
  }
}

std::string hexOf(const uint8_t* bytes, size_t count) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (size_t i = 0; i < count; ++i) {
    // High nibble first, in lowercase: the byte 0x3a becomes "3a".
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 0xF];
  }
  return text;
}

// The non-zero stretches of the uncovered bytes, keyed by their offset. Each gap
// between covered bytes is written trimmed of its leading and trailing zeros.
Json otherBytesJson(const Bytes& bytes, const Coverage& covered) {
  Json runs = Json::object();
  size_t i = 0;
  while (i < bytes.size()) {
    // Covered bytes are written as named fields, so only the gaps are looked at.
    if (covered[i]) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < bytes.size() && !covered[end]) ++end;
    // For a gap of 00 00 12 00 34 00 at offsets 8 to 13, first stops at 10 and last at 13, giving
    // "10": "120034"; a gap of zeros only writes nothing, which the reader's zero-filled bytes
    // reproduce.
    size_t first = i, last = end;
    while (first < last && bytes[first] == 0) ++first;
    while (last > first && bytes[last - 1] == 0) --last;
    if (first < last) runs[std::to_string(first)] = hexOf(bytes.data() + first, last - first);
    i = end;
  }
  return runs;
}

// ---------------------------------------------------------------- reading

class Reader {
 public:
  explicit Reader(std::string source) : source_(std::move(source)) {}

  // The order matters: staves come before frames, which must name known staves, and the measure
  // count comes before records and frames, which are checked against it.
  Document read(const Json& root) {
    const Place top;
    expectMembers(root, top, {"format", "version", "staves", "measureCount", "records", "frames"});
    readFormat(root, top);
    readStaves(required(root, top, "staves"), top / "staves");
    measureCount_ = int32_t(integer(required(root, top, "measureCount"), top / "measureCount", 0, kMaxMeasures,
                                    "the measure count"));
    document_.setMeasureCount(measureCount_);
    readRecords(required(root, top, "records"), top / "records");
    readFrames(required(root, top, "frames"), top / "frames");
    // The Reader gives up its document, so each Reader reads one file.
    return std::move(document_);
  }

 private:
  [[noreturn]] void fail(const Place& place, std::string reason) const {
    throw DocumentFileError(source_, place.text(), std::move(reason));
  }

  // An object whose members all have one of the given names.
  void expectMembers(const Json& value, const Place& place, std::initializer_list<std::string_view> names) const {
    if (!value.is_object()) fail(place, "expected an object, found " + describeValue(value));
    for (const auto& [name, member] : value.items()) {
      bool known = false;
      for (std::string_view allowed : names) known = known || name == allowed;
      // The first unknown member fails, with its name escaped into the place.
      if (!known) fail(place / name, "unknown member '" + name + "'");
    }
  }

  const Json& required(const Json& object, const Place& place, const char* name) const {
    auto it = object.find(name);
    // The place is the object that lacks the member, since a missing member has no place of its
    // own.
    if (it == object.end()) fail(place, std::string("the member '") + name + "' is missing");
    return *it;
  }

  const Json& list(const Json& value, const Place& place) const {
    if (!value.is_array()) fail(place, "expected a list, found " + describeValue(value));
    return value;
  }

  int64_t integer(const Json& value, const Place& place, int64_t min, int64_t max, std::string_view what) const {
    if (!value.is_number_integer()) fail(place, "expected an integer, found " + describeValue(value));
    // An unsigned value above the int64 range would not survive get<int64_t>, so it is reported as
    // out of range before converting: 18446744073709551615 fails for any field.
    const bool huge = value.is_number_unsigned() && value.get<uint64_t>() > uint64_t(std::numeric_limits<int64_t>::max());
    const int64_t number = huge ? 0 : value.get<int64_t>();
    if (huge || number < min || number > max)
      fail(place, value.dump() + " is out of range for " + std::string(what) + " (" + std::to_string(min) + ".." +
                      std::to_string(max) + ")");
    return number;
  }

  std::string text(const Json& value, const Place& place) const {
    // Texts are UTF-8 in the file and Windows-1252 in the document; a failed conversion is
    // reported with the converter's reason and byte offset.
    if (!value.is_string()) fail(place, "expected a text, found " + describeValue(value));
    Utf8Conversion converted = utf8ToWindows1252(value.get_ref<const std::string&>());
    if (!converted.text)
      fail(place, "the text cannot be held: " + converted.problem.reason + " at byte " +
                      std::to_string(converted.problem.offset));
    return *converted.text;
  }

  void readFormat(const Json& root, const Place& top) const {
    const Json& format = required(root, top, "format");
    // The format is checked before the version, so a JSON file of another kind is reported as not
    // a document file.
    if (!format.is_string() || format.get<std::string>() != kFormatName)
      fail(top / "format", "not a document file: expected \"" + std::string(kFormatName) + "\", found " +
                               describeValue(format));
    const int64_t version = integer(required(root, top, "version"), top / "version", 1,
                                    std::numeric_limits<int64_t>::max(), "the format version");
    if (version != kFormatVersion)
      fail(top / "version", "format version " + std::to_string(version) + " is not known; this program reads version " +
                                std::to_string(kFormatVersion));
  }

  void readStaves(const Json& value, const Place& place) {
    std::vector<Staff> staves;
    // Maps each id to its list index, so a duplicate can point at the first use.
    std::map<int32_t, size_t> seen;
    // list() checks that the value is a list before value[i] is read.
    for (size_t i = 0; i < list(value, place).size(); ++i) {
      const Json& item = value[i];
      const Place at = place / i;
      expectMembers(item, at, {"id", "name"});
      Staff staff;
      staff.id = int32_t(integer(required(item, at, "id"), at / "id", 1, kInt32Max, "a staff id"));
      staff.name = text(required(item, at, "name"), at / "name");
      if (auto [it, fresh] = seen.emplace(staff.id, i); !fresh)
        fail(at / "id", "staff id " + std::to_string(staff.id) + " is used twice (first at " + (place / it->second).text() +
                            ")");
      staves.push_back(std::move(staff));
    }
    document_.setStaves(std::move(staves));
  }

  // Named fields given as members of `object`; absent fields stay 0. Members not
  // named in `extra` must be fields that lie inside the record.
  void readFields(const Json& object, const Place& place, uint8_t* bytes, size_t size, std::span<const FieldDesc> fields,
                  std::initializer_list<std::string_view> extra) const {
    if (!object.is_object()) fail(place, "expected an object, found " + describeValue(object));
    for (const auto& [name, value] : object.items()) {
      bool isExtra = false;
      // Members the caller handles itself, such as an entry's notes, are skipped here.
      for (std::string_view e : extra) isExtra = isExtra || name == e;
      if (isExtra) continue;
      const FieldDesc* field = nullptr;
      // noteCount never matches here, so a file cannot set it; the next check names the reason.
      for (const FieldDesc& f : fields)
        if (f.name == name && f.name != kNoteCountName) field = &f;
      if (!field && name == kNoteCountName)
        fail(place / name, "the note count is the length of the list of notes; leave it out");
      if (!field) fail(place / name, "unknown field '" + name + "'");
      // A field of the kind can still fall past the end of a shorter, older-size record.
      if (!fits(*field, size))
        fail(place / name, "the field '" + name + "' lies beyond the record's " + std::to_string(size) + " bytes");
      const IntegerRange range = rangeOf(field->type);
      // Each value must fit its field's type: 300 fails for a uint8 field before anything is
      // written.
      const int64_t number =
          integer(value, place / name, range.min, range.max, std::string(range.typeName) + " field '" + name + "'");
      records::writeField(bytes, *field, number);
    }
  }

  // covered arrives by value, and each written byte is marked in this copy, which catches runs
  // that overlap a named field or each other.
  void readOtherBytes(const Json& value, const Place& place, Bytes& bytes, Coverage covered) const {
    if (!value.is_object()) fail(place, "expected an object of byte runs, found " + describeValue(value));
    for (const auto& [key, hexValue] : value.items()) {
      const Place at = place / key;
      size_t offset = 0;
      // At most six digits, so stoul cannot overflow; an empty key, or one with a sign or a space,
      // is no offset.
      bool isNumber = !key.empty() && key.size() <= 6;
      for (char c : key) isNumber = isNumber && c >= '0' && c <= '9';
      if (!isNumber) fail(at, "'" + key + "' is not a byte offset");
      offset = std::stoul(key);
      if (!hexValue.is_string()) fail(at, "expected a text of hex digits, found " + describeValue(hexValue));
      const std::string& hex = hexValue.get_ref<const std::string&>();
      // Each byte takes two digits, so an odd count would leave half a byte.
      if (hex.empty() || hex.size() % 2 != 0) fail(at, "expected an even, non-zero number of hex digits");
      for (size_t k = 0; k < hex.size() / 2; ++k) {
        const size_t index = offset + k;
        // Checked per byte, so a run that starts inside the record but ends past it also fails,
        // naming the record's size.
        if (index >= bytes.size())
          fail(at, "the bytes run past the end of the record's " + std::to_string(bytes.size()) + " bytes");
        if (covered[index])
          fail(at, "byte " + std::to_string(index) + " belongs to a named field or is given twice");
        unsigned byte = 0;
        for (size_t d = 0; d < 2; ++d) {
          const char c = hex[2 * k + d];
          const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                         : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                                                : -1;
          if (digit < 0) fail(at, "'" + std::string(1, c) + "' is not a hex digit");
          // "3a" gives 3 × 16 + 10 = 58.
          byte = byte * 16 + unsigned(digit);
        }
        covered[index] = true;
        bytes[index] = uint8_t(byte);
      }
    }
  }

  // ------------------------------------------------------------ records

  void readRecords(const Json& value, const Place& place) {
    std::map<RecordKey, size_t> seen;
    for (size_t i = 0; i < list(value, place).size(); ++i) {
      const Json& item = value[i];
      const Place at = place / i;
      expectMembers(item, at, {"tag", "key1", "key2", "inci", "size", "fields", "otherBytes"});
      const Json& tagValue = required(item, at, "tag");
      if (!tagValue.is_string()) fail(at / "tag", "expected a tag text, found " + describeValue(tagValue));
      // tagFromText rejects text that is no tag at all; findRecordKind then rejects a well-formed
      // tag of no known kind.
      const auto tag = records::tagFromText(tagValue.get<std::string>());
      if (!tag) fail(at / "tag", "'" + tagValue.get<std::string>() + "' is not a record tag");
      const records::RecordKind* kind = records::findRecordKind(*tag);
      if (!kind) fail(at / "tag", "unknown record tag '" + tagValue.get<std::string>() + "'");

      RecordKey key;
      key.tag = *tag;
      key.key1 = int32_t(integer(required(item, at, "key1"), at / "key1", kInt32Min, kInt32Max, "a record key"));
      // key2 and inci may be left out, and then keep RecordKey's default values.
      if (item.contains("key2")) key.key2 = int32_t(integer(item["key2"], at / "key2", kInt32Min, kInt32Max, "a record key"));
      if (item.contains("inci")) key.inci = int32_t(integer(item["inci"], at / "inci", kInt32Min, kInt32Max, "a record key"));
      // Key checks come before the duplicate check, so an impossible measure key is reported as
      // such.
      checkKeys(key, at);
      if (auto [it, fresh] = seen.emplace(key, i); !fresh)
        fail(at, "record " + recordName(key) + " is given twice (first at " + (place / it->second).text() + ")");

      size_t size = kind->size;
      if (item.contains("size")) {
        // The integer check bounds the size to 1..kind size, and then only the full size or the
        // kind's older size passes: for a kind of 40 bytes with an older size of 32, a size of 36
        // fails.
        size = size_t(integer(item["size"], at / "size", 1, kind->size, "a record size"));
        if (size != kind->size && size != kind->olderSize)
          fail(at / "size", "a '" + records::tagToText(*tag) + "' record has " + std::to_string(kind->size) +
                                (kind->olderSize ? " or " + std::to_string(kind->olderSize) : std::string()) + " bytes");
      }
      Bytes bytes(size, 0);
      // Fields go in first; the other bytes may then fill only what no field of the kind covers,
      // whether or not that field was given.
      if (item.contains("fields")) readFields(item["fields"], at / "fields", bytes.data(), size, kind->fields, {});
      if (item.contains("otherBytes")) {
        Coverage covered(size, false);
        coverFields(covered, kind->fields, 0);
        readOtherBytes(item["otherBytes"], at / "otherBytes", bytes, std::move(covered));
      }
      document_.setRecord(key, std::move(bytes));
    }
    // Every measure from 1 to the count needs its 'SOMS' record: with a count of 3 and records for
    // measures 1 and 3 only, reading fails at measure 2.
    for (int32_t measure = 1; measure <= measureCount_; ++measure)
      if (!document_.record({records::measure::kTag, measure, 0, 0}))
        fail(place, "measure " + std::to_string(measure) + " has no 'SOMS' record");
  }

  // Keys with a meaning of their own: a measure record belongs to a measure.
  void checkKeys(const RecordKey& key, const Place& at) const {
    // The keys of other tags may be any 32-bit values.
    if (key.tag != records::measure::kTag) return;
    if (key.key1 < 1 || key.key1 > measureCount_)
      fail(at / "key1", "measure " + std::to_string(key.key1) + " does not exist (the document has " +
                            std::to_string(measureCount_) + " measures)");
    if (key.key2 != 0) fail(at / "key2", "a measure record has key2 0");
    if (key.inci != 0) fail(at / "inci", "a measure record has inci 0");
  }

  // ------------------------------------------------------------ frames

  void readFrames(const Json& value, const Place& place) {
    std::map<FrameKey, size_t> seen;
    for (size_t i = 0; i < list(value, place).size(); ++i) {
      const Json& item = value[i];
      const Place at = place / i;
      expectMembers(item, at, {"staff", "measure", "layer", "entries"});
      FrameKey key;
      key.staff = int32_t(integer(required(item, at, "staff"), at / "staff", 1, kInt32Max, "a staff id"));
      // Staves were read first, so a frame naming an id that is not listed fails here.
      if (document_.slotOfStaff(key.staff) == 0)
        fail(at / "staff", "staff " + std::to_string(key.staff) + " is not among the staves");
      key.measure = int32_t(integer(required(item, at, "measure"), at / "measure", 1, kMaxMeasures, "a measure number"));
      // The range 1..kMaxMeasures is checked first, then the document's actual count.
      if (key.measure > measureCount_)
        fail(at / "measure", "measure " + std::to_string(key.measure) + " does not exist (the document has " +
                                 std::to_string(measureCount_) + " measures)");
      key.layer = int32_t(integer(required(item, at, "layer"), at / "layer", 1, kLayers, "a layer"));
      if (auto [it, fresh] = seen.emplace(key, i); !fresh)
        fail(at, "the frame of staff " + std::to_string(key.staff) + ", measure " + std::to_string(key.measure) +
                     ", layer " + std::to_string(key.layer) + " is given twice (first at " + (place / it->second).text() + ")");

      const Json& entries = list(required(item, at, "entries"), at / "entries");
      Bytes frame;
      // Each entry adds exactly exentry::kSize bytes, so the frame's size is known up front.
      frame.reserve(entries.size() * records::exentry::kSize);
      for (size_t e = 0; e < entries.size(); ++e) {
        const Bytes entry = readEntry(entries[e], at / "entries" / e);
        frame.insert(frame.end(), entry.begin(), entry.end());
      }
      // An empty list of entries still goes to setFrame, as an empty frame.
      document_.setFrame(key, std::move(frame));
    }
  }

  Bytes readEntry(const Json& item, const Place& at) {
    namespace ex = records::exentry;
    Bytes bytes(ex::kSize, 0);
    // The entry's header fields are read into a zero-filled record; notes and otherBytes are left
    // for later.
    readFields(item, at, bytes.data(), bytes.size(), ex::kFields, {"notes", "otherBytes"});
    // Checked by presence, since an absent number would read as 0 and be reported as out of range
    // instead.
    if (!item.contains("number")) fail(at, "the member 'number' is missing");
    const int32_t number = ex::number.get(bytes.data());
    if (number < 1) fail(at / "number", "entry numbers start at 1");
    // Numbers must be unique across all frames of the file, not just within one frame.
    if (auto [it, fresh] = entryNumbers_.emplace(number, at.text()); !fresh)
      fail(at / "number", "entry number " + std::to_string(number) + " is used twice (first at " + it->second + ")");
    document_.noteEntryNumber(number);

    size_t noteCount = 0;
    if (item.contains("notes")) {
      const Json& notes = list(item["notes"], at / "notes");
      // The list's length becomes the note count, limited to kMaxNotes.
      if (notes.size() > size_t(ex::kMaxNotes))
        fail(at / "notes", "an entry holds at most " + std::to_string(ex::kMaxNotes) + " notes, found " +
                               std::to_string(notes.size()));
      noteCount = notes.size();
      for (size_t n = 0; n < noteCount; ++n) {
        // Each note's fields are written at that note's own offset inside the entry and checked
        // against the note record's size.
        readFields(notes[n], at / "notes" / n, bytes.data() + ex::noteOffset(int(n)), records::exnote::kSize,
                   records::exnote::kFields, {});
      }
    }
    ex::noteCount.set(bytes.data(), uint8_t(noteCount));
    // Coverage counts only the notes given, so the bytes of unused note slots may be given as
    // other bytes.
    if (item.contains("otherBytes")) readOtherBytes(item["otherBytes"], at / "otherBytes", bytes, entryCoverage(noteCount));
    return bytes;
  }

 public:
  // An entry's header fields and its first `noteCount` note records.
  static Coverage entryCoverage(size_t noteCount) {
    // Shared with the Writer, so the bytes written as runs are exactly those the Reader lets a run
    // set.
    Coverage covered(records::exentry::kSize, false);
    coverFields(covered, records::exentry::kFields, 0);
    for (size_t n = 0; n < noteCount; ++n)
      coverFields(covered, records::exnote::kFields, records::exentry::noteOffset(int(n)));
    return covered;
  }

 private:
  std::string source_;
  Document document_;
  int32_t measureCount_ = 0;
  std::map<int32_t, std::string> entryNumbers_;  // number -> where it was first seen
};

// ---------------------------------------------------------------- writing

// One JSON value on one line, with a space after each separator.
std::string oneLine(const Json& value) {
  std::string text;
  // Member names also go through dump, so quotes and control characters are escaped as JSON
  // requires.
  if (value.is_object()) {
    text += '{';
    bool first = true;
    for (const auto& [name, member] : value.items()) {
      if (!first) text += ", ";
      first = false;
      text += Json(name).dump() + ": " + oneLine(member);
    }
    return text + '}';
  }
  if (value.is_array()) {
    text += '[';
    for (size_t i = 0; i < value.size(); ++i) text += (i ? ", " : "") + oneLine(value[i]);
    return text + ']';
  }
  return value.dump();
}

// `"name": [` items one per line `]`, indented by `indent` spaces.
std::string listText(const std::vector<std::string>& items, size_t indent) {
  // Items sit indent+2 spaces in and the closing bracket at indent: with indent 2, items sit at
  // four spaces and ] at two.
  if (items.empty()) return "[]";
  const std::string pad(indent + 2, ' ');
  std::string text = "[\n";
  for (size_t i = 0; i < items.size(); ++i) text += pad + items[i] + (i + 1 < items.size() ? ",\n" : "\n");
  return text + std::string(indent, ' ') + "]";
}

class Writer {
 public:
  explicit Writer(std::string source) : source_(std::move(source)) {}

  std::string write(const Document& document) {
    // Written by hand rather than dumped, so each staff, record and entry gets a line of its own.
    std::string text = "{\n";
    text += "  \"format\": " + Json(kFormatName).dump() + ",\n";
    text += "  \"version\": " + std::to_string(kFormatVersion) + ",\n";
    text += "  \"staves\": " + listText(staves(document), 2) + ",\n";
    text += "  \"measureCount\": " + std::to_string(document.measureCount()) + ",\n";
    text += "  \"records\": " + listText(recordLines(document), 2) + ",\n";
    text += "  \"frames\": " + listText(frameTexts(document), 2) + "\n";
    return text + "}\n";
  }

 private:
  [[noreturn]] void fail(const std::string& place, std::string reason) const {
    // Writer errors name places in the file being written and begin with "cannot be saved".
    throw DocumentFileError(source_, place, "cannot be saved: " + std::move(reason));
  }

  std::vector<std::string> staves(const Document& document) const {
    std::vector<std::string> lines;
    for (const Staff& staff : document.staves()) {
      Json item;
      item["id"] = staff.id;
      // Names are held as Windows-1252 and written as UTF-8, the reverse of Reader::text.
      item["name"] = windows1252ToUtf8(staff.name);
      lines.push_back(oneLine(item));
    }
    return lines;
  }

  // Fields past a shorter record's end are left out, and so is the note count, which the reader
  // derives from the notes list.
  static Json fieldsJson(const uint8_t* bytes, size_t size, std::span<const FieldDesc> fields, Json object = Json::object()) {
    for (const FieldDesc& field : fields)
      if (fits(field, size) && field.name != kNoteCountName) object[std::string(field.name)] = records::readField(bytes, field);
    return object;
  }

  std::vector<std::string> recordLines(const Document& document) const {
    std::vector<std::string> lines;
    for (const auto& [key, bytes] : document.records()) {
      // The place is the index this record would get in the written list.
      const std::string place = "/records/" + std::to_string(lines.size());
      const records::RecordKind* kind = records::findRecordKind(key.tag);
      if (!kind) fail(place, "record " + recordName(key) + " is of no record kind the file format knows");
      // Sizes the reader would refuse are refused here too, so the file can load again.
      if (bytes.size() != kind->size && (kind->olderSize == 0 || bytes.size() != kind->olderSize))
        fail(place, "record " + recordName(key) + " has " + std::to_string(bytes.size()) + " bytes; its kind has " +
                        std::to_string(kind->size) +
                        (kind->olderSize ? " or " + std::to_string(kind->olderSize) : std::string()));
      Json item;
      item["tag"] = records::tagToText(key.tag);
      item["key1"] = key.key1;
      item["key2"] = key.key2;
      item["inci"] = key.inci;
      // The size is written only when it differs from the kind's full size, which is the reader's
      // default.
      if (bytes.size() != kind->size) item["size"] = bytes.size();
      item["fields"] = fieldsJson(bytes.data(), bytes.size(), kind->fields);
      Coverage covered(bytes.size(), false);
      coverFields(covered, kind->fields, 0);
      // Runs appear only when some uncovered byte is nonzero.
      if (Json other = otherBytesJson(bytes, covered); !other.empty()) item["otherBytes"] = std::move(other);
      lines.push_back(oneLine(item));
    }
    return lines;
  }

  std::vector<std::string> frameTexts(const Document& document) const {
    namespace ex = records::exentry;
    std::vector<std::string> texts;
    for (const auto& [key, frame] : document.frames()) {
      const std::string place = "/frames/" + std::to_string(texts.size());
      // A remainder after the last whole entry cannot be written, so such a frame fails.
      if (frame.size() % ex::kSize != 0)
        fail(place, "the frame of staff " + std::to_string(key.staff) + ", measure " + std::to_string(key.measure) +
                        ", layer " + std::to_string(key.layer) + " has " + std::to_string(frame.size()) +
                        " bytes, not a whole number of entries");
      std::vector<std::string> entries;
      for (size_t offset = 0; offset < frame.size(); offset += ex::kSize) {
        // Each entry is copied out, so entryJson sees exactly kSize bytes.
        const Bytes entry(frame.begin() + long(offset), frame.begin() + long(offset + ex::kSize));
        entries.push_back(oneLine(entryJson(entry, place + "/entries/" + std::to_string(entries.size()))));
      }
      // Built by hand, so the entries list nests one entry per line at indent 4 inside the frame's
      // line.
      std::string text = "{\"staff\": " + std::to_string(key.staff) + ", \"measure\": " + std::to_string(key.measure) +
                         ", \"layer\": " + std::to_string(key.layer) + ", \"entries\": " + listText(entries, 4) + "}";
      texts.push_back(std::move(text));
    }
    return texts;
  }

  Json entryJson(const Bytes& entry, const std::string& place) const {
    namespace ex = records::exentry;
    const size_t noteCount = ex::noteCount.get(entry.data());
    // The reader accepts at most kMaxNotes notes, so a larger stored count could not be read back.
    if (noteCount > size_t(ex::kMaxNotes))
      fail(place, "entry " + std::to_string(ex::number.get(entry.data())) + " claims " + std::to_string(noteCount) +
                      " notes; at most " + std::to_string(ex::kMaxNotes) + " fit");
    Json item = fieldsJson(entry.data(), entry.size(), ex::kFields);
    Json notes = Json::array();
    for (size_t n = 0; n < noteCount; ++n)
      notes.push_back(fieldsJson(entry.data() + ex::noteOffset(int(n)), records::exnote::kSize, records::exnote::kFields));
    item["notes"] = std::move(notes);
    // Uses the same coverage as the reader, so any nonzero byte outside the fields and the counted
    // notes survives the round trip as a run.
    if (Json other = otherBytesJson(entry, Reader::entryCoverage(noteCount)); !other.empty())
      item["otherBytes"] = std::move(other);
    return item;
  }

  std::string source_;
};

// "line 3, column 7" and the reason from the JSON parser's message.
std::pair<std::string, std::string> syntaxErrorPlace(const nlohmann::json::parse_error& error) {
  const std::string message = error.what();
  const std::string_view marker = "parse error at ";
  const size_t start = message.find(marker);
  if (start != std::string::npos) {
    const size_t colon = message.find(": ", start);
    if (colon != std::string::npos)
      return {message.substr(start + marker.size(), colon - start - marker.size()), message.substr(colon + 2)};
  }
  return {"byte " + std::to_string(error.byte), message};
}

[[noreturn]] void failSave(const std::filesystem::path& file, const std::string& reason, int error) {
  throw DocumentFileError(file.string(), "", "not saved: " + reason + ": " + std::strerror(error));
}

// Loops over partial writes; an interrupted call is retried, and a write of zero bytes counts as a
// failure so the loop cannot spin.
bool writeAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

}  // namespace

Document documentFromJson(std::string_view text, const std::string& source) {
  Json root;
  try {
    // Only syntax errors are caught here; the Reader's checks throw DocumentFileError themselves.
    root = Json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::parse_error& error) {
    auto [place, reason] = syntaxErrorPlace(error);
    throw DocumentFileError(source, place, reason);
  }
  return Reader(source).read(root);
}

Document loadDocument(const std::filesystem::path& file) {
  std::error_code ignored;
  // A folder is named as such; if the check itself fails, opening the file below reports the
  // reason.
  if (std::filesystem::is_directory(file, ignored))
    throw DocumentFileError(file.string(), "", "cannot read: it is a folder, not a document file");
  std::ifstream in(file, std::ios::binary);
  if (!in) throw DocumentFileError(file.string(), "", std::string("cannot read: ") + std::strerror(errno));
  std::ostringstream content;
  content << in.rdbuf();
  if (in.bad()) throw DocumentFileError(file.string(), "", "cannot read: the file could not be read to its end");
  return documentFromJson(content.str(), file.string());
}

std::string documentToJson(const Document& document, const std::string& source) {
  const std::string text = Writer(source).write(document);
  // The file must load again: the reader's rules (unique staff ids and entry
  // numbers, frames of existing staves and measures, a measure record per
  // measure) hold for what is saved as much as for what is loaded.
  Document readBack;
  try {
    readBack = documentFromJson(text, source);
  } catch (const DocumentFileError& error) {
    // The read-back error keeps its place in the written text and is reworded as a save failure.
    throw DocumentFileError(source, error.place(), "cannot be saved: " + error.reason());
  }
  if (!(readBack == document))
    throw DocumentFileError(source, "", "cannot be saved: the written form does not read back as the same document");
  return text;
}

void saveDocument(const Document& document, const std::filesystem::path& file) {
  // A path ending in a separator has no file name and is refused before anything is written.
  if (!file.has_filename()) throw DocumentFileError(file.string(), "", "not saved: the name is a folder, not a file");
  // Serialised and checked before the file system is touched, so a document that cannot be saved
  // leaves the old file as it was.
  const std::string text = documentToJson(document, file.string());

  // The temporary file lives in the same folder, so the final rename stays on one file system and
  // replaces the target in one step.
  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  std::filesystem::path temporary;
  int fd = -1;
  // Names carry the process id and an attempt number, and O_EXCL refuses a name already in use;
  // after attempts 0 to 100, which is 101 names, the save gives up.
  for (int attempt = 0; fd < 0; ++attempt) {
    temporary = folder / ("." + file.filename().string() + ".saving-" + std::to_string(::getpid()) + "-" +
                          std::to_string(attempt));
    // For a new document, mode 0666 is further reduced by the process umask.
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && (errno != EEXIST || attempt >= 100))
      failSave(file, "cannot create a temporary file in " + folder.string(), errno);
  }
  // A replaced document keeps its permissions.
  struct stat existing {};
  // Only a regular file's permission bits are copied; if there is no file yet, the umask mode
  // stays.
  if (::stat(file.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) ::fchmod(fd, existing.st_mode & 07777);

  // The data reaches the disk before the rename, so a crash cannot leave the target named but
  // half-written.
  const bool written = writeAll(fd, text) && ::fsync(fd) == 0;
  // errno is saved at once, before close can change it.
  const int writeError = errno;
  if (::close(fd) != 0 || !written) {
    // The write's error is reported if writing failed, and close's otherwise; the temporary file
    // is removed either way.
    const int error = written ? errno : writeError;
    ::unlink(temporary.c_str());
    failSave(file, "cannot write " + temporary.string(), error);
  }
  // rename replaces an existing target in one step, so readers see either the old document or the
  // new one.
  if (::rename(temporary.c_str(), file.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    failSave(file, "cannot replace the file", error);
  }
  // Make the rename itself durable.
  const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The document has already been replaced here, so a folder that cannot be opened or synced is
  // not reported.
  if (folderFd >= 0) {
    ::fsync(folderFd);
    ::close(folderFd);
  }
}

}  // namespace simhost
