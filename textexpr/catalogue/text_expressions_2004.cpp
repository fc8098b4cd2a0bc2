/*
 * Holds the newer-form definitions of the open document in memory, read by load in number order,
 * and searches or extends that list. Every host read and write goes through the one
 * ExpressionRecords object, and write saves under the version that load fixed. findOrCreate
 * numbers a new definition count() + 1. That is the next free number only after load, because load
 * stops at the first number the host lacks, so the list holds 1..count with no gaps.
 */
#include "textexpr/catalogue/text_expressions_2004.h"

#include <algorithm>

namespace textexpr {

namespace {
namespace newer = records::expression_definition2004;

// The data words FindOrCreate compares and sets: a, b and c.
constexpr records::Field<int16_t> kWordA{newer::flags.offset};
constexpr records::Field<int16_t> kWordB = newer::value4;
constexpr records::Field<int16_t> kWordC = newer::value6;

// A wanted value of 0 matches any data. Otherwise the data must reach past the word's two bytes
// and hold that value, so data too short for the word never matches a non-zero request.
bool matches(const std::vector<uint8_t>& data, records::Field<int16_t> field, int16_t wanted) {
  return wanted == 0 || (data.size() >= size_t(field.offset + 2) && field.get(data.data()) == wanted);
}
}  // namespace

TTextExpressions2004::TTextExpressions2004(host::FinaleHost& finale, host::compat::RecordAccess& records)
    : io_(finale, records) {}

void TTextExpressions2004::load(uint32_t version) {
  // The version is never below the newer form's base version, whatever the caller passes.
  version_ = std::max(version, newer::kVersion);
  definitions_.clear();
  // Ends at the first number the host has no newer data for, so a gap in the numbers hides every
  // later definition.
  for (int32_t number = 1; number <= kMaxDefinitions; ++number) {
    std::optional<std::vector<uint8_t>> data = io_.readNewerData(number, version_);
    if (!data) break;
    TTxtExprRec2004 definition;
    definition.number = int16_t(number);
    definition.dataSize = int16_t(data->size());
    definition.description = ExpressionRecords::descriptionOf(*data);
    // A text block that cannot be read gives an empty formatted text rather than stopping the
    // load.
    definition.formattedText = io_.readBlockText(newer::textBlock.get(data->data())).value_or("");
    if (newer::flags.get(data->data()) & records::expression_definition::kHasEnclosure) {
      EnclosureBytes enclosure{};
      // An enclosure is kept only when its flag is set and it could be read.
      if (io_.readEnclosure(number, enclosure)) definition.enclosure = enclosure;
    }
    definition.data = std::move(*data);
    definitions_.push_back(std::move(definition));
  }
}

int16_t TTextExpressions2004::findOrCreate(std::string_view text, int16_t a, int16_t b, int16_t c) {
  for (const TTxtExprRec2004& definition : definitions_)
    if (definition.formattedText == text && matches(definition.data, kWordA, a) &&
        matches(definition.data, kWordB, b) && matches(definition.data, kWordC, c))
      return definition.number;

  TTxtExprRec2004 created;
  created.number = int16_t(count() + 1);
  created.data.assign(kNewDataSize, 0);
  created.formattedText = std::string(text);
  created.changed = true;
  newer::kindWord.set(created.data.data(), newer::kNewDefinitionKind);
  // The new definition carries the values it was asked for, so that the next
  // request for them finds it instead of making another.
  if (a != 0) kWordA.set(created.data.data(), a);
  if (b != 0) kWordB.set(created.data.data(), b);
  if (c != 0) kWordC.set(created.data.data(), c);
  // The definition is written before it joins the list, so a failed write leaves the list
  // unchanged and returns 0.
  if (!write(created)) return 0;
  definitions_.push_back(std::move(created));
  return definitions_.back().number;
}

bool TTextExpressions2004::write(TTxtExprRec2004& definition) {
  if (definition.data.size() < newer::kBlockSize) definition.data.resize(newer::kBlockSize, 0);
  if (definition.changed || newer::textBlock.get(definition.data.data()) == 0) {
    const int32_t block = io_.writeBlockText(newer::textBlock.get(definition.data.data()), definition.formattedText);
    if (block == 0) return false;
    newer::textBlock.set(definition.data.data(), int16_t(block));
  }
  // The data as saved: the block and the description, sized for the description.
  const std::vector<uint8_t> saved = ExpressionRecords::newerData(definition.data.data(), definition.description);
  if (!io_.writeNewerData(definition.number, saved, version_)) return false;
  definition.dataSize = int16_t(saved.size());
  if (definition.enclosure) io_.writeEnclosure(definition.number, *definition.enclosure);
  definition.changed = false;
  return true;
}

}  // namespace textexpr
