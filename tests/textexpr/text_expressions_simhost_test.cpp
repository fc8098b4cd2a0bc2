// The text expression catalogue on the replacement host, reached through its
// exported FX_ functions: both forms of 'SODT' by version argument, text blocks
// of variable length, the font table, the walk over the uses and the mass edit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/compat/record_access.h"
#include "host/fx/finale_host.h"
#include "host/records/layouts.h"
#include "simhost/document_builder.h"
#include "simhost/fx_exports.h"
#include "simhost/sim_host.h"
#include "simhost/stored_records.h"
#include "tests/textexpr/text_document.h"
#include "textexpr/catalogue/expression_records.h"
#include "textexpr/catalogue/text_expressions.h"

namespace {

using simhost::Bytes;
using simhost::RecordKey;
using textexpr_test::Definition;
using textexpr_test::kArial;
using textexpr_test::kTimes;
namespace olderDef = records::expression_definition;
namespace newerDef = records::expression_definition2004;
namespace me = records::measure_expression;
namespace ne = records::note_expression;
namespace ex = records::exentry;

constexpr uint16_t kEnclosure = olderDef::kHasEnclosure;

uint32_t versionNumberOf(int32_t year) {
  switch (year) {
    case 2003: return 0x08000000;
    case 2004: return 0x09000000;
    default: return 0x0E000000;  // 2009
  }
}

// A replacement host with one staff of three measures, one whole note in each
// (entries 1 to 3), the catalogue's fonts, and definitions added as a host of
// that year keeps them.
class CatalogueOnSimHost : public ::testing::TestWithParam<int32_t> {
 protected:
  CatalogueOnSimHost() : session(GetParam()) {
    simhost::DocumentBuilder b;
    b.staff(1, "Flute").measures(3);
    for (int32_t measure = 1; measure <= 3; ++measure) b.voice(1, measure).note(simhost::kWhole, 0);
    sim.emplace(b.build());
    sim->setVersionNumber(versionNumberOf(GetParam()));
    doc().setFont(textexpr_test::kMusicFont, "Maestro");
    doc().setFont(kTimes, "Times New Roman");
    doc().setFont(kArial, "Arial");
    sim->activate();
  }

  simhost::Document& doc() { return sim->document(); }
  bool newerHost() const { return GetParam() >= 2004; }

