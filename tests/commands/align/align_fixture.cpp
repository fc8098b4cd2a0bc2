#include "tests/commands/align/align_fixture.h"

#include <algorithm>
#include <stdexcept>

#include "host/records/record_kinds.h"

namespace aligntest {

namespace ne = records::note_expression;
namespace me = records::measure_expression;
namespace mp = records::measure_expression_position;
namespace ar = records::articulation;
namespace ad = records::articulation_definition;
namespace ss = records::smart_shape;
namespace ex = records::exentry;

Bytes noteExpressionRecord(int16_t definition, int16_t horizontal, int16_t vertical, uint16_t flags) {
  Bytes b(ne::kSize);
  ne::definition.set(b.data(), definition);
  ne::horizontalOffset.set(b.data(), horizontal);
  ne::verticalOffset.set(b.data(), vertical);
  ne::flags.set(b.data(), flags);
  return b;
}

Bytes measureExpressionRecord(int16_t definition, int16_t position, int16_t vertical, uint16_t flags) {
  Bytes b(me::kOlderSize);
  me::definition.set(b.data(), definition);
  me::position.set(b.data(), position);
  me::verticalOffset.set(b.data(), vertical);
  me::flags.set(b.data(), flags);
  return b;
}

Bytes singleStaffExpressionRecord(int16_t definition, int16_t position, int16_t vertical, int16_t staff,
                                  int16_t horizontal) {
  Bytes b(me::kSize);
  me::definition.set(b.data(), definition);
  me::position.set(b.data(), position);
  me::verticalOffset.set(b.data(), vertical);
  me::staff.set(b.data(), staff);
  me::horizontalOffset.set(b.data(), horizontal);
  return b;
}

Bytes positionRecord(int16_t expression, int16_t staff, int16_t vertical, int16_t horizontal) {
  Bytes b(mp::kSize);
  mp::expression.set(b.data(), expression);
  mp::staff.set(b.data(), staff);
  mp::verticalOffset.set(b.data(), vertical);
  mp::horizontalOffset.set(b.data(), horizontal);
  return b;
}

Bytes articulationRecord(int16_t definition, int16_t horizontal, int16_t vertical) {
  Bytes b(ar::kSize);
  ar::definition.set(b.data(), definition);
  ar::horizontalOffset.set(b.data(), horizontal);
  ar::verticalOffset.set(b.data(), vertical);
  return b;
}

Bytes articulationDefinitionRecord(uint8_t character, int16_t font, int16_t size, uint16_t style, int16_t horizontal,
                                   int16_t vertical, uint8_t symbolKind, uint8_t symbolOptions) {
  Bytes b(ad::kSize);
  ad::character.set(b.data(), character);
  ad::font.set(b.data(), font);
  ad::size.set(b.data(), size);
  ad::style.set(b.data(), style);
  ad::horizontalOffset.set(b.data(), horizontal);
  ad::verticalOffset.set(b.data(), vertical);
  ad::symbolKind.set(b.data(), symbolKind);
  ad::symbolOptions.set(b.data(), symbolOptions);
  return b;
}

Bytes smartShapeRecord(int16_t type, int16_t staff, const ShapeEnds& ends, uint16_t size, int32_t startEntry) {
  Bytes b(size);
  ss::type.set(b.data(), type);
  ss::staff.set(b.data(), staff);
  ss::start.measure.set(b.data(), ends.startMeasure);
  ss::start.position.set(b.data(), ends.startPosition);
  ss::start.verticalOffset.set(b.data(), ends.startOffset);
  ss::end.measure.set(b.data(), ends.endMeasure);
  ss::end.position.set(b.data(), ends.endPosition);
  ss::end.verticalOffset.set(b.data(), ends.endOffset);
  if (startEntry) {
    ss::flags.set(b.data(), ss::kNoteAttached);
    ss::start.entry.set(b.data(), startEntry);
  }
  return b;
}

Bytes emptyOtherRecord() { return Bytes(records::other::kSize); }

int32_t TableDefinitions::add(std::string text, bool dynamic, bool musicFont, std::string font) {
  rows.push_back({{std::move(text), musicFont, dynamic}, std::move(font)});
  return int32_t(rows.size());
}

int32_t TableDefinitions::findOrCreate(std::string_view text, std::string_view font, int32_t size, int32_t style) {
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].definition.text == text && rows[i].font == font && rows[i].size == size && rows[i].style == style)
      return int32_t(i + 1);
  rows.push_back({{std::string(text), true, true}, std::string(font), size, style});
  return int32_t(rows.size());
}

int32_t RecordingMessages::count(const commands::align::Bilingual& text) const {
  return int32_t(std::count_if(shown.begin(), shown.end(), [&](const Shown& s) { return s.english == text.english; }));
}

AlignScore::AlignScore(int32_t versionYear) : versionYear(versionYear) {}

