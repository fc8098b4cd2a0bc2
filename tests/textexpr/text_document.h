#pragma once
// Small documents of text expressions on the replacement host, kept as a host of
// the given year keeps them, and what the score shows afterwards: for every use,
// the text of the definition it names. The catalogue reaches the host through
// the exported FX_ functions, as the plug-in does.
#include <algorithm>
#include <cstring>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/compat/record_access.h"
#include "host/fx/finale_host.h"
#include "host/records/layouts.h"
#include "host/records/record_kinds.h"
#include "simhost/document/document_builder.h"
#include "simhost/fx/sim_host.h"
#include "simhost/document/stored_records.h"
#include "tests/simhost/test_host.h"
#include "textexpr/catalogue/catalogue_session.h"
#include "textexpr/catalogue/expression_records.h"

namespace textexpr_test {

using simhost::Bytes;
using simhost::RecordKey;
namespace olderDef = records::expression_definition;
namespace newerDef = records::expression_definition2004;

// Font numbers of the document.
inline constexpr int kMusicFont = 0;  // "Maestro", the default music font
inline constexpr int kTimes = 1;      // "Times New Roman"
inline constexpr int kArial = 2;

// The host version number of the Finale years the catalogue tests run on: before
// the newer definition form (2003), the first with it (2004), and the first with
// the 24-byte measure-attached expressions (2009).
inline uint32_t versionNumberOf(int32_t year) {
  switch (year) {
    case 2003: return olderDef::kVersion;
    case 2004: return newerDef::kVersion;
    case 2009: return newerDef::kNewerFlavourVersion;
  }
  throw std::invalid_argument("no host version number for Finale " + std::to_string(year));
}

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

// One staff (id 1) of `measures` 4/4 measures with a whole note in layer 1 of
// each: entry n is the note of measure n.
inline simhost::Document scoreOf(int32_t measures) {
  simhost::DocumentBuilder b;
  b.staff(1, "Flute").measures(measures);
  for (int32_t measure = 1; measure <= measures; ++measure) b.voice(1, measure).note(simhost::kWhole, 0);
  return b.build();
}

class TextDocument {
 public:
  explicit TextDocument(simhost::SimHost& host) : host_(host) {
    doc().setFont(kMusicFont, "Maestro");
    doc().setFont(kTimes, "Times New Roman");
    doc().setFont(kArial, "Arial");
  }

  simhost::Document& doc() { return host_.document(); }
  const simhost::Document& doc() const { return host_.document(); }
  bool newerHost() const { return host_.versionYear() >= simhost::kNewerDefinitionYear; }
  bool newerMeasureExpressions() const { return host_.versionYear() >= 2009; }

  // The definition in the older form, and on hosts of 2004 and later also in the
  // newer form with its formatted text in a text block of its own.
  void addDefinition(int32_t number, const Definition& d) {
    Bytes older(olderDef::sizeForText(d.text.size()), 0);
    olderDef::fontWord.set(older.data(), int16_t((d.font & 0xFF) | (d.size << 8)));
    olderDef::styleWord.set(older.data(), d.style);
    olderDef::playback1.set(older.data(), d.playback1);
    olderDef::playback2.set(older.data(), d.playback2);
    olderDef::flags.set(older.data(), d.flags);
    std::memcpy(older.data() + olderDef::kTextOffset, d.text.data(), d.text.size());
    doc().setRecord({olderDef::kTag, number, 0, 0}, older);
    if (!newerHost()) return;
    const int32_t block = nextBlock_++;
    doc().setRecord({records::text_block::kTag, block, 0, 0}, Bytes(records::text_block::kSize, 0));
    const std::string text = formatted(d);
    doc().setRecord({records::block_text::kTag, block, 0, 0}, Bytes(text.c_str(), text.c_str() + text.size() + 1));
    Bytes newer(newerDef::kBlockSize, 0);
    newerDef::textBlock.set(newer.data(), int16_t(block));
    newerDef::playback1.set(newer.data(), d.playback1);
    newerDef::playback2.set(newer.data(), d.playback2);
    newerDef::flags.set(newer.data(), d.flags);
    doc().setRecord({simhost::kNewerDefinitionTag, number, 0, 0},
                    textexpr::ExpressionRecords::newerData(newer.data(), d.description));
  }
  // The formatted text a host of 2004 or later keeps for a definition.
  static std::string formatted(const Definition& d) {
    const char* font = d.font == kArial ? "Arial" : d.font == kMusicFont ? "Maestro" : "Times New Roman";
    return "^font(" + std::string(font) + ")^size(" + std::to_string(d.size) +
           ")^nfx(" + std::to_string(d.style) + ")" + d.text;
  }
  // The texts the document's definitions 1, 2, ... show for definitions given in that order.
  std::vector<std::string> shownFor(const std::vector<Definition>& definitions) const {
    std::vector<std::string> texts;
    for (const Definition& d : definitions) texts.push_back(newerHost() ? formatted(d) : d.text);
    return texts;
  }

