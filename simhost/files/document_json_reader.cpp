// Reading a document file: every value is checked against its field's type and
// the document's rules, and the first problem ends the reading with the place
// (a JSON pointer) and the reason. The document is built apart and handed over
// only when it is complete.
#include <limits>
#include <map>
#include <utility>

#include "simhost/files/document_file.h"
#include "simhost/files/document_json_common.h"
#include "simhost/document/stored_records.h"
#include "simhost/encoding/text_encoding.h"

namespace simhost {

namespace {

using namespace document_json;
using records::FieldDesc;
using records::FieldType;

constexpr int64_t kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();

// A place in the file, as a JSON pointer.
class Place {
 public:
  Place() = default;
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

std::string describeValue(const Json& value) {
  if (value.is_string()) {
    std::string text = value.get<std::string>();
    if (text.size() > 20) {
      size_t cut = 20;
      while (cut > 0 && (uint8_t(text[cut]) & 0xC0) == 0x80) --cut;  // not inside a UTF-8 sequence
      text = text.substr(0, cut) + "...";
    }
    return "the text " + Json(text).dump();
  }
  if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
  if (value.is_null()) return "null";
  if (value.is_object()) return "an object";
  if (value.is_array()) return "a list";
  return "the number " + value.dump();
}

class Reader {
 public:
  explicit Reader(std::string source) : source_(std::move(source)) {}

  Document read(const Json& root) {
    const Place top;
    expectMembers(root, top, {"format", "version", "staves", "measureCount", "fonts", "records", "frames"});
    readFormat(root, top);
    measureCount_ = int32_t(integer(required(root, top, "measureCount"), top / "measureCount", 0, kMaxMeasures,
                                    "the measure count"));
    document_.setMeasureCount(measureCount_);
    if (root.contains("fonts")) readFonts(root["fonts"], top / "fonts");
    readRecords(required(root, top, "records"), top / "records");
    // After the records: the staves' order and names are written into the global
    // staff list and the name texts the records hold, so the list says the same.
    readStaves(required(root, top, "staves"), top / "staves");
    readFrames(required(root, top, "frames"), top / "frames");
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
      if (!known) fail(place / name, "unknown member '" + name + "'");
    }
  }

  const Json& required(const Json& object, const Place& place, const char* name) const {
    auto it = object.find(name);
    if (it == object.end()) fail(place, std::string("the member '") + name + "' is missing");
    return *it;
  }

  const Json& list(const Json& value, const Place& place) const {
    if (!value.is_array()) fail(place, "expected a list, found " + describeValue(value));
    return value;
  }

  int64_t integer(const Json& value, const Place& place, int64_t min, int64_t max, std::string_view what) const {
    if (!value.is_number_integer()) fail(place, "expected an integer, found " + describeValue(value));
    const bool huge = value.is_number_unsigned() && value.get<uint64_t>() > uint64_t(std::numeric_limits<int64_t>::max());
    const int64_t number = huge ? 0 : value.get<int64_t>();
    if (huge || number < min || number > max)
      fail(place, value.dump() + " is out of range for " + std::string(what) + " (" + std::to_string(min) + ".." +
                      std::to_string(max) + ")");
    return number;
  }

  std::string text(const Json& value, const Place& place) const {
    if (!value.is_string()) fail(place, "expected a text, found " + describeValue(value));
    Utf8Conversion converted = utf8ToWindows1252(value.get_ref<const std::string&>());
    if (!converted.text)
      fail(place, "the text cannot be held: " + converted.problem.reason + " at byte " +
                      std::to_string(converted.problem.offset));
    return *converted.text;
  }

  void readFormat(const Json& root, const Place& top) const {
    const Json& format = required(root, top, "format");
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
    std::map<int32_t, size_t> seen;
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
      for (std::string_view e : extra) isExtra = isExtra || name == e;
      if (isExtra) continue;
      const FieldDesc* field = nullptr;
      for (const FieldDesc& f : fields)
        if (f.name == name && f.name != kNoteCountName) field = &f;
      if (!field && name == kNoteCountName)
        fail(place / name, "the note count is the length of the list of notes; leave it out");
      if (!field) fail(place / name, "unknown field '" + name + "'");
      if (!fits(*field, size))
        fail(place / name, "the field '" + name + "' lies beyond the record's " + std::to_string(size) + " bytes");
      const IntegerRange range = rangeOf(field->type);
      const int64_t number =
          integer(value, place / name, range.min, range.max, std::string(range.typeName) + " field '" + name + "'");
      records::writeField(bytes, *field, number);
    }
  }