void AlignScore::staff(int32_t id, int16_t clef, uint16_t notation, int16_t percussionMap, uint32_t lineMask) {
  namespace s = records::staff;
  Bytes b(s::kSize);
  s::clef.set(b.data(), clef);
  s::notation.set(b.data(), notation);
  s::percussionMap.set(b.data(), percussionMap);
  s::lineMask.set(b.data(), lineMask);
  put(s::kTag, id, 0, std::move(b));
  fake.staves.push_back(id);
}

void AlignScore::measures(int32_t count) {
  namespace m = records::measure;
  for (int32_t measure = 1; measure <= count; ++measure) {
    Bytes b(m::kSize);
    m::beats.set(b.data(), 4);
    m::beatDuration.set(b.data(), 1024);
    put(m::kTag, measure, 0, std::move(b));
  }
}

int32_t AlignScore::entry(int32_t staff, int32_t measure, int32_t position, std::vector<int16_t> displacements,
                          uint32_t extraFlags, int32_t layer) {
  const int32_t number = nextEntry_++;
  Bytes b(ex::kSize);
  ex::number.set(b.data(), number);
  ex::position.set(b.data(), position);
  ex::duration.set(b.data(), 1024);
  ex::actualDuration.set(b.data(), 1024);
  ex::flags.set(b.data(), (displacements.empty() ? 0u : ex::kIsNote) | extraFlags);
  ex::noteCount.set(b.data(), uint8_t(displacements.size()));
  for (size_t i = 0; i < displacements.size(); ++i) {
    records::exnote::displacement.set(b.data() + ex::noteOffset(int(i)), displacements[i]);
    records::exnote::noteId.set(b.data() + ex::noteOffset(int(i)), uint16_t(i + 1));
  }
  fake.frames[{staff, measure, layer}].push_back(std::move(b));
  return number;
}

void AlignScore::noteExpression(int32_t entry, int16_t definition, int16_t horizontal, int16_t vertical,
                                uint16_t flags) {
  int32_t index = 0;
  while (fake.record(ne::kTag, entry, index)) ++index;
  put(ne::kTag, entry, index, noteExpressionRecord(definition, horizontal, vertical, flags));
  for (auto& [frameKey, entries] : fake.frames)
    for (Bytes& e : entries)
      if (ex::number.get(e.data()) == entry) ex::flags.set(e.data(), ex::flags.get(e.data()) | ex::kHasExpressions);
}

void AlignScore::measureExpression(int32_t measure, Bytes record) {
  int32_t index = 0;
  while (fake.record(me::kTag, measure, index)) ++index;
  put(me::kTag, measure, index, std::move(record));
  namespace m = records::measure;
  Bytes& measureRecord = fake.records.at({m::kTag, measure, 0, 0});
  m::flags.set(measureRecord.data(), m::flags.get(measureRecord.data()) | m::kHasMeasureExpressions);
}

void AlignScore::put(uint32_t tag, int32_t key1, int32_t key2, Bytes bytes) {
  fake.records[{tag, key1, key2, 0}] = std::move(bytes);
}

AlignResult AlignScore::run(const AlignOptions& options, int32_t firstSlot, int32_t lastSlot, int32_t firstMeasure,
                            int32_t lastMeasure, const commands::align::ProgressCallback& progress) {
  namespace r = records::region;
  commands::align::RegionRecord region{};
  r::firstSlot.set(region.data(), int16_t(firstSlot));
  r::lastSlot.set(region.data(), int16_t(lastSlot));
  r::firstMeasure.set(region.data(), int16_t(firstMeasure));
  r::lastMeasure.set(region.data(), int16_t(lastMeasure));
  r::startPosition.set(region.data(), 0);
  r::endPosition.set(region.data(), r::kToMeasureEnd);

  const std::map<RecordKey, Bytes> before = fake.records;
  const AlignResult result = commands::align::alignDynamics({fx, access, versionYear}, region, options, progress,
                                                            definitions, messages, sources);
  EXPECT_EQ(fake.openFrames(), 0u) << "every entry frame is freed";

  changes_.clear();
  for (const auto& [k, bytes] : fake.records) {
    auto old = before.find(k);
    if (old == before.end() || old->second != bytes) changes_[k] = bytes;
  }
  for (const auto& [k, bytes] : before)
    if (!fake.records.count(k)) changes_[k] = std::nullopt;
  return result;
}

const Bytes& entryOf(const FakeAlignHost& host, int32_t entryNumber) {
  for (const auto& [k, entries] : host.frames)
    for (const Bytes& e : entries)
      if (ex::number.get(e.data()) == entryNumber) return e;
  throw std::out_of_range("no such entry");
}

void PrintTo(const RecordKey& key, std::ostream* out) {
  *out << "'" << records::tagToText(key.tag) << "' " << key.key1 << ", " << key.key2;
}

}  // namespace aligntest
