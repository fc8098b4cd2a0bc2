#pragma once
// A small score for the align tests: staves, measures, entries, expressions and
// smart shapes in a FakeAlignHost, a catalogue of text expression definitions, a
// message recorder, and a run of the align body that reports every record it
// changed.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "commands/align/align_body.h"
#include "host/compat/record_access.h"
#include "host/fx/finale_host.h"
#include "host/records/layouts.h"
#include "tests/commands/align/fake_align_host.h"

namespace aligntest {

using commands::align::AlignOptions;
using commands::align::AlignResult;
using records::makeTag;

// --- records as bytes

Bytes noteExpressionRecord(int16_t definition, int16_t horizontal, int16_t vertical,
                           uint16_t flags = records::note_expression::kTextExpression);
// 12-byte form (hosts before 2009).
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

class TableDefinitions : public commands::align::ExpressionDefinitions {
 public:
  struct Row {
    commands::align::ExpressionDefinition definition;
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
  commands::align::ExpressionDefinition definition(int32_t number) override { return rows.at(size_t(number - 1)).definition; }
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
  explicit AlignScore(int32_t versionYear = 2003);

  // A staff at the bottom of the score.
  void staff(int32_t id, int16_t clef = 0, uint16_t notation = 0, int16_t percussionMap = 0, uint32_t lineMask = 0);
  // Measures 1..count, with measure records.
  void measures(int32_t count);
  // An entry at the end of its frame; no displacements make a rest. Returns its number.
  int32_t entry(int32_t staff, int32_t measure, int32_t position, std::vector<int16_t> displacements = {0},
                uint32_t extraFlags = 0, int32_t layer = 1);
  // A note-attached expression at the next index of the entry (sets the entry's flag).
  void noteExpression(int32_t entry, int16_t definition, int16_t horizontal, int16_t vertical,
                      uint16_t flags = records::note_expression::kTextExpression);
  // A measure expression record at the next index of the measure (sets the measure's flag).
  void measureExpression(int32_t measure, Bytes record);
  void put(uint32_t tag, int32_t key1, int32_t key2, Bytes bytes);

  // Runs the body over slots first..last and measures first..last (whole measures).
  AlignResult run(const AlignOptions& options, int32_t firstSlot, int32_t lastSlot, int32_t firstMeasure,
                  int32_t lastMeasure, const commands::align::ProgressCallback& progress = {});
  // The records the last run changed.
  const Changes& changes() const { return changes_; }

  FakeAlignHost fake;
  host::FinaleHost fx{fake};
  host::compat::RecordAccess access{fx};
  TableDefinitions definitions;
  RecordingMessages messages;
  int32_t versionYear;
  commands::align::AlignSources sources;

 private:
  int32_t nextEntry_ = 1;
  Changes changes_;
};

// An entry's record as the fake host holds it now.
const Bytes& entryOf(const FakeAlignHost& host, int32_t entryNumber);

// Failure messages name the record by its tag and keys.
void PrintTo(const RecordKey& key, std::ostream* out);

inline RecordKey key(const char (&tag)[5], int32_t key1, int32_t key2) { return RecordKey{makeTag(tag), key1, key2, 0}; }

}  // namespace aligntest
