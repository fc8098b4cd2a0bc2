#pragma once
// What the reader and the writer of document files share: the format's name and
// limits, which bytes of a record its named fields cover (the others are
// written as runs of hex bytes so that nothing is lost), and how a text is
// quoted.
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/records/layouts.h"
#include "host/records/record_kinds.h"
#include "simhost/document/document.h"
#include "simhost/files/document_file.h"

namespace simhost::document_json {

inline constexpr std::string_view kFormatName = "noctavo-document";
inline constexpr int kFormatVersion = 1;
// Measure numbers travel in the 16-bit fields of the region record.
inline constexpr int64_t kMaxMeasures = 32767;
// The entry's note count is not written: it is the length of its list of notes.
inline constexpr std::string_view kNoteCountName = "noteCount";

inline bool fits(const records::FieldDesc& field, size_t recordSize) {
  return size_t(field.offset) + records::fieldTypeSize(field.type) <= recordSize;
}

// "'SOMS' 3/0/0"
inline std::string recordName(const RecordKey& key) {
  return "'" + records::tagToText(key.tag) + "' " + std::to_string(key.key1) + "/" + std::to_string(key.key2) + "/" +
         std::to_string(key.inci);
}

// "the frame of staff 1, measure 2, layer 3"
inline std::string frameName(const FrameKey& key) {
  return "the frame of staff " + std::to_string(key.staff) + ", measure " + std::to_string(key.measure) + ", layer " +
         std::to_string(key.layer);
}

// Which bytes of a record its named fields (and, for entries, its notes) cover.
using Coverage = std::vector<bool>;

inline void coverFields(Coverage& covered, std::span<const records::FieldDesc> fields, size_t base) {
  for (const records::FieldDesc& field : fields) {
    const size_t begin = base + field.offset;
    const size_t end = begin + records::fieldTypeSize(field.type);
    for (size_t i = begin; i < end && i < covered.size(); ++i) covered[i] = true;
  }
}

// An entry's header fields and its first `noteCount` note records.
inline Coverage entryCoverage(size_t noteCount) {
  Coverage covered(records::exentry::kSize, false);
  coverFields(covered, records::exentry::kFields, 0);
  for (size_t n = 0; n < noteCount; ++n)
    coverFields(covered, records::exnote::kFields, records::exentry::noteOffset(int(n)));
  return covered;
}

// Appends `text` (valid UTF-8) as a JSON string: quotes, backslashes and control
// characters escaped, everything else as it is.
inline void appendQuoted(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (const char c : text) {
    const auto byte = uint8_t(c);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (byte < 0x20) {
          out += "\\u00";
          out += kHex[byte >> 4];
          out += kHex[byte & 0xF];
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

inline std::string quoted(std::string_view text) {
  std::string out;
  appendQuoted(out, text);
  return out;
}

// Throws DocumentFileError (naming `source`) when the document holds something a
// file cannot represent or that would not load again.
void checkSavable(const Document& document, const std::string& source);
// Writes the canonical text of a checked document: `drain` receives it in pieces
// of about a MiB (the last one may be shorter).
using Drain = std::function<void(std::string_view)>;
void writeCanonical(const Document& document, const Drain& drain, const FileProgress& progress);

}  // namespace simhost::document_json