  void addEnclosure(int32_t number, uint8_t marker) {
    doc().setRecord({records::expression_enclosure::kTag, number, 0, 0},
                    Bytes(records::expression_enclosure::kSize, marker));
  }
  void assignMetatool(int32_t key, int32_t number, int16_t type = records::metatool_assignment::kTextExpressionType) {
    Bytes bytes(records::metatool_assignment::kSize, 0);
    records::metatool_assignment::definition.set(bytes.data(), int16_t(number));
    records::metatool_assignment::type.set(bytes.data(), type);
    doc().setRecord({records::metatool_assignment::kTag, key, 0, 0}, bytes);
  }

  // Appends a measure-attached expression in the record form of the host's year.
  void addMeasureExpression(int32_t measure, int32_t number, uint16_t flags = 0, bool shape = false) {
    namespace me = records::measure_expression;
    Bytes measureRecord = *doc().record({records::measure::kTag, measure, 0, 0});
    records::measure::flags.set(measureRecord.data(), records::measure::kHasMeasureExpressions);
    doc().setRecord({records::measure::kTag, measure, 0, 0}, measureRecord);
    int32_t index = 0;
    while (doc().record({me::kTag, measure, index, 0})) ++index;
    Bytes bytes(newerMeasureExpressions() ? me::kSize : me::kOlderSize, 0);
    me::definition.set(bytes.data(), int16_t(number));
    me::flags.set(bytes.data(), flags);
    doc().setRecord({me::kTag, measure, index, 0}, bytes);
    if (shape) shapes_.insert({me::kTag, measure, index, 0});
  }
  // A shape expression: its number is a shape's, whatever its flags look like to the catalogue.
  void addMeasureShape(int32_t measure, int32_t number, uint16_t flags) { addMeasureExpression(measure, number, flags, true); }
  // Attaches an expression to the first entry of staff 1 in that measure and
  // layer; a layer without entries gets a whole note first.
  void addNoteExpression(int32_t measure, int32_t layer, int32_t number, bool text = true) {
    namespace ex = records::exentry;
    namespace ne = records::note_expression;
    const simhost::FrameKey frameKey{1, measure, layer};
    Bytes frame = doc().frame(frameKey) ? *doc().frame(frameKey)
                                        : simhost::testing::entryBytes(doc().newEntryNumber(), 0, simhost::kWhole);
    ex::flags.set(frame.data(), ex::flags.get(frame.data()) | ex::kHasExpressions);
    doc().setFrame(frameKey, frame);
    const int32_t entry = ex::number.get(frame.data());
    int32_t index = 0;
    while (doc().record({ne::kTag, entry, index, 0})) ++index;
    Bytes bytes(ne::kSize, 0);
    ne::definition.set(bytes.data(), int16_t(number));
    ne::flags.set(bytes.data(), text ? ne::kTextExpression : 0);
    doc().setRecord({ne::kTag, entry, index, 0}, bytes);
    if (!text) shapes_.insert({ne::kTag, entry, index, 0});
  }

