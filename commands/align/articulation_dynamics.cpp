/*
 * Finds dynamics glyphs entered as articulations of a note entry and replaces them with text
 * expressions. loadArticulations reads an entry's articulation records by index. loadDefinition
 * and isDynamicsGlyph then decide from each articulation's definition whether its character is a
 * dynamics glyph. createExpression writes the replacement as a note expression or a measure
 * expression, depending on the run's record forms. convertArticulationDynamics finally rewrites
 * the surviving articulations so they stay contiguous from index 0.
 */
#include "commands/align/articulation_dynamics.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "commands/align/dynamics_glyphs.h"
#include "commands/align/record_io.h"
#include "host/records/layouts.h"

namespace commands::align {

namespace {

namespace ad = records::articulation_definition;
namespace ar = records::articulation;
namespace ex = records::exentry;

using Definition = std::array<uint8_t, ad::kSize>;
using Articulation = std::array<uint8_t, ar::kSize>;

// An articulation sits this far above the place a text expression of the same
// symbol is measured from.
constexpr int32_t kExpressionDrop = 120;

// Null when the definition record cannot be loaded; callers treat that as not a dynamic.
std::optional<Definition> loadDefinition(AlignRun& run, int32_t number) {
  Definition definition{};
  if (!loadRecord(run.host.records, ad::kTag, number, 0, definition)) return std::nullopt;
  return definition;
}

bool isDynamicsGlyph(AlignRun& run, const Definition& d) {
  // Shape-drawn and alternate-symbol definitions are rejected because their character does not
  // tell what is drawn.
  if (ad::symbolKind.get(d.data()) & ad::kDrawnAsShape) return false;
  if (ad::symbolOptions.get(d.data()) & ad::kAlternateSymbol) return false;
  // Only the low byte of the stored character is used, as a one-character text.
  const std::string text(1, static_cast<char>(ad::character.get(d.data()) & 0xFF));
  return isDynamicsGlyphText(text, run.definitions.fontName(ad::font.get(d.data())));
}

std::vector<Articulation> loadArticulations(AlignRun& run, int32_t entryNumber) {
  std::vector<Articulation> list;
  Articulation a{};
  while (loadRecord(run.host.records, ar::kTag, entryNumber, int32_t(list.size()), a)) list.push_back(a);
  return list;
}

// Creates the text expression that replaces an articulation; false when the host refused.
bool createExpression(AlignRun& run, uint8_t* entry, int32_t staff, int32_t measure, int32_t definition,
                      int32_t horizontal, int32_t vertical, bool placedAbove) {
  const int32_t entryNumber = ex::number.get(entry);
  if (run.forms.noteExpressions) {
    namespace ne = records::note_expression;
    std::array<uint8_t, ne::kSize> record{};
    ne::definition.set(record.data(), toInt16(definition));
    ne::horizontalOffset.set(record.data(), toInt16(horizontal));
    ne::verticalOffset.set(record.data(), toInt16(vertical));
    ne::flags.set(record.data(), uint16_t(ne::kTextExpression | (placedAbove ? ne::kPlacedAbove : 0)));
    if (appendRecord(run.host.fx, ne::kTag, entryNumber, record.data(), ne::kSize) < 0) return false;
    // Marks the entry in the caller's buffer only; the caller's frame save makes the flag
    // persistent.
    ex::flags.set(entry, ex::flags.get(entry) | ex::kHasExpressions);
    return true;
  }
  namespace me = records::measure_expression;
  std::array<uint8_t, me::kSize> record{};
  me::definition.set(record.data(), toInt16(definition));
  me::position.set(record.data(), toInt16(ex::position.get(entry)));
  me::verticalOffset.set(record.data(), toInt16(vertical));
  me::staff.set(record.data(), toInt16(staff));
  me::horizontalOffset.set(record.data(), toInt16(horizontal));
  if (appendRecord(run.host.fx, me::kTag, measure, record.data(), me::kSize) < 0) return false;
  namespace m = records::measure;
  std::array<uint8_t, m::kOlderSize> measureRecord{};
  // The measure is flagged only when its record loads and lacks the flag; a failed load still
  // leaves the appended expression in place and returns true.
  if (loadRecord(run.host.records, m::kTag, measure, 0, measureRecord) &&
      !(m::flags.get(measureRecord.data()) & m::kHasMeasureExpressions)) {
    m::flags.set(measureRecord.data(), m::flags.get(measureRecord.data()) | m::kHasMeasureExpressions);
    saveRecord(run.host.records, m::kTag, measure, 0, measureRecord);
  }
  return true;
}

}  // namespace

bool isDynamicsArticulation(AlignRun& run, int32_t definitionNumber) {
  const auto definition = loadDefinition(run, definitionNumber);
  return definition && isDynamicsGlyph(run, *definition);
}

bool entryHasArticulationDynamics(AlignRun& run, const uint8_t* entry) {
  // The entry flag is checked first so entries without articulations load nothing.
  if (!(ex::flags.get(entry) & ex::kHasArticulations)) return false;
  for (const Articulation& a : loadArticulations(run, ex::number.get(entry)))
    if (isDynamicsArticulation(run, ar::definition.get(a.data()))) return true;
  return false;
}

int32_t convertArticulationDynamics(AlignRun& run, uint8_t* entry, int32_t staff, int32_t measure) {
  if (!(ex::flags.get(entry) & ex::kHasArticulations)) return 0;
  const int32_t entryNumber = ex::number.get(entry);
  const std::vector<Articulation> all = loadArticulations(run, entryNumber);
  std::vector<Articulation> kept;
  int32_t converted = 0;
  for (const Articulation& a : all) {
    const auto definition = loadDefinition(run, ar::definition.get(a.data()));
    if (!definition || !isDynamicsGlyph(run, *definition)) {
      kept.push_back(a);
      continue;
    }
    const Definition& d = *definition;
    const std::string text(1, static_cast<char>(ad::character.get(d.data()) & 0xFF));
    const int32_t number = run.definitions.findOrCreate(text, run.definitions.fontName(ad::font.get(d.data())),
                                                        ad::size.get(d.data()), ad::style.get(d.data()));
    // The horizontal offset sums the articulation's and its definition's offsets. The vertical
    // offset is lowered by kExpressionDrop, so an articulation at 40 gives -80.
    const int32_t horizontal = ar::horizontalOffset.get(a.data()) + ad::horizontalOffset.get(d.data());
    const int32_t vertical = ar::verticalOffset.get(a.data()) - kExpressionDrop;
    // The side comes from the sign of the definition's vertical offset, with zero counting as
    // above.
    const bool placedAbove = ad::verticalOffset.get(d.data()) >= 0;
    if (number <= 0 || !createExpression(run, entry, staff, measure, number, horizontal, vertical, placedAbove)) {
      kept.push_back(a);  // not replaceable: the articulation stays
      continue;
    }
    ++converted;
  }
  // When nothing was converted, nothing is rewritten and the records stay as loaded.
  if (converted == 0) return 0;

  // The remaining articulations close up from index 0, as the host expects them.
  for (size_t i = 0; i < kept.size(); ++i)
    if (kept[i] != all[i]) saveRecord(run.host.records, ar::kTag, entryNumber, int32_t(i), kept[i]);
  // Indexes past the kept count are deleted. For example, all = A, D, B with D converted leaves
  // kept = A, B, so index 1 was overwritten with B above and index 2 is deleted here.
  for (size_t i = kept.size(); i < all.size(); ++i) run.host.fx.DeleteEData(ar::kTag, entryNumber, int32_t(i), 0);
  // The flag is cleared only when no articulation remains, and only in the caller's buffer.
  if (kept.empty()) ex::flags.set(entry, ex::flags.get(entry) & ~ex::kHasArticulations);
  return converted;
}

}  // namespace commands::align
