/*
 * Builds the raw records the align tests place in a simulated Finale document, and sets up a score
 * fixture that runs the align body on that document. Each record helper sizes a buffer from its
 * layout, or from the caller for smart shapes, and writes only the fields it is given through the
 * layout accessors. AlignScore collects staves and records through `build`, `put`, `editEntry` and
 * `measureExpression` before anything runs. `run()` then hands the built document to the host,
 * runs `alignDynamics` over a region, and stores every record that differs from the snapshot taken
 * before the call. `record()` and `entry()` read the host's document as it stands afterwards.
 */
#include "tests/commands/align/align_fixture.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>

#include "host/records/record_kinds.h"
#include "simhost/session/sim_finale.h"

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

// Writes the flags field but no staff or horizontal offset, unlike the single-staff form below.
Bytes measureExpressionRecord(int16_t definition, int16_t position, int16_t vertical, uint16_t flags) {
  Bytes b(me::kSize);
  me::definition.set(b.data(), definition);
  me::position.set(b.data(), position);
  me::verticalOffset.set(b.data(), vertical);
  me::flags.set(b.data(), flags);
  return b;
}

// Writes staff and horizontal offset but leaves flags as the buffer was constructed.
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

// `size` may differ from the layout's size, so a test can build a record of another length. A
// non-zero `startEntry` marks the start as note-attached and records that entry. With 0, the flags
// field and the start entry are left untouched.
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

// Returns the new row's 1-based catalogue number: the first `add` gives 1, the second 2. Size and
// style keep the Row defaults of 24 and 0.
int32_t TableDefinitions::add(std::string text, bool dynamic, bool musicFont, std::string font) {
  rows.push_back({{std::move(text), musicFont, dynamic}, std::move(font)});
  return int32_t(rows.size());
}

// The search matches on all four of text, font, size and style. A hit returns the existing number;
// otherwise a row is appended with both definition flags set and its new number is returned.
int32_t TableDefinitions::findOrCreate(std::string_view text, std::string_view font, int32_t size, int32_t style) {
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].definition.text == text && rows[i].font == font && rows[i].size == size && rows[i].style == style)
      return int32_t(i + 1);
  rows.push_back({{std::string(text), true, true}, std::string(font), size, style});
  return int32_t(rows.size());
}

// Only the English text is compared, so calls with different numbers for the same text all count.
int32_t RecordingMessages::count(const commands::align::Bilingual& text) const {
  return int32_t(std::count_if(shown.begin(), shown.end(), [&](const Shown& s) { return s.english == text.english; }));
}

// An unknown year throws before the host's version is set, so no fixture exists for it.
AlignScore::AlignScore(int32_t versionYear) {
  const std::optional<uint32_t> number = simhost::hostVersionNumberOfYear(versionYear);
  if (!number) throw std::invalid_argument("no Finale release in " + std::to_string(versionYear));
  plugin_.host.setVersionNumber(*number);
}

// The builder creates the staff record; this reads it back, patches notation, percussion map and
// line mask, and stores it again. It relies on the builder having made the record, since the
// lookup is dereferenced without a check.
void AlignScore::staff(int32_t id, int16_t clef, uint16_t notation, int16_t percussionMap, uint32_t lineMask) {
  namespace s = records::staff;
  build.staff(id, "Staff " + std::to_string(id), clef);
  Bytes b = *build.document().record({s::kTag, id, 0, 0});
  s::notation.set(b.data(), notation);
  s::percussionMap.set(b.data(), percussionMap);
  s::lineMask.set(b.data(), lineMask);
  put(s::kTag, id, 0, std::move(b));
}

// Walks every frame in entry-record steps and edits only the first entry with that number.
void AlignScore::editEntry(int32_t entry, const std::function<void(uint8_t* record)>& edit) {
  simhost::Document& document = build.document();
  for (const auto& [frameKey, frame] : document.frames())
    for (size_t at = 0; at < frame.size(); at += ex::kSize)
      if (ex::number.get(frame.data() + at) == entry) {
        // The key is copied so it does not refer into the frame map while `setFrame` changes it.
        // The function returns straight after the change, so the loop never continues over a
        // changed map.
        const simhost::FrameKey where = frameKey;
        Bytes edited = frame;
        edit(edited.data() + at);
        document.setFrame(where, std::move(edited));
        return;
      }
  throw std::invalid_argument("no entry " + std::to_string(entry));
}

