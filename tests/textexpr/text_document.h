#pragma once
// Builds small documents of text expressions in the fake host, and reads back
// what the score shows: for every use, the text of the definition it names.
#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "host/compat/record_access.h"
#include "host/fx/finale_host.h"
#include "host/records/layouts.h"
#include "tests/textexpr/fake_text_host.h"
#include "textexpr/catalogue/catalogue_session.h"
#include "textexpr/catalogue/expression_records.h"

namespace textexpr_test {

namespace olderDef = records::expression_definition;
namespace newerDef = records::expression_definition2004;

// Font numbers of the fake document.
inline constexpr int kMusicFont = 0;  // "Maestro", the default music font
inline constexpr int kTimes = 1;      // "Times New Roman"
inline constexpr int kArial = 2;

struct Definition {
  std::string text;
  int font = kTimes;
  int size = 12;
  int16_t style = 0;
  uint16_t flags = 0;
  int16_t playback1 = 0;
  int16_t playback2 = 0;
  std::string description = {};
};

class RecordingSession : public textexpr::CatalogueSession {
 public:
  explicit RecordingSession(int32_t year) : year(year) {}
  int32_t versionYear() const override { return year; }
  std::string documentName() const override { return name; }
  void showMessage(const std::string& english, const std::string&) override { shown.push_back(english); }
  bool askYesNo(const std::string& english, const std::string&) override {
    asked.push_back(english);
    return answerYes;
  }

  int32_t year;
  std::string name = "Score.mus";
  bool answerYes = true;
  std::vector<std::string> shown;
  std::vector<std::string> asked;
};

class TextDocument {
 public:
  TextDocument(FakeTextHost& host, int32_t year) : host_(host), year_(year) {
    host_.fonts = {"Maestro", "Times New Roman", "Arial"};
  }

  bool newerHost() const { return year_ >= 2004; }
  bool newerMeasureExpressions() const { return year_ >= 2009; }

  void addDefinition(int32_t number, const Definition& d) {
    Bytes older(olderDef::sizeForText(d.text.size()), 0);
    olderDef::fontWord.set(older.data(), int16_t((d.font & 0xFF) | (d.size << 8)));
    olderDef::styleWord.set(older.data(), d.style);
    olderDef::playback1.set(older.data(), d.playback1);
    olderDef::playback2.set(older.data(), d.playback2);
    olderDef::flags.set(older.data(), d.flags);
    std::memcpy(older.data() + olderDef::kTextOffset, d.text.data(), d.text.size());
    host_.records[{olderDef::kTag, number, 0, 0, false}] = older;
    if (!newerHost()) return;
    const int32_t block = nextBlock_++;
    host_.records[{records::text_block::kTag, block, 0, 0, false}] = Bytes(records::text_block::kSize, 0);
    setBlockText(block, formatted(d));
    Bytes newer(newerDef::kBlockSize, 0);
    newerDef::textBlock.set(newer.data(), int16_t(block));
    newerDef::flags.set(newer.data(), d.flags);
    host_.records[{olderDef::kTag, number, 0, 0, true}] =
        textexpr::ExpressionRecords::newerData(newer.data(), d.description);
  }
  // The formatted text a host of 2004 or later keeps for a definition.
  static std::string formatted(const Definition& d) {
    return "^font(" + std::string(d.font == kArial ? "Arial" : "Times New Roman") + ")^size(" + std::to_string(d.size) +
           ")^nfx(" + std::to_string(d.style) + ")" + d.text;
  }
  void setBlockText(int32_t block, const std::string& text) {
    Bytes bytes(text.begin(), text.end());
    bytes.push_back(0);
    host_.records[{records::block_text::kTag, block, 0, 0, false}] = bytes;
  }

  void addEnclosure(int32_t number, uint8_t marker) {
    Bytes bytes(records::expression_enclosure::kSize, marker);
    host_.records[{records::expression_enclosure::kTag, number, 0, 0, false}] = bytes;
  }
  void assignMetatool(int32_t key, int32_t number, int16_t type = 1) {
    Bytes bytes(records::metatool_assignment::kSize, 0);
    records::metatool_assignment::definition.set(bytes.data(), int16_t(number));
    records::metatool_assignment::type.set(bytes.data(), type);
    host_.records[{records::metatool_assignment::kTag, key, 0, 0, false}] = bytes;
  }