  void readOtherBytes(const Json& value, const Place& place, Bytes& bytes, Coverage covered) const {
    if (!value.is_object()) fail(place, "expected an object of byte runs, found " + describeValue(value));
    for (const auto& [key, hexValue] : value.items()) {
      const Place at = place / key;
      size_t offset = 0;
      bool isNumber = !key.empty() && key.size() <= 6;
      for (char c : key) isNumber = isNumber && c >= '0' && c <= '9';
      if (!isNumber) fail(at, "'" + key + "' is not a byte offset");
      offset = std::stoul(key);
      if (!hexValue.is_string()) fail(at, "expected a text of hex digits, found " + describeValue(hexValue));
      const std::string& hex = hexValue.get_ref<const std::string&>();
      if (hex.empty() || hex.size() % 2 != 0) fail(at, "expected an even, non-zero number of hex digits");
      for (size_t k = 0; k < hex.size() / 2; ++k) {
        const size_t index = offset + k;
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
          byte = byte * 16 + unsigned(digit);
        }
        covered[index] = true;
        bytes[index] = uint8_t(byte);
      }
    }
  }

  // ------------------------------------------------------------ fonts

  void readFonts(const Json& value, const Place& place) {
    for (size_t i = 0; i < list(value, place).size(); ++i) {
      const Json& item = value[i];
      const Place at = place / i;
      expectMembers(item, at, {"number", "name"});
      const int32_t number =
          int32_t(integer(required(item, at, "number"), at / "number", 0, kInt32Max, "a font number"));
      std::string name = text(required(item, at, "name"), at / "name");
      if (name.empty()) fail(at / "name", "a font has a name");
      if (document_.fonts().contains(number)) fail(at / "number", "font " + std::to_string(number) + " is given twice");
      document_.setFont(number, std::move(name));
    }
  }

  // ------------------------------------------------------------ records

  void readRecords(const Json& value, const Place& place) {
    std::map<RecordKey, size_t> seen;
    for (size_t i = 0; i < list(value, place).size(); ++i) {
      const Json& item = value[i];
      const Place at = place / i;
      expectMembers(item, at, {"tag", "form", "key1", "key2", "inci", "size", "fields", "otherBytes"});
      const Json& tagValue = required(item, at, "tag");
      if (!tagValue.is_string()) fail(at / "tag", "expected a tag text, found " + describeValue(tagValue));
      const auto tag = records::tagFromText(tagValue.get<std::string>());
      if (!tag) fail(at / "tag", "'" + tagValue.get<std::string>() + "' is not a record tag");
      const records::RecordKind* kind = records::findRecordKind(*tag);
      if (!kind) fail(at / "tag", "unknown record tag '" + tagValue.get<std::string>() + "'");

      // 'SODT' names its form; the newer one is stored under a tag of its own.
      RecordKey key;
      key.tag = *tag;
      if (*tag == records::expression_definition::kTag) {
        const Json& form = required(item, at, "form");
        const auto formTag = form.is_string() ? definitionTagOfForm(form.get<std::string>()) : std::nullopt;
        if (!formTag) fail(at / "form", "expected \"older\" or \"newer\", found " + describeValue(form));
        key.tag = *formTag;
      } else if (item.contains("form")) {
        fail(at / "form", "only a 'SODT' record has a form");
      }
      key.key1 = int32_t(integer(required(item, at, "key1"), at / "key1", kInt32Min, kInt32Max, "a record key"));
      if (item.contains("key2")) key.key2 = int32_t(integer(item["key2"], at / "key2", kInt32Min, kInt32Max, "a record key"));
      if (item.contains("inci")) key.inci = int32_t(integer(item["inci"], at / "inci", kInt32Min, kInt32Max, "a record key"));
      checkKeys(key, at);
      if (auto [it, fresh] = seen.emplace(key, i); !fresh)
        fail(at, "record " + recordName(key) + " is given twice (first at " + (place / it->second).text() + ")");

      size_t size = kind->size;
      if (kind->variableLength) {
        // A record of variable length always says how long it is.
        const size_t minimum = minimumStoredSize(key.tag);
        size = size_t(integer(required(item, at, "size"), at / "size", int64_t(minimum), kind->size,
                              "a '" + records::tagToText(*tag) + "' record size"));
      } else if (item.contains("size")) {
        size = size_t(integer(item["size"], at / "size", 1, kind->size, "a record size"));
        if (size != kind->size && size != kind->olderSize)
          fail(at / "size", "a '" + records::tagToText(*tag) + "' record has " + std::to_string(kind->size) +
                                (kind->olderSize ? " or " + std::to_string(kind->olderSize) : std::string()) + " bytes");
      }
      // A header record (a beat chart's key2 = 0) and each definition form name fields of their own.
      const std::span<const FieldDesc> fields = storedFields(key.tag, key.key2);
      Bytes bytes(size, 0);
      if (item.contains("fields")) readFields(item["fields"], at / "fields", bytes.data(), size, fields, {});
      if (item.contains("otherBytes")) {
        Coverage covered(size, false);
        coverFields(covered, fields, 0);
        readOtherBytes(item["otherBytes"], at / "otherBytes", bytes, std::move(covered));
      }
      document_.setRecord(key, std::move(bytes));
    }
    for (int32_t measure = 1; measure <= measureCount_; ++measure)
      if (!document_.record({records::measure::kTag, measure, 0, 0}))
        fail(place, "measure " + std::to_string(measure) + " has no 'SOMS' record");
  }