// Probes indices from 0 up to the first missing one. If indices 0 and 1 exist, the record goes to
// index 2.
void AlignScore::measureExpression(int32_t measure, Bytes record) {
  simhost::Document& document = build.document();
  int32_t index = 0;
  while (document.record({me::kTag, measure, index, 0})) ++index;
  put(me::kTag, measure, index, std::move(record));
  namespace m = records::measure;
  Bytes measureRecord = *document.record({m::kTag, measure, 0, 0});
  // ORs the flag in so the measure's other flag bits survive. The measure record must already
  // exist, because it is dereferenced.
  m::flags.set(measureRecord.data(), m::flags.get(measureRecord.data()) | m::kHasMeasureExpressions);
  put(m::kTag, measure, 0, std::move(measureRecord));
}

// The fourth key is always 0.
void AlignScore::put(uint32_t tag, int32_t key1, int32_t key2, Bytes bytes) {
  build.document().setRecord({tag, key1, key2, 0}, std::move(bytes));
}

AlignResult AlignScore::run(const AlignOptions& options, int32_t firstSlot, int32_t lastSlot, int32_t firstMeasure,
                            int32_t lastMeasure, const commands::align::ProgressCallback& progress) {
  simhost::SimHost& host = plugin_.host;
  // Building copies in everything added through `build`, `put`, `editEntry` and
  // `measureExpression`. Clearing the undo history means the run starts with no earlier undo
  // steps.
  host.document() = build.build();
  host.forgetUndoHistory();
  const simhost::RegionRecord region = simhost::testing::region(int16_t(firstSlot), int16_t(firstMeasure),
                                                                int16_t(lastSlot), int16_t(lastMeasure));

  // Copied rather than referenced, because the map is compared against itself after the body has
  // changed it.
  const std::map<RecordKey, Bytes> before = host.document().records();
  const AlignResult result = commands::align::alignDynamics({plugin_.fx, access_, host.versionYear()}, region, options,
                                                            progress, definitions, messages, sources);
  // A non-fatal check: a leaked frame fails the test, but the change list is still built.
  EXPECT_EQ(host.openFrames(), 0u) << "every entry frame is freed";

  changes_.clear();
  const std::map<RecordKey, Bytes>& after = host.document().records();
  for (const auto& [k, bytes] : after) {
    auto old = before.find(k);
    // New records and records with different bytes are kept with their bytes after the run.
    if (old == before.end() || old->second != bytes) changes_[k] = bytes;
  }
  for (const auto& [k, bytes] : before)
    if (!after.count(k)) changes_[k] = std::nullopt;
  return result;
}

// Reads the host's current document, so after `run()` it shows results; a missing record throws.
const Bytes& AlignScore::record(uint32_t tag, int32_t key1, int32_t key2) const {
  const Bytes* found = plugin_.host.document().record({tag, key1, key2, 0});
  if (!found) throw std::out_of_range("no such record");
  return *found;
}

// Returns a pointer into the frame the host stores, not a copy, at the first entry with that
// number.
const uint8_t* AlignScore::entry(int32_t entryNumber) const {
  for (const auto& [k, frame] : plugin_.host.document().frames())
    for (size_t at = 0; at < frame.size(); at += ex::kSize)
      if (ex::number.get(frame.data() + at) == entryNumber) return frame.data() + at;
  throw std::out_of_range("no such entry");
}

}  // namespace aligntest

namespace simhost {

// GoogleTest calls this to print keys in failure messages; the fourth key is left out.
void PrintTo(const RecordKey& key, std::ostream* out) {
  *out << "'" << records::tagToText(key.tag) << "' " << key.key1 << ", " << key.key2;
}

}  // namespace simhost