  void addDefinitions(const std::vector<Definition>& definitions) {
    for (size_t i = 0; i < definitions.size(); ++i) addDefinition(int32_t(i + 1), definitions[i]);
  }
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
    const std::string text = textexpr_test::TextDocument::formatted(d);
    doc().setRecord({records::block_text::kTag, block, 0, 0}, Bytes(text.c_str(), text.c_str() + text.size() + 1));
    Bytes newer(newerDef::kBlockSize, 0);
    newerDef::textBlock.set(newer.data(), int16_t(block));
    newerDef::flags.set(newer.data(), d.flags);
    doc().setRecord({simhost::kNewerDefinitionTag, number, 0, 0},
                    textexpr::ExpressionRecords::newerData(newer.data(), d.description));
  }
  void addEnclosure(int32_t number, uint8_t marker) {
    doc().setRecord({records::expression_enclosure::kTag, number, 0, 0}, Bytes(records::expression_enclosure::kSize, marker));
  }
  void assignMetatool(int32_t key, int32_t number, int16_t type = records::metatool_assignment::kTextExpressionType) {
    Bytes bytes(records::metatool_assignment::kSize, 0);
    records::metatool_assignment::definition.set(bytes.data(), int16_t(number));
    records::metatool_assignment::type.set(bytes.data(), type);
    doc().setRecord({records::metatool_assignment::kTag, key, 0, 0}, bytes);
  }
  // Appends a measure-attached expression in the record form of the host's year.
  void addMeasureExpression(int32_t measure, int32_t number, uint16_t flags = 0, bool shape = false) {
    Bytes measureRecord = *doc().record({records::measure::kTag, measure, 0, 0});
    records::measure::flags.set(measureRecord.data(), records::measure::kHasMeasureExpressions);
    doc().setRecord({records::measure::kTag, measure, 0, 0}, measureRecord);
    int32_t index = 0;
    while (doc().record({me::kTag, measure, index, 0})) ++index;
    Bytes bytes(GetParam() >= 2009 ? me::kSize : me::kOlderSize, 0);
    me::definition.set(bytes.data(), int16_t(number));
    me::flags.set(bytes.data(), flags);
    doc().setRecord({me::kTag, measure, index, 0}, bytes);
    if (shape) shapes_.insert({me::kTag, measure, index, 0});
  }
  void addMeasureShape(int32_t measure, int32_t number, uint16_t flags) { addMeasureExpression(measure, number, flags, true); }
  // Attaches an expression to entry `entry` (1 to 3, the note of that measure).
  void addNoteExpression(int32_t entry, int32_t number, bool text = true) {
    const simhost::FrameKey frameKey{1, entry, 1};
    Bytes frame = *doc().frame(frameKey);
    ex::flags.set(frame.data(), ex::flags.get(frame.data()) | ex::kHasExpressions);
    doc().setFrame(frameKey, frame);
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
  std::string shownText(int32_t number) {
    if (newerHost()) {
      const Bytes* newer = doc().record({simhost::kNewerDefinitionTag, number, 0, 0});
      if (!newer) return "(none)";
      const Bytes* text = doc().record({records::block_text::kTag, newerDef::textBlock.get(newer->data()), 0, 0});
      return text ? std::string(reinterpret_cast<const char*>(text->data())) : "(no text block)";
    }
    const Bytes* older = doc().record({olderDef::kTag, number, 0, 0});
    return older ? std::string(reinterpret_cast<const char*>(older->data() + olderDef::kTextOffset)) : "(none)";
  }
  std::vector<std::string> definitionTexts() {
    std::vector<std::string> texts;
    for (int32_t number = 1; shownText(number) != "(none)"; ++number) texts.push_back(shownText(number));
    return texts;
  }
  std::vector<std::string> shownFor(const std::vector<Definition>& definitions) const {
    std::vector<std::string> texts;
    for (const Definition& d : definitions)
      texts.push_back(newerHost() ? textexpr_test::TextDocument::formatted(d) : d.text);
    return texts;
  }
  // Every use in the score with where it is and what it shows; shapes with their
  // number, which must never change.
  std::vector<std::string> score() {
    std::vector<std::string> lines;
    for (const auto& [key, bytes] : doc().records()) {
      const std::string where = records::tagToText(key.tag) + " " + std::to_string(key.key1) + "." +
                                std::to_string(key.key2) + ": ";
      if (key.tag == me::kTag || key.tag == ne::kTag) {
        const int16_t number = key.tag == me::kTag ? me::definition.get(bytes.data()) : ne::definition.get(bytes.data());
        lines.push_back(where + (shapes_.count(key) ? "shape " + std::to_string(number) : shownText(number)));
      } else if (key.tag == records::metatool_assignment::kTag) {
        const int16_t number = records::metatool_assignment::definition.get(bytes.data());
        const int16_t type = records::metatool_assignment::type.get(bytes.data());
        lines.push_back(where + (type == records::metatool_assignment::kTextExpressionType
                                     ? shownText(number)
                                     : "type " + std::to_string(type) + " number " + std::to_string(number)));
      } else if (key.tag == records::expression_enclosure::kTag) {
        lines.push_back("enclosure " + std::to_string(bytes[0]) + " of " + shownText(key.key1));  // moves with its number
      }
    }
    std::sort(lines.begin(), lines.end());
    return lines;
  }

  std::optional<simhost::SimHost> sim;
  simhost::HostModuleLoader loader;
  host::FinaleHost finale{loader};
  host::compat::RecordAccess access{finale};
  textexpr_test::RecordingSession session;
  textexpr::TTextExpressions catalogue{finale, access, session};

 private:
  int32_t nextBlock_ = 1;
  std::set<RecordKey> shapes_;
};

INSTANTIATE_TEST_SUITE_P(HostYears, CatalogueOnSimHost, ::testing::Values(2003, 2004, 2009),
                         [](const auto& info) { return "Finale" + std::to_string(info.param); });

TEST_P(CatalogueOnSimHost, SortRenumbersEveryUseMetatoolKeyAndEnclosure) {
  ASSERT_EQ(sim->versionYear(), GetParam());
  const Definition presto{"Presto"}, mf{"mf"}, cresc{"(cresc.)"}, allegro{"allegro"}, zart{"Zart"}, nine{"9"},
      adagio{"Adagio", kTimes, 12, 0, kEnclosure};
  addDefinitions({presto, mf, cresc, allegro, zart, nine, adagio});
  addEnclosure(7, 0xA7);
  addMeasureExpression(1, 7);
  addMeasureShape(1, 3, 0x4000);  // 3 is a shape's number
  addMeasureExpression(1, 1);
  addMeasureExpression(2, 3);
  addMeasureShape(3, 5, 0x2000);
  addNoteExpression(1, 7);
  addNoteExpression(2, 4);
  addNoteExpression(2, 2, false);  // a shape expression on a note
  assignMetatool('a', 7);
  assignMetatool('b', 5);
  assignMetatool('c', 4, 2);  // a shape metatool
  const std::vector<std::string> scoreBefore = score();

  catalogue.load(true, true);
  ASSERT_EQ(catalogue.sortAndWrite(true, false, false), 1);

  EXPECT_EQ(definitionTexts(), shownFor({nine, adagio, allegro, cresc, mf, presto, zart}));
  // Every use, key and enclosure still shows the same text.
  EXPECT_EQ(score(), scoreBefore);
  // Old number 7 moved to position 2: its uses, key and enclosure with it.
  EXPECT_EQ(me::definition.get(doc().record({me::kTag, 1, 0, 0})->data()), 2);
  EXPECT_EQ(ne::definition.get(doc().record({ne::kTag, 1, 0, 0})->data()), 2);
  EXPECT_EQ(records::metatool_assignment::definition.get(
                doc().record({records::metatool_assignment::kTag, 'a', 0, 0})->data()),
            2);
  EXPECT_TRUE(doc().record({records::expression_enclosure::kTag, 2, 0, 0}));
  EXPECT_FALSE(doc().record({records::expression_enclosure::kTag, 7, 0, 0}));
  // One undoable edit, its mass edit finished.
  EXPECT_EQ(sim->openEditBlocks(), 0);
  ASSERT_FALSE(sim->massEdits().running());
  EXPECT_TRUE(catalogue.reloadNeeded());
  EXPECT_TRUE(session.shown.empty());
}

TEST_P(CatalogueOnSimHost, FindOrCreateReusesAMatchAndCreatesOtherwise) {
  addDefinitions({{"Allegro", kArial, 14, 1},
                  {"Allegro", kTimes, 12, 0},
                  {"rit.", kTimes, 12, 0, 0x0001, 7, 3},
                  {"Solo", kTimes, 12, 0, kEnclosure}});
  addEnclosure(4, 1);
  catalogue.load(true, true);

  struct Case {
    const char* text;
    std::optional<std::string_view> font;
    int size;
    int16_t style;
    uint16_t flags;
    int16_t playback1;
    int16_t playback2;
    int fontNumber;
    int16_t expected;
  } cases[] = {
      {"Allegro", "Arial", 14, 1, 0, 0, 0, 0, 1},
      {"Allegro", std::nullopt, 12, 0, 0, 0, 0, kTimes, 2},
      {"allegro", std::nullopt, 12, 0, 0, 0, 0, kTimes, 5},    // texts compare exactly
      {"Allegro", "Arial", 12, 1, 0, 0, 0, 0, 6},              // another size
      {"Allegro", "Arial", 12, 1, 0, 0, 0, 0, 6},              // finds what it made
      {"rit.", "Times New Roman", 12, 0, 1, 0, 3, 0, 3},       // playback value 1 = 0 is not compared
      {"rit.", "Times New Roman", 12, 0, 1, 7, 4, 0, 7},       // playback value 2 differs
      {"Solo", "Times New Roman", 12, 0, 0, 0, 0, 0, 8},       // the enclosure makes its flags count
      {"Solo", "Times New Roman", 12, 0, kEnclosure, 0, 0, 0, 4},
      {"Solo", "No Such Font", 12, 0, kEnclosure, 0, 0, 0, 9},  // an unknown font: the number given (0)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " size " + std::to_string(c.size));
    EXPECT_EQ(catalogue.findOrCreate(c.text, c.font, c.size, c.style, c.flags, c.playback1, c.playback2, c.fontNumber),
              c.expected);
  }
  EXPECT_EQ(catalogue.count(), 9);

  // A new definition is written in the older form under its number, on every host;
  // the host keeps it at the length of its text.
  const Bytes* made = doc().record({olderDef::kTag, 6, 0, 0});
  ASSERT_TRUE(made);
  EXPECT_EQ(made->size(), olderDef::sizeForText(7));
  EXPECT_EQ(olderDef::fontWord.get(made->data()), kArial | (12 << 8));
  EXPECT_EQ(olderDef::styleWord.get(made->data()), 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(made->data() + olderDef::kTextOffset)), "Allegro");
  EXPECT_TRUE(catalogue.at(5).writtenInOlderFormat);
  EXPECT_FALSE(catalogue.ensureCurrent(true));
}

}  // namespace
