// Writing a document file in its canonical form: staves, records and entries
// one per line in document order, every named field in layout order, bytes
// outside the named fields as hex runs only where they are not zero.
#include <utility>

#include "simhost/files/document_file.h"
#include "simhost/files/document_json_common.h"
#include "simhost/document/stored_records.h"
#include "simhost/encoding/text_encoding.h"

namespace simhost {

namespace {

using namespace document_json;
using records::FieldDesc;

std::string hexOf(const uint8_t* bytes, size_t count) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (size_t i = 0; i < count; ++i) {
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
    if (covered[i]) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < bytes.size() && !covered[end]) ++end;
    size_t first = i, last = end;
    while (first < last && bytes[first] == 0) ++first;
    while (last > first && bytes[last - 1] == 0) --last;
    if (first < last) runs[std::to_string(first)] = hexOf(bytes.data() + first, last - first);
    i = end;
  }
  return runs;
}

// One JSON value on one line, with a space after each separator.
std::string oneLine(const Json& value) {
  std::string text;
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

// A list with one item per line; the closing bracket is indented by `indent` spaces.
std::string listText(const std::vector<std::string>& items, size_t indent) {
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
    std::string text = "{\n";
    text += "  \"format\": " + Json(kFormatName).dump() + ",\n";
    text += "  \"version\": " + std::to_string(kFormatVersion) + ",\n";
    text += "  \"staves\": " + listText(staves(document), 2) + ",\n";
    text += "  \"measureCount\": " + std::to_string(document.measureCount()) + ",\n";
    if (!document.fonts().empty()) text += "  \"fonts\": " + listText(fontLines(document), 2) + ",\n";
    text += "  \"records\": " + listText(recordLines(document), 2) + ",\n";
    text += "  \"frames\": " + listText(frameTexts(document), 2) + "\n";
    return text + "}\n";
  }

 private:
  [[noreturn]] void fail(const std::string& place, std::string reason) const {
    throw DocumentFileError(source_, place, "cannot be saved: " + std::move(reason));
  }

  std::vector<std::string> staves(const Document& document) const {
    std::vector<std::string> lines;
    for (const Staff& staff : document.staves()) {
      Json item;
      item["id"] = staff.id;
      item["name"] = windows1252ToUtf8(staff.name);
      lines.push_back(oneLine(item));
    }
    return lines;
  }

  static Json fieldsJson(const uint8_t* bytes, size_t size, std::span<const FieldDesc> fields, Json object = Json::object()) {
    for (const FieldDesc& field : fields)
      if (fits(field, size) && field.name != kNoteCountName) object[std::string(field.name)] = records::readField(bytes, field);
    return object;
  }

  std::vector<std::string> fontLines(const Document& document) const {
    std::vector<std::string> lines;
    for (const auto& [number, name] : document.fonts()) {
      if (name.empty()) fail("/fonts/" + std::to_string(lines.size()), "font " + std::to_string(number) + " has no name");
      Json item;
      item["number"] = number;
      item["name"] = windows1252ToUtf8(name);
      lines.push_back(oneLine(item));
    }
    return lines;
  }

  std::vector<std::string> recordLines(const Document& document) const {
    std::vector<std::string> lines;
    for (const auto& [key, bytes] : document.records()) {
      const std::string place = "/records/" + std::to_string(lines.size());
      const records::RecordKind* kind = storedKind(key.tag);
      if (!kind) fail(place, "record " + recordName(key) + " is of no record kind the file format knows");
      if (!isStoredSize(key.tag, bytes.size())) {
        const std::string sizes = kind->variableLength
                                      ? std::to_string(minimumStoredSize(key.tag)) + " to " + std::to_string(kind->size)
                                      : std::to_string(kind->size) +
                                            (kind->olderSize ? " or " + std::to_string(kind->olderSize) : std::string());
        fail(place, "record " + recordName(key) + " has " + std::to_string(bytes.size()) + " bytes; its kind has " +
                        sizes);
      }
      Json item;
      item["tag"] = records::tagToText(kind->tag);
      if (kind->tag == records::expression_definition::kTag) item["form"] = definitionFormName(key.tag);
      item["key1"] = key.key1;
      item["key2"] = key.key2;
      item["inci"] = key.inci;
      const std::span<const FieldDesc> fields = storedFields(key.tag, key.key2);
      if (bytes.size() != kind->size || kind->variableLength) item["size"] = bytes.size();
      item["fields"] = fieldsJson(bytes.data(), bytes.size(), fields);
      Coverage covered(bytes.size(), false);
      coverFields(covered, fields, 0);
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
      if (frame.size() % ex::kSize != 0)
        fail(place, "the frame of staff " + std::to_string(key.staff) + ", measure " + std::to_string(key.measure) +
                        ", layer " + std::to_string(key.layer) + " has " + std::to_string(frame.size()) +
                        " bytes, not a whole number of entries");
      std::vector<std::string> entries;
      for (size_t offset = 0; offset < frame.size(); offset += ex::kSize) {
        const Bytes entry(frame.begin() + long(offset), frame.begin() + long(offset + ex::kSize));
        entries.push_back(oneLine(entryJson(entry, place + "/entries/" + std::to_string(entries.size()))));
      }
      std::string text = "{\"staff\": " + std::to_string(key.staff) + ", \"measure\": " + std::to_string(key.measure) +
                         ", \"layer\": " + std::to_string(key.layer) + ", \"entries\": " + listText(entries, 4) + "}";
      texts.push_back(std::move(text));
    }
    return texts;
  }

  Json entryJson(const Bytes& entry, const std::string& place) const {
    namespace ex = records::exentry;
    const size_t noteCount = ex::noteCount.get(entry.data());
    if (noteCount > size_t(ex::kMaxNotes))
      fail(place, "entry " + std::to_string(ex::number.get(entry.data())) + " claims " + std::to_string(noteCount) +
                      " notes; at most " + std::to_string(ex::kMaxNotes) + " fit");
    Json item = fieldsJson(entry.data(), entry.size(), ex::kFields);
    Json notes = Json::array();
    for (size_t n = 0; n < noteCount; ++n)
      notes.push_back(fieldsJson(entry.data() + ex::noteOffset(int(n)), records::exnote::kSize, records::exnote::kFields));
    item["notes"] = std::move(notes);
    if (Json other = otherBytesJson(entry, entryCoverage(noteCount)); !other.empty())
      item["otherBytes"] = std::move(other);
    return item;
  }

  std::string source_;
};

}  // namespace

std::string documentToJson(const Document& document, const std::string& source) {
  const std::string text = Writer(source).write(document);
  // The file must load again: the reader's rules (unique staff ids and entry
  // numbers, frames of existing staves and measures, a measure record per
  // measure) hold for what is saved as much as for what is loaded.
  Document readBack;
  try {
    readBack = documentFromJson(text, source);
  } catch (const DocumentFileError& error) {
    throw DocumentFileError(source, error.place(), "cannot be saved: " + error.reason());
  }
  if (!(readBack == document))
    throw DocumentFileError(source, "", "cannot be saved: the written form does not read back as the same document");
  return text;
}

}  // namespace simhost
