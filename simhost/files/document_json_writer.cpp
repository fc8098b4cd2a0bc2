// Writing a document file in its canonical form: staves, records and entries
// one per line in document order, every named field in layout order, bytes
// outside the named fields as hex runs only where they are not zero. The text is
// made straight from the document's bytes into a buffer that is handed on in
// pieces, so neither a tree of JSON values nor the whole text is ever built.
//
// Before anything is written the document is checked against the rules the
// reader applies, so that a saved file always loads again.
#include <algorithm>
#include <array>
#include <limits>
#include <charconv>
#include <map>
#include <utility>

#include "simhost/document/stored_records.h"
#include "simhost/encoding/text_encoding.h"
#include "simhost/files/document_file.h"
#include "simhost/files/document_json_common.h"

namespace simhost {

namespace document_json {

namespace {

using records::FieldDesc;
namespace ex = records::exentry;

// Used only in error messages, as the upper bound of ranges whose lower bound the checks enforce;
// nothing here rejects a value for exceeding it.
constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();

// ------------------------------------------------------------ the checks

class Checker {
 public:
  // The source is kept only to name the file in each DocumentFileError that fail() throws.
  explicit Checker(std::string source) : source_(std::move(source)) {}

  // Checks run in a fixed order and the first failure throws, so only the earliest problem is
  // reported. The measure count is checked before records and frames, which compare their measure
  // numbers against it.
  void check(const Document& document) {
    checkStaves(document);
    const int32_t measures = document.measureCount();
    if (measures < 0 || measures > kMaxMeasures)
      fail("/measureCount", std::to_string(measures) + " is out of range for the measure count (0.." +
                                std::to_string(kMaxMeasures) + ")");
    // The index follows the fonts' iteration order, the same order the writer lists them in, so
    // "/fonts/N" names the Nth font in the saved text.
    size_t index = 0;
    for (const auto& [number, name] : document.fonts()) {
      const std::string place = "/fonts/" + std::to_string(index++);
      if (number < 0)
        fail(place + "/number", std::to_string(number) + " is out of range for a font number (0.." +
                                    std::to_string(kInt32Max) + ")");
      if (name.empty()) fail(place, "font " + std::to_string(number) + " has no name");
    }
    checkRecords(document);
    checkFrames(document);
  }

 private:
  // Because this never returns, callers go on as if the check passed; for example, checkRecords
  // uses kind after the null test without another guard.
  [[noreturn]] void fail(const std::string& place, std::string reason) const {
    throw DocumentFileError(source_, place, "cannot be saved: " + std::move(reason));
  }

  void checkStaves(const Document& document) const {
    // Maps each staff id to the index where it first appeared. On a duplicate, emplace returns
    // that earlier entry, so ids 3, 5, 3 fail at /staves/2/id with "first at /staves/0".
    std::map<int32_t, size_t> seen;
    for (size_t i = 0; i < document.staves().size(); ++i) {
      const int32_t id = document.staves()[i].id;
      const std::string place = "/staves/" + std::to_string(i) + "/id";
      if (id < 1) fail(place, std::to_string(id) + " is out of range for a staff id (1.." + std::to_string(kInt32Max) + ")");
      if (auto [it, fresh] = seen.emplace(id, i); !fresh)
        fail(place, "staff id " + std::to_string(id) + " is used twice (first at /staves/" + std::to_string(it->second) +
                        ")");
    }
  }

