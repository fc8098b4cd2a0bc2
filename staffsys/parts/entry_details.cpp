/*
 * Moves, deletes and edits the detail records keyed by an entry's number, and keeps an index of
 * the document's smart shapes so that entry numbers in their ends can be found and rewritten.
 * Every walk over an entry's records goes through eachOf, which collects keys before visiting them
 * so that visitors may delete. Indexed kinds are renumbered after the records the target already
 * has, while per-note kinds keep their key, the note's id. SmartShapeIndex::load must run before
 * the other shape methods, and rewrite keeps the cached ends in step with what it saves.
 */
#include "staffsys/parts/entry_details.h"

#include <algorithm>
#include <array>
#include <climits>

#include "host/records/layouts.h"

namespace staffsys::parts {

namespace {

namespace ne = records::note_expression;
namespace ss = records::smart_shape;
namespace newer = records::expression_definition2004;
namespace category = records::expression_category;

// One staff step is 12 EVPU, the unit for shifting expressions in keepExpressions.
constexpr int kStaffStepEvpu = 12;
constexpr int32_t kFirstCategoryYear = 2004;
// The record version passed when loading the newer expression definition.
constexpr int32_t kDefinitionVersion = 0x09000000;
// The buffer size move uses for every kind, so it must be at least as large as each size in
// kDetailKinds.
constexpr size_t kLargestDetail = 32;

struct DetailKind {
  uint32_t tag;
  uint16_t size;
  bool indexed;  // key2 counts 0, 1, ... (else key2 names a note or is 0)
  bool perNote;  // key2 is the note's id
};
// move and remove walk these kinds in this order.
constexpr DetailKind kDetailKinds[] = {
    {records::note_expression::kTag, records::note_expression::kSize, true, false},
    {records::articulation::kTag, records::articulation::kSize, true, false},
    {records::tuplet::kTag, records::tuplet::kSize, true, false},
    {records::secondary_beam_break::kTag, records::secondary_beam_break::kSize, false, false},
    {records::notehead::kTag, records::notehead::kSize, false, true},
    {records::tie_alteration::kTag, records::tie_alteration::kSize, false, true},
    {records::accidental_position::kTag, records::accidental_position::kSize, false, true},
    {records::playback_version::kTag, records::playback_version::kSize, true, false},
};

// Calls `visit(key2)` for every record of the tag whose first key is the entry, in key order.
template <class Visit>
void eachOf(host::FinaleHost& fx, uint32_t tag, int32_t entry, Visit visit) {
  // With key2 and inci at INT32_MIN, the first NextEData gives the entry's first record; the walk
  // ends when key1 moves past the entry.
  int32_t key1 = entry, key2 = INT32_MIN, inci = INT32_MIN;
  std::array<int32_t, 64> found{};
  size_t count = 0;
  // Collect first: the visitor may delete what it visits.
  while (fx.NextEData(tag, &key1, &key2, &inci) && key1 == entry) {
    // When 64 keys have been collected, they are visited before more are read, and the walk goes
    // on from the last key read.
    if (count == found.size()) {
      for (size_t i = 0; i < count; ++i) visit(found[i]);
      count = 0;
    }
    found[count++] = key2;
  }
  for (size_t i = 0; i < count; ++i) visit(found[i]);
}

}  // namespace

int32_t EntryDetails::countOf(uint32_t tag, int32_t entry) {
  int32_t count = 0;
  // The result is one more than the highest key, not the number of records: keys 0, 1 and 3 give
  // 4.
  eachOf(host_.fx, tag, entry, [&](int32_t key2) { count = std::max(count, key2 + 1); });
  return count;
}

bool EntryDetails::move(int32_t from, int32_t to) {
  if (from == to) return true;
  bool ok = true;
  for (const DetailKind& kind : kDetailKinds) {
    // The target's count is taken before any record moves, so each moved record lands at base plus
    // its old key. If the target holds keys 0 and 1, the source's 0 and 1 become 2 and 3.
    const int32_t base = kind.indexed ? countOf(kind.tag, to) : 0;
    eachOf(host_.fx, kind.tag, from, [&](int32_t key2) {
      std::array<uint8_t, kLargestDetail> bytes{};
      uint32_t size = kind.size;
      if (!host_.records.load(kind.tag, from, key2, bytes.data(), &size)) return;
      // One refused write leaves ok false for the rest of the move.
      ok = host_.records.save(kind.tag, to, kind.indexed ? base + key2 : key2, bytes.data(), kind.size) && ok;
      host_.fx.DeleteEData(kind.tag, from, key2, 0);
    });
  }
  return ok;
}

void EntryDetails::remove(int32_t entry) {
  for (const DetailKind& kind : kDetailKinds)
    eachOf(host_.fx, kind.tag, entry, [&](int32_t key2) { host_.fx.DeleteEData(kind.tag, entry, key2, 0); });
}

void EntryDetails::keepNoteDetails(int32_t entry, uint16_t keptNote) {
  for (const DetailKind& kind : kDetailKinds) {
    if (!kind.perNote) continue;
    eachOf(host_.fx, kind.tag, entry, [&](int32_t key2) {
      // With keptNote 0 no key matches, so every per-note record goes.
      if (keptNote == 0 || key2 != keptNote) host_.fx.DeleteEData(kind.tag, entry, key2, 0);
    });
  }
}

bool EntryDetails::placedFromNotes(int16_t definition, bool textExpression) {
  // Before 2004, or for an expression that is not text, the expression counts as placed from the
  // notes; a definition that cannot be loaded or is too short counts the same.
  if (host_.versionYear < kFirstCategoryYear || !textExpression) return true;
  std::array<uint8_t, records::expression_definition::kReadSize> bytes{};
  uint32_t size = uint32_t(bytes.size());
  if (!host_.records.load(newer::kTag, definition, 0, bytes.data(), &size, kDefinitionVersion) ||
      size < newer::kBlockSize)
    return true;
  const int16_t id = newer::category.get(bytes.data());
  // Category 0 means none, so such an expression is placed from the notes.
  if (id == 0) return true;
  std::array<uint8_t, category::kSize> record{};
  uint32_t recordSize = category::kSize;
  if (!host_.records.load(category::kTag, id, 0, record.data(), &recordSize)) return true;
  return category::placedFromNotes(category::type.get(record.data()));
}

bool EntryDetails::keepExpressions(int32_t from, int32_t to, int top, int bottom, int kept) {
  bool ok = true;
  // When the entry stays the same, the keys stay too; otherwise the expressions go after those the
  // target already has.
  const int32_t base = from == to ? 0 : countOf(ne::kTag, to);
  eachOf(host_.fx, ne::kTag, from, [&](int32_t key2) {
    std::array<uint8_t, ne::kSize> bytes{};
    uint32_t size = ne::kSize;
    if (!host_.records.load(ne::kTag, from, key2, bytes.data(), &size)) return;
    const uint16_t flags = ne::flags.get(bytes.data());
    if (placedFromNotes(ne::definition.get(bytes.data()), ne::isTextExpression(flags))) {
      const int reference = (flags & ne::kBelow) ? bottom : top;
      // The offset changes by 12 EVPU times (kept − reference). With a kept note at step 2 and a
      // top at step 6, an offset of 0 becomes 48; the result is clamped to the int16 range.
      const int lowered = ne::verticalOffset.get(bytes.data()) - kStaffStepEvpu * (kept - reference);
      ne::verticalOffset.set(bytes.data(), int16_t(std::clamp(lowered, INT16_MIN, INT16_MAX)));
    }
    ok = host_.records.save(ne::kTag, to, base + key2, bytes.data(), ne::kSize) && ok;
    // The source record is deleted only when the expressions move to another entry.
    if (from != to) host_.fx.DeleteEData(ne::kTag, from, key2, 0);
  });
  return ok;
}

void EntryDetails::removeTieAlterations(int32_t entry) {
  const uint32_t tag = records::tie_alteration::kTag;
  eachOf(host_.fx, tag, entry, [&](int32_t key2) { host_.fx.DeleteEData(tag, entry, key2, 0); });
}

bool EntryDetails::unhideTuplets(int32_t entry) {
  namespace tu = records::tuplet;
  bool ok = true;
  eachOf(host_.fx, tu::kTag, entry, [&](int32_t key2) {
    std::array<uint8_t, tu::kSize> bytes{};
    uint32_t size = tu::kSize;
    if (!host_.records.load(tu::kTag, entry, key2, bytes.data(), &size)) return;
    const uint16_t flags = tu::flags.get(bytes.data());
    // Tuplets that are not hidden are left unwritten.
    if (!(flags & tu::kHidden)) return;
    tu::flags.set(bytes.data(), uint16_t(flags & ~tu::kHidden));
    ok = host_.records.save(tu::kTag, entry, key2, bytes.data(), tu::kSize) && ok;
  });
  return ok;
}

void EntryDetails::resetAccidentalPosition(int32_t entry, uint16_t noteId) {
  // Only the record goes; the note and entry flags are left to the caller.
  host_.fx.DeleteEData(records::accidental_position::kTag, entry, noteId, 0);
}

// ---- smart shapes

uint32_t SmartShapeIndex::tag() const {
  // Tag and size use the same 2004 threshold, so a shape record is always read and written in one
  // layout.
  return host_.versionYear >= kFirstCategoryYear ? ss::kTag : ss::kOlderTag;
}

uint16_t SmartShapeIndex::size() const {
  return host_.versionYear >= kFirstCategoryYear ? ss::kSize : ss::kOlderSize;
}

void SmartShapeIndex::load() {
  shapes_.clear();
  int32_t key1 = INT32_MIN, key2 = INT32_MIN, inci = INT32_MIN;
  // The buffer fits the newer layout, and the older, smaller one is read into it.
  std::array<uint8_t, ss::kSize> bytes{};
  while (host_.fx.NextEData(tag(), &key1, &key2, &inci)) {
    // Only records with key2 and inci 0 are shapes.
    if (key2 != 0 || inci != 0) continue;
    uint32_t got = size();
    if (!host_.records.load(tag(), key1, 0, bytes.data(), &got)) continue;
    const uint8_t* r = bytes.data();
    shapes_.push_back({key1, ss::type.get(r), ss::flags.get(r), ss::staff.get(r), ss::start.measure.get(r),
                       ss::end.measure.get(r), ss::start.entry.get(r), ss::end.entry.get(r)});
  }
}

bool SmartShapeIndex::attached(int32_t entry) const {
  for (const Shape& shape : shapes_)
    if ((shape.flags & ss::kNoteAttached) && (shape.startEntry == entry || shape.endEntry == entry)) return true;
  return false;
}

template <class Change>
bool SmartShapeIndex::rewrite(Shape& shape, Change change) {
  std::array<uint8_t, ss::kSize> bytes{};
  uint32_t got = size();
  // A shape whose record cannot be loaded is skipped and counts as success.
  if (!host_.records.load(tag(), shape.number, 0, bytes.data(), &got)) return true;
  change(bytes.data());
  // The cache is refreshed from the edited bytes, so later lookups in the same run see the new
  // ends.
  shape.flags = ss::flags.get(bytes.data());
  shape.startEntry = ss::start.entry.get(bytes.data());
  shape.endEntry = ss::end.entry.get(bytes.data());
  return host_.records.save(tag(), shape.number, 0, bytes.data(), size());
}

bool SmartShapeIndex::unfreezeSlurs(int32_t entry) {
  bool ok = true;
  for (Shape& shape : shapes_) {
    if (shape.type != ss::kSlur || !(shape.flags & ss::kDirectionFrozen)) continue;
    if (!(shape.flags & ss::kNoteAttached) || (shape.startEntry != entry && shape.endEntry != entry)) continue;
    // Only frozen slurs that are note-attached at this entry are rewritten.
    ok = rewrite(shape, [](uint8_t* r) { ss::flags.set(r, uint16_t(ss::flags.get(r) & ~ss::kDirectionFrozen)); }) && ok;
  }
  return ok;
}

bool SmartShapeIndex::renumber(int32_t from, int32_t to) {
  bool ok = true;
  for (Shape& shape : shapes_) {
    if (!(shape.flags & ss::kNoteAttached) || (shape.startEntry != from && shape.endEntry != from)) continue;
    // Each end is checked on its own, so a shape that starts and ends on `from` has both ends
    // renumbered.
    ok = rewrite(shape, [&](uint8_t* r) {
      if (ss::start.entry.get(r) == from) ss::start.entry.set(r, to);
      if (ss::end.entry.get(r) == from) ss::end.entry.set(r, to);
    }) && ok;
  }
  return ok;
}

bool SmartShapeIndex::detach(int32_t staff, int32_t measure) {
  bool ok = true;
  for (Shape& shape : shapes_) {
    if (!(shape.flags & ss::kNoteAttached) || shape.staff != staff) continue;
    if (shape.startMeasure != measure && shape.endMeasure != measure) continue;
    ok = rewrite(shape, [](uint8_t* r) {
      // The note-attached flag is cleared and both ends lose their entry and note id, leaving the
      // shape tied to the measure.
      ss::flags.set(r, uint16_t(ss::flags.get(r) & ~ss::kNoteAttached));
      for (const ss::End& end : {ss::start, ss::end}) {
        end.entry.set(r, 0);
        end.noteId.set(r, 0);
      }
    }) && ok;
  }
  return ok;
}

}  // namespace staffsys::parts
