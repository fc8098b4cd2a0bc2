#pragma once
// A small score for the align tests on the replacement host: the score is written
// with the document builder, handed to a SimHost, and the align body runs on it
// through the host's exported FX_ functions, as the plug-in does in Finale. Also a
// catalogue of text expression definitions and a message recorder for the body,
// and the list of records a run changed.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "commands/align/align_body.h"
#include "host/compat/record_access.h"
#include "host/records/layouts.h"
#include "simhost/document/document_builder.h"
#include "tests/simhost/test_host.h"

namespace aligntest {

using commands::align::AlignOptions;
using commands::align::AlignResult;
using records::makeTag;
using simhost::Bytes;
using simhost::RecordKey;

// --- records as the host keeps them

Bytes noteExpressionRecord(int16_t definition, int16_t horizontal, int16_t vertical,
                           uint16_t flags = records::note_expression::kTextExpression);
// The fields of the 12-byte form (hosts before 2009), in the 24-byte record the
// host stores; those hosts read and write its first 12 bytes.
Bytes measureExpressionRecord(int16_t definition, int16_t position, int16_t vertical, uint16_t flags);
// 24-byte single-staff form (2009 on).
Bytes singleStaffExpressionRecord(int16_t definition, int16_t position, int16_t vertical, int16_t staff,
                                  int16_t horizontal = 0);
Bytes positionRecord(int16_t expression, int16_t staff, int16_t vertical, int16_t horizontal = 0);
Bytes articulationRecord(int16_t definition, int16_t horizontal, int16_t vertical);
Bytes articulationDefinitionRecord(uint8_t character, int16_t font, int16_t size, uint16_t style, int16_t horizontal,
                                   int16_t vertical, uint8_t symbolKind = 0, uint8_t symbolOptions = 0);
struct ShapeEnds {
  int16_t startMeasure;
  int32_t startPosition;
  int16_t startOffset;
  int16_t endMeasure;
  int32_t endPosition;
  int16_t endOffset;
};
Bytes smartShapeRecord(int16_t type, int16_t staff, const ShapeEnds& ends, uint16_t size = records::smart_shape::kSize,
                       int32_t startEntry = 0);
Bytes emptyOtherRecord();

// --- catalogue and messages

class TableDefinitions : public textexpr::ExpressionDefinitions {
 public:
  struct Row {
    textexpr::ExpressionDefinition definition;
    std::string font;
    int32_t size = 24;
    int32_t style = 0;
  };
  std::vector<Row> rows;  // catalogue number = index + 1
  std::map<int32_t, std::string> fonts;
  std::vector<std::string> prepared;

  int32_t add(std::string text, bool dynamic, bool musicFont, std::string font = "Maestro");

  void prepare(std::string_view additionalMusicFonts) override { prepared.emplace_back(additionalMusicFonts); }
  int32_t count() override { return int32_t(rows.size()); }
  textexpr::ExpressionDefinition definition(int32_t number) override { return rows.at(size_t(number - 1)).definition; }
  int32_t findOrCreate(std::string_view text, std::string_view font, int32_t size, int32_t style) override;
  std::string fontName(int32_t number) override {
    auto found = fonts.find(number);
    return found == fonts.end() ? std::string() : found->second;
  }
};

class RecordingMessages : public commands::align::AlignMessages {
 public:
  struct Shown {
    std::string english;
    int32_t number;
    bool operator==(const Shown&) const = default;
  };
  std::vector<Shown> shown;
  std::vector<int32_t> numbered;
  void show(const commands::align::Bilingual& text, int32_t number) override { shown.push_back({text.english, number}); }
  void showNumbered(int32_t id) override { numbered.push_back(id); }
  int32_t count(const commands::align::Bilingual& text) const;
};

// --- the score

// What a run changed: every record whose bytes differ afterwards (nothing: deleted).
using Changes = std::map<RecordKey, std::optional<Bytes>>;

class AlignScore {
 public:
  // A Finale host of that release year (1997, 1998, 2000 and later).
  explicit AlignScore(int32_t versionYear = 2003);

  // The score before the run: staves, measures, entries and their expressions.
  simhost::DocumentBuilder build;

  // A staff at the bottom of the score, with its staff record's clef, notation
  // bits, percussion map and custom line mask.
  void staff(int32_t id, int16_t clef = 0, uint16_t notation = 0, int16_t percussionMap = 0, uint32_t lineMask = 0);
  // Changes a built entry's record in place (flags the builder does not set).
  void editEntry(int32_t entry, const std::function<void(uint8_t* record)>& edit);
  // A measure expression record at the next index of the measure (sets the measure's flag).
  void measureExpression(int32_t measure, Bytes record);
  void put(uint32_t tag, int32_t key1, int32_t key2, Bytes bytes);

  // Hands the built score to the host and runs the body over slots first..last
  // and measures first..last (whole measures).
  AlignResult run(const AlignOptions& options, int32_t firstSlot, int32_t lastSlot, int32_t firstMeasure,
                  int32_t lastMeasure, const commands::align::ProgressCallback& progress = {});
  // The records the run changed.
  const Changes& changes() const { return changes_; }

  // The host, for its switches before the run and what it saw afterwards.
  simhost::SimHost& host() { return plugin_.host; }
  const simhost::Bytes& record(uint32_t tag, int32_t key1, int32_t key2) const;
  // An entry's record as the host holds it now.
  const uint8_t* entry(int32_t entryNumber) const;

  TableDefinitions definitions;
  RecordingMessages messages;
  commands::align::AlignSources sources;

 private:
  simhost::testing::PluginOnHost plugin_{simhost::Document{}};
  host::compat::RecordAccess access_{plugin_.fx};
  Changes changes_;
};

inline RecordKey key(const char (&tag)[5], int32_t key1, int32_t key2) { return RecordKey{makeTag(tag), key1, key2, 0}; }

}  // namespace aligntest

namespace simhost {
// Failure messages name a record by its tag and keys.
void PrintTo(const RecordKey& key, std::ostream* out);
}  // namespace simhost