  void checkRecords(const Document& document) const {
    size_t index = 0;
    for (const auto& [key, bytes] : document.records()) {
      const std::string place = "/records/" + std::to_string(index++);
      // A null kind throws in the next line, so the size message below can read kind->size safely.
      const records::RecordKind* kind = storedKind(key.tag);
      if (!kind) fail(place, "record " + recordName(key) + " is of no record kind the file format knows");
      if (!isStoredSize(key.tag, bytes.size())) {
        // Variable-length kinds are reported as a range from the minimum stored size up to
        // kind->size. Fixed kinds give their size, plus the older size when it is non-zero, for
        // example "40 or 32".
        const std::string sizes = kind->variableLength
                                      ? std::to_string(minimumStoredSize(key.tag)) + " to " + std::to_string(kind->size)
                                      : std::to_string(kind->size) +
                                            (kind->olderSize ? " or " + std::to_string(kind->olderSize) : std::string());
        fail(place, "record " + recordName(key) + " has " + std::to_string(bytes.size()) + " bytes; its kind has " +
                        sizes);
      }
      // A measure record must be keyed by an existing measure number, with key2 and inci both
      // zero.
      if (key.tag == records::measure::kTag) {
        if (key.key1 < 1 || key.key1 > document.measureCount())
          fail(place + "/key1", "measure " + std::to_string(key.key1) + " does not exist (the document has " +
                                    std::to_string(document.measureCount()) + " measures)");
        if (key.key2 != 0) fail(place + "/key2", "a measure record has key2 0");
        if (key.inci != 0) fail(place + "/inci", "a measure record has inci 0");
      }
    }
    // Every measure from 1 to the count needs its own record, so a count of 3 with records for
    // only measures 1 and 3 fails on measure 2.
    for (int32_t measure = 1; measure <= document.measureCount(); ++measure)
      if (!document.record({records::measure::kTag, measure, 0, 0}))
        fail("/records", "measure " + std::to_string(measure) + " has no 'SOMS' record");
  }

  void checkFrames(const Document& document) const {
    // Sorting these puts equal entry numbers next to each other, ordered by the global ordinal.
    // That ordinal counts entries across all non-empty frames in document order.
    std::vector<uint64_t> numbers;  // number << 32 | ordinal
    // Starts are pushed in ascending ordinal order, which placeOf's binary search below relies on.
    std::vector<std::pair<uint32_t, size_t>> frameStarts;  // first ordinal, frame index
    uint32_t ordinal = 0;
    size_t index = 0;
    for (const auto& [key, frame] : document.frames()) {
      // Empty frames are skipped without taking an index, as the writer leaves them out;
      // "/frames/N" then matches the Nth frame in the saved file.
      if (frame.empty()) continue;  // written as no frame
      const std::string place = "/frames/" + std::to_string(index);
      frameStarts.emplace_back(ordinal, index++);
      if (frame.size() % ex::kSize != 0)
        fail(place, frameName(key) + " has " + std::to_string(frame.size()) + " bytes, not a whole number of entries");
      if (document.slotOfStaff(key.staff) == 0)
        fail(place + "/staff", "staff " + std::to_string(key.staff) + " is not among the staves");
      if (key.measure < 1)
        fail(place + "/measure", std::to_string(key.measure) + " is out of range for a measure number (1.." +
                                     std::to_string(kMaxMeasures) + ")");
      if (key.measure > document.measureCount())
        fail(place + "/measure", "measure " + std::to_string(key.measure) + " does not exist (the document has " +
                                     std::to_string(document.measureCount()) + " measures)");
      if (key.layer < 1 || key.layer > kLayers)
        fail(place + "/layer", std::to_string(key.layer) + " is out of range for a layer (1.." + std::to_string(kLayers) + ")");
      // `e` is the entry's index within this frame and `offset` its byte position; the size check
      // above guarantees every entry is whole.
      for (size_t offset = 0, e = 0; offset < frame.size(); offset += ex::kSize, ++e) {
        const uint8_t* entry = frame.data() + offset;
        const int32_t number = ex::number.get(entry);
        const size_t noteCount = ex::noteCount.get(entry);
        auto at = [&] { return place + "/entries/" + std::to_string(e); };
        // The writer indexes entryCoverages_ by this count, so a larger value has to be stopped
        // here.
        if (noteCount > size_t(ex::kMaxNotes))
          fail(at(), "entry " + std::to_string(number) + " claims " + std::to_string(noteCount) + " notes; at most " +
                         std::to_string(ex::kMaxNotes) + " fit");
        // With numbers at least 1, the uint32_t cast below keeps the value unchanged.
        if (number < 1) fail(at() + "/number", "entry numbers start at 1");
        numbers.push_back(uint64_t(uint32_t(number)) << 32 | ordinal++);
      }
    }
    // The first number that comes again, and where it came first.
    std::sort(numbers.begin(), numbers.end());
    // again starts at all ones, so its low 32 bits are larger than any real ordinal and the first
    // duplicate found replaces it.
    uint64_t again = UINT64_MAX, first = 0;
    // Only the second occurrence of each repeated number is considered, and the one with the
    // smallest ordinal wins. For numbers 7, 4, 7, 4 at ordinals 0 to 3, the sorted list is (4,1)
    // (4,3) (7,0) (7,2). The winner is (7,2), first seen at (7,0), the earliest repeat in document
    // order.
    for (size_t i = 1; i < numbers.size(); ++i)
      if (numbers[i] >> 32 == numbers[i - 1] >> 32 && (i < 2 || numbers[i - 2] >> 32 != numbers[i] >> 32) &&
          uint32_t(numbers[i]) < uint32_t(again)) {
        again = numbers[i];
        first = numbers[i - 1];
      }
    if (again != UINT64_MAX) {
      // upper_bound finds the first frame starting after ordinal n, and stepping back one gives
      // the frame holding n. With starts (0, frame 0) and (3, frame 1), n = 4 maps to
      // /frames/1/entries/1.
      auto placeOf = [&](uint32_t n) {
        const auto it = std::upper_bound(frameStarts.begin(), frameStarts.end(), n,
                                         [](uint32_t v, const auto& start) { return v < start.first; }) -
                        1;
        return "/frames/" + std::to_string(it->second) + "/entries/" + std::to_string(n - it->first);
      };
      fail(placeOf(uint32_t(again)) + "/number", "entry number " + std::to_string(again >> 32) +
                                                     " is used twice (first at " + placeOf(uint32_t(first)) + ")");
    }
  }