  void setMeasureCount(int32_t count) {
    host_.measureCount = count;
    for (int32_t m = 1; m <= count; ++m)
      host_.records.try_emplace(RecordKey{records::measure::kTag, m, 0, 0, false}, Bytes(records::measure::kSize, 0));
  }
  // Appends a measure-attached expression; a shape expression's number is a shape's.
  void addMeasureExpression(int32_t measure, int32_t number, uint16_t flags = 0, bool shape = false) {
    Bytes& measureRecord = host_.records[{records::measure::kTag, measure, 0, 0, false}];
    measureRecord.resize(records::measure::kSize, 0);
    records::measure::flags.set(measureRecord.data(), records::measure::kHasMeasureExpressions);
    int32_t index = 0;
    while (host_.records.count({records::measure_expression::kTag, measure, index, 0, false})) ++index;
    Bytes bytes(newerMeasureExpressions() ? records::measure_expression::kSize : records::measure_expression::kOlderSize,
                0);
    records::measure_expression::definition.set(bytes.data(), int16_t(number));
    records::measure_expression::flags.set(bytes.data(), flags);
    host_.records[{records::measure_expression::kTag, measure, index, 0, false}] = bytes;
    if (shape) shapes_.insert({records::measure_expression::kTag, measure, index, 0, false});
  }
  // A shape expression: its number is a shape's, whatever its flags look like to the catalogue.
  void addMeasureShape(int32_t measure, int32_t number, uint16_t flags) { addMeasureExpression(measure, number, flags, true); }
  // Adds an entry carrying one note-attached expression to the frame.
  void addNoteExpression(int32_t staff, int32_t measure, int32_t layer, int32_t number, bool text = true) {
    const int32_t entryNumber = nextEntry_++;
    Bytes entry(records::exentry::kSize, 0);
    records::exentry::number.set(entry.data(), entryNumber);
    records::exentry::flags.set(entry.data(), records::exentry::kIsNote | records::exentry::kHasExpressions);
    host_.frames[{staff, measure, layer}].push_back(entry);
    Bytes bytes(records::note_expression::kSize, 0);
    records::note_expression::definition.set(bytes.data(), int16_t(number));
    records::note_expression::flags.set(bytes.data(), text ? records::note_expression::kTextExpression : 0);
    host_.records[{records::note_expression::kTag, entryNumber, 0, 0, false}] = bytes;
    if (!text) shapes_.insert({records::note_expression::kTag, entryNumber, 0, 0, false});
  }

  // The text a definition shows: its text block's text on hosts of 2004 and
  // later, else its plain text. "(none)" when the document lacks it.
  std::string shownText(int32_t number) const {
    if (newerHost()) {
      auto newer = host_.records.find({olderDef::kTag, number, 0, 0, true});
      if (newer == host_.records.end()) return "(none)";
      const int32_t block = newerDef::textBlock.get(newer->second.data());
      auto text = host_.records.find({records::block_text::kTag, block, 0, 0, false});
      return text == host_.records.end() ? "(no text block)" : std::string(reinterpret_cast<const char*>(text->second.data()));
    }
    auto older = host_.records.find({olderDef::kTag, number, 0, 0, false});
    if (older == host_.records.end()) return "(none)";
    return std::string(reinterpret_cast<const char*>(older->second.data() + olderDef::kTextOffset));
  }

  // Every use in the score with where it is and what it shows; shape expressions
  // with their number, which must never change.
  std::vector<std::string> score() const {
    std::vector<std::string> lines;
    for (const auto& [key, bytes] : host_.records) {
      if (key.tag == records::measure_expression::kTag) {
        const int16_t number = records::measure_expression::definition.get(bytes.data());
        const std::string place = "measure " + std::to_string(key.key1) + " #" + std::to_string(key.key2) + ": ";
        if (shapes_.count(key))
          lines.push_back(place + "shape " + std::to_string(number));
        else
          lines.push_back(place + shownText(number));
      } else if (key.tag == records::note_expression::kTag) {
        const int16_t number = records::note_expression::definition.get(bytes.data());
        const std::string place = "entry " + std::to_string(key.key1) + ": ";
        if (shapes_.count(key))
          lines.push_back(place + "shape " + std::to_string(number));
        else
          lines.push_back(place + shownText(number));
      } else if (key.tag == records::metatool_assignment::kTag) {
        const int16_t number = records::metatool_assignment::definition.get(bytes.data());
        const int16_t type = records::metatool_assignment::type.get(bytes.data());
        if (type == records::metatool_assignment::kTextExpressionType)
          lines.push_back("key " + std::to_string(key.key1) + ": " + shownText(number));
        else
          lines.push_back("key " + std::to_string(key.key1) + ": type " + std::to_string(type) + " number " +
                          std::to_string(number));
      } else if (key.tag == records::expression_enclosure::kTag) {
        lines.push_back("enclosure " + std::to_string(bytes[0]) + ": " + shownText(key.key1));
      }
    }
    std::sort(lines.begin(), lines.end());
    return lines;
  }

  // The texts of definitions 1, 2, ... as the document holds them.
  std::vector<std::string> definitionTexts() const {
    std::vector<std::string> texts;
    for (int32_t number = 1;; ++number) {
      const std::string text = shownText(number);
      if (text == "(none)") break;
      texts.push_back(text);
    }
    return texts;
  }

 private:
  FakeTextHost& host_;
  int32_t year_;
  int32_t nextBlock_ = 1;
  int32_t nextEntry_ = 1;
  std::set<RecordKey> shapes_;
};

// The host access and catalogue over one fake host and document.
struct CatalogueFixture {
  explicit CatalogueFixture(int32_t year) : session(year), document(fake, year) {}
  FakeTextHost fake;
  host::FinaleHost finale{fake};
  host::compat::RecordAccess access{finale};
  RecordingSession session;
  TextDocument document;
};

}  // namespace textexpr_test