  // Keys with a meaning of their own: a measure record belongs to a measure.
  void checkKeys(const RecordKey& key, const Place& at) const {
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
      if (document_.slotOfStaff(key.staff) == 0)
        fail(at / "staff", "staff " + std::to_string(key.staff) + " is not among the staves");
      key.measure = int32_t(integer(required(item, at, "measure"), at / "measure", 1, kMaxMeasures, "a measure number"));
      if (key.measure > measureCount_)
        fail(at / "measure", "measure " + std::to_string(key.measure) + " does not exist (the document has " +
                                 std::to_string(measureCount_) + " measures)");
      key.layer = int32_t(integer(required(item, at, "layer"), at / "layer", 1, kLayers, "a layer"));
      if (auto [it, fresh] = seen.emplace(key, i); !fresh)
        fail(at, "the frame of staff " + std::to_string(key.staff) + ", measure " + std::to_string(key.measure) +
                     ", layer " + std::to_string(key.layer) + " is given twice (first at " + (place / it->second).text() + ")");

      const Json& entries = list(required(item, at, "entries"), at / "entries");
      Bytes frame;
      frame.reserve(entries.size() * records::exentry::kSize);
      for (size_t e = 0; e < entries.size(); ++e) {
        const Bytes entry = readEntry(entries[e], at / "entries" / e);
        frame.insert(frame.end(), entry.begin(), entry.end());
      }
      document_.setFrame(key, std::move(frame));
    }
  }

  Bytes readEntry(const Json& item, const Place& at) {
    namespace ex = records::exentry;
    Bytes bytes(ex::kSize, 0);
    readFields(item, at, bytes.data(), bytes.size(), ex::kFields, {"notes", "otherBytes"});
    if (!item.contains("number")) fail(at, "the member 'number' is missing");
    const int32_t number = ex::number.get(bytes.data());
    if (number < 1) fail(at / "number", "entry numbers start at 1");
    if (auto [it, fresh] = entryNumbers_.emplace(number, at.text()); !fresh)
      fail(at / "number", "entry number " + std::to_string(number) + " is used twice (first at " + it->second + ")");
    document_.noteEntryNumber(number);

    size_t noteCount = 0;
    if (item.contains("notes")) {
      const Json& notes = list(item["notes"], at / "notes");
      if (notes.size() > size_t(ex::kMaxNotes))
        fail(at / "notes", "an entry holds at most " + std::to_string(ex::kMaxNotes) + " notes, found " +
                               std::to_string(notes.size()));
      noteCount = notes.size();
      for (size_t n = 0; n < noteCount; ++n) {
        readFields(notes[n], at / "notes" / n, bytes.data() + ex::noteOffset(int(n)), records::exnote::kSize,
                   records::exnote::kFields, {});
      }
    }
    ex::noteCount.set(bytes.data(), uint8_t(noteCount));
    if (item.contains("otherBytes")) readOtherBytes(item["otherBytes"], at / "otherBytes", bytes, entryCoverage(noteCount));
    return bytes;
  }

 private:
  std::string source_;
  Document document_;
  int32_t measureCount_ = 0;
  std::map<int32_t, std::string> entryNumbers_;  // number -> where it was first seen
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

}  // namespace

Document documentFromJson(std::string_view text, const std::string& source) {
  Json root;
  try {
    root = Json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::parse_error& error) {
    auto [place, reason] = syntaxErrorPlace(error);
    throw DocumentFileError(source, place, reason);
  }
  return Reader(source).read(root);
}

}  // namespace simhost