  std::string source_;
};

// ------------------------------------------------------------ the text

class Writer {
 public:
  Writer(const Drain& drain, const FileProgress& progress) : drain_(drain), progress_(progress) {
    // Output is drained only after an item pushes it past kPiece, so the buffer holds one piece
    // plus the overshoot of a single item; the extra 64 KiB is room for that overshoot.
    out_.reserve(kPiece + (size_t{64} << 10));
    // Which entry bytes the named fields cover depends only on the note count. Each count from 0
    // to kMaxNotes gets one coverage, built here and shared by every entry.
    for (size_t n = 0; n <= size_t(ex::kMaxNotes); ++n) entryCoverages_[n] = entryCoverage(n);
  }

  // Top-level keys are written in a fixed order, and "fonts" is left out when there are none. The
  // remaining text is drained at the end, and a last progress call reports completion.
  void write(const Document& document) {
    out_ += "{\n  \"format\": ";
    appendQuoted(out_, kFormatName);
    out_ += ",\n  \"version\": ";
    number(kFormatVersion);
    out_ += ",\n  \"staves\": ";
    list(document.staves(), 2, [&](const Staff& staff) {
      out_ += "{\"id\": ";
      number(staff.id);
      out_ += ", \"name\": ";
      appendQuoted(out_, windows1252ToUtf8(staff.name));
      out_ += '}';
    });
    out_ += ",\n  \"measureCount\": ";
    number(document.measureCount());
    out_ += ",\n";
    if (!document.fonts().empty()) {
      out_ += "  \"fonts\": ";
      list(document.fonts(), 2, [&](const auto& font) {
        out_ += "{\"number\": ";
        number(font.first);
        out_ += ", \"name\": ";
        appendQuoted(out_, windows1252ToUtf8(font.second));
        out_ += '}';
      });
      out_ += ",\n";
    }
    out_ += "  \"records\": ";
    list(document.records(), 2, [&](const auto& record) { this->record(record.first, record.second); });
    out_ += ",\n  \"frames\": ";
    totalFrames_ = document.frames().size();
    // Only non-empty frames are listed, keeping frame indices in step with the checker's error
    // paths.
    std::vector<std::pair<const FrameKey*, const Bytes*>> frames;
    frames.reserve(document.frames().size());
    for (const auto& [key, bytes] : document.frames())
      if (!bytes.empty()) frames.emplace_back(&key, &bytes);
    list(frames, 2, [&](const auto& frame) { this->frame(*frame.first, *frame.second); });
    out_ += "\n}\n";
    drain_(out_);
    out_.clear();
    if (progress_) progress_(totalFrames_, totalFrames_);
  }