  // The text definition `number` shows: its text block's text on hosts of 2004
  // and later, else its plain text; "(none)" when the document lacks it.
  std::string shownText(int32_t number) const {
    if (newerHost()) {
      const Bytes* newer = doc().record({simhost::kNewerDefinitionTag, number, 0, 0});
      if (!newer) return "(none)";
      const Bytes* text = doc().record({records::block_text::kTag, newerDef::textBlock.get(newer->data()), 0, 0});
      return text ? std::string(reinterpret_cast<const char*>(text->data())) : "(no text block)";
    }
    const Bytes* older = doc().record({olderDef::kTag, number, 0, 0});
    return older ? std::string(reinterpret_cast<const char*>(older->data() + olderDef::kTextOffset)) : "(none)";
  }
  // The texts of definitions 1, 2, ... as the document holds them.
  std::vector<std::string> definitionTexts() const {
    std::vector<std::string> texts;
    for (int32_t number = 1; shownText(number) != "(none)"; ++number) texts.push_back(shownText(number));
    return texts;
  }

  // Every use in the score with where it is and what it shows; shapes with their
  // number, which must never change. Metatool keys and enclosures with the text
  // of the definition they belong to.
  std::vector<std::string> score() const {
    namespace me = records::measure_expression;
    namespace ne = records::note_expression;
    namespace mt = records::metatool_assignment;
    std::vector<std::string> lines;
    for (const auto& [key, bytes] : doc().records()) {
      const std::string keys = std::to_string(key.key1) + " #" + std::to_string(key.key2) + ": ";
      if (key.tag == me::kTag || key.tag == ne::kTag) {
        const int16_t number = key.tag == me::kTag ? me::definition.get(bytes.data()) : ne::definition.get(bytes.data());
        lines.push_back((key.tag == me::kTag ? "measure " : "entry ") + keys +
                        (shapes_.count(key) ? "shape " + std::to_string(number) : shownText(number)));
      } else if (key.tag == mt::kTag) {
        const int16_t number = mt::definition.get(bytes.data());
        const int16_t type = mt::type.get(bytes.data());
        lines.push_back("key " + std::to_string(key.key1) + ": " +
                        (type == mt::kTextExpressionType
                             ? shownText(number)
                             : "type " + std::to_string(type) + " number " + std::to_string(number)));
      } else if (key.tag == records::expression_enclosure::kTag) {
        lines.push_back("enclosure " + std::to_string(bytes[0]) + ": " + shownText(key.key1));
      }
    }
    std::sort(lines.begin(), lines.end());
    return lines;
  }

  // The records that differ between `before` and the document now, each as
  // "'SODT' 9.0 added" (the newer 'SODT' form is "'SODT' newer"), and "frames"
  // when entry frames differ. Empty when nothing changed.
  std::vector<std::string> changesSince(const simhost::Document& before) const {
    std::vector<std::string> changes;
    auto name = [](const RecordKey& key) {
      const std::string tag = key.tag == simhost::kNewerDefinitionTag
                                  ? "'" + records::tagToText(olderDef::kTag) + "' newer"
                                  : "'" + records::tagToText(key.tag) + "'";
      return tag + " " + std::to_string(key.key1) + "." + std::to_string(key.key2);
    };
    const auto& old = before.records();
    const auto& now = doc().records();
    for (const auto& [key, bytes] : old) {
      auto found = now.find(key);
      if (found == now.end()) changes.push_back(name(key) + " deleted");
      else if (found->second != bytes) changes.push_back(name(key) + " changed");
    }
    for (const auto& [key, bytes] : now)
      if (!old.count(key)) changes.push_back(name(key) + " added");
    if (before.frames() != doc().frames()) changes.push_back("frames");
    return changes;
  }

 private:
  simhost::SimHost& host_;
  int32_t nextBlock_ = 1;
  std::set<RecordKey> shapes_;
};

// The replacement host of one Finale year with a small score, the plug-in's
// access to it, the catalogue's session and the document's builder.
struct CatalogueFixture {
  explicit CatalogueFixture(int32_t year, int32_t measures = 3) : plugin(scoreOf(measures)), session(year) {
    sim.setVersionNumber(versionNumberOf(year));
  }

  simhost::testing::PluginOnHost plugin;
  simhost::SimHost& sim = plugin.host;
  host::FinaleHost& finale = plugin.fx;
  host::compat::RecordAccess access{finale};
  RecordingSession session;
  TextDocument document{sim};
};

}  // namespace textexpr_test