 private:
  static constexpr size_t kPiece = size_t{1} << 20;

  void number(int64_t value) {
    // 24 characters fit any int64_t, whose longest form is 20 characters including the sign.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out_.append(digits, end);
  }

  // A list with one item per line; the closing bracket is indented by `indent` spaces.
  template <typename Items, typename Item>
  void list(const Items& items, size_t indent, Item&& item) {
    // An empty list is written as "[]" on the same line; otherwise each item gets its own line,
    // indented two spaces more than the closing bracket.
    if (items.empty()) {
      out_ += "[]";
      return;
    }
    out_ += "[\n";
    bool first = true;
    for (const auto& each : items) {
      if (!first) out_ += ",\n";
      first = false;
      out_.append(indent + 2, ' ');
      item(each);
      // Draining only between items means each piece ends after a whole item, and memory stays
      // near kPiece however large the document is.
      if (out_.size() >= kPiece) {
        drain_(out_);
        out_.clear();
      }
    }
    out_ += '\n';
    out_.append(indent, ' ');
    out_ += ']';
  }

  void fields(const uint8_t* bytes, size_t size, std::span<const FieldDesc> fields) {
    out_ += '{';
    bool first = true;
    for (const FieldDesc& field : fields) {
      // Fields that do not fit within `size` are skipped, as in short or older-size records. The
      // note count is also left out, since the length of the "notes" array carries it.
      if (!fits(field, size) || field.name == kNoteCountName) continue;
      out_ += first ? "\"" : ", \"";
      first = false;
      out_ += field.name;
      out_ += "\": ";
      number(records::readField(bytes, field));
    }
    out_ += '}';
  }

  // `, "otherBytes": {...}` for the non-zero stretches of the uncovered bytes,
  // keyed by their offset; nothing when there are none. Each gap between covered
  // bytes is written trimmed of its leading and trailing zeros.
  void otherBytes(const uint8_t* bytes, size_t size, const Coverage& covered) {
    // Example: uncovered offsets 4 to 9 holding 00 00 1a 00 2b 00 are trimmed to offsets 6 to 8
    // and written as "6": "1a002b". Zeros between non-zero bytes are kept.
    static constexpr char kDigits[] = "0123456789abcdef";
    bool any = false;
    size_t i = 0;
    while (i < size) {
      if (covered[i]) {
        ++i;
        continue;
      }
      size_t end = i;
      while (end < size && !covered[end]) ++end;
      size_t first = i, last = end;
      while (first < last && bytes[first] == 0) ++first;
      while (last > first && bytes[last - 1] == 0) --last;
      if (first < last) {
        out_ += any ? ", \"" : ", \"otherBytes\": {\"";
        any = true;
        number(int64_t(first));
        out_ += "\": \"";
        for (size_t k = first; k < last; ++k) {
          out_ += kDigits[bytes[k] >> 4];
          out_ += kDigits[bytes[k] & 0xF];
        }
        out_ += '"';
      }
      i = end;
    }
    if (any) out_ += '}';
  }

  void record(const RecordKey& key, const Bytes& bytes) {
    // The kind is used without a null check. documentToJson runs checkSavable first, and that
    // rejects records of unknown kind.
    const records::RecordKind* kind = storedKind(key.tag);
    out_ += "{\"tag\": ";
    // Other records ("ot..") without a row of their own share a kind of tag 0: their own tag is written.
    appendQuoted(out_, records::tagToText(kind->tag != 0 ? kind->tag : key.tag));
    // Expression definitions also store a form name derived from the record's own tag.
    if (kind->tag == records::expression_definition::kTag) {
      out_ += ", \"form\": ";
      appendQuoted(out_, definitionFormName(key.tag));
    }
    out_ += ", \"key1\": ";
    number(key.key1);
    out_ += ", \"key2\": ";
    number(key.key2);
    out_ += ", \"inci\": ";
    number(key.inci);
    // "size" is written only when it is not implied, that is, when the kind is variable-length or
    // the bytes differ from the kind's full size.
    if (bytes.size() != kind->size || kind->variableLength) {
      out_ += ", \"size\": ";
      number(int64_t(bytes.size()));
    }
    // The named fields depend on both the tag and key2. The same list drives the values written
    // and the coverage used for the leftover bytes.
    const std::span<const FieldDesc> named = storedFields(key.tag, key.key2);
    out_ += ", \"fields\": ";
    fields(bytes.data(), bytes.size(), named);
    Coverage covered(bytes.size(), false);
    coverFields(covered, named, 0);
    otherBytes(bytes.data(), bytes.size(), covered);
    out_ += '}';
  }

  void frame(const FrameKey& key, const Bytes& frame) {
    out_ += "{\"staff\": ";
    number(key.staff);
    out_ += ", \"measure\": ";
    number(key.measure);
    out_ += ", \"layer\": ";
    number(key.layer);
    out_ += ", \"entries\": ";
    out_ += "[\n";
    for (size_t offset = 0; offset < frame.size(); offset += ex::kSize) {
      if (offset) out_ += ",\n";
      out_.append(6, ' ');
      entry(frame.data() + offset);
    }
    out_ += "\n    ]}";
    // Progress is reported once every 4096 written frames, not per frame, to keep callbacks cheap.
    if (progress_ && ++framesDone_ % 4096 == 0) progress_(framesDone_, totalFrames_);
  }

  void entry(const uint8_t* entry) {
    // The note count is read from the entry itself and bounded by the checker, so it is a valid
    // index into entryCoverages_.
    const size_t noteCount = ex::noteCount.get(entry);
    fields(entry, ex::kSize, ex::kFields);
    out_.pop_back();  // the notes and other bytes follow inside the braces
    out_ += ", \"notes\": [";
    for (size_t n = 0; n < noteCount; ++n) {
      if (n) out_ += ", ";
      // Note n starts at ex::noteOffset(n), and each note is written as its own field object.
      fields(entry + ex::noteOffset(int(n)), records::exnote::kSize, records::exnote::kFields);
    }
    out_ += ']';
    otherBytes(entry, ex::kSize, entryCoverages_[noteCount]);
    out_ += '}';
  }

  // Both callbacks are held by reference, so they must outlive the Writer. writeCanonical
  // guarantees this by using the Writer only as a temporary.
  const Drain& drain_;
  const FileProgress& progress_;
  std::string out_;
  std::array<Coverage, ex::kMaxNotes + 1> entryCoverages_;
  uint64_t framesDone_ = 0;
  uint64_t totalFrames_ = 0;
};

}  // namespace

// Throws DocumentFileError on the first rule the document breaks and returns normally otherwise.
void checkSavable(const Document& document, const std::string& source) { Checker(source).check(document); }

// Runs no checks itself; callers are expected to call checkSavable first, as documentToJson does.
void writeCanonical(const Document& document, const Drain& drain, const FileProgress& progress) {
  Writer(drain, progress).write(document);
}

}  // namespace document_json

std::string documentToJson(const Document& document, const std::string& source) {
  document_json::checkSavable(document, source);
  std::string text;
  // Each piece is appended to one string, so here the whole text is built after all. The empty
  // progress callback means no progress is reported.
  document_json::writeCanonical(document, [&](std::string_view piece) { text += piece; }, {});
  return text;
}

}  // namespace simhost
