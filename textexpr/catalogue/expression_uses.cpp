/*
 * Walks every measure of the document under a host mass edit and hands each text expression use to
 * a visitor as an ExpressionUse. The use holds the loaded record and its keys, so a caller can
 * change the definition number and write it back with saveExpressionUse. DocumentMassEdit reads
 * the measure count and staves from the document region and must have started, or
 * visitExpressionUses does nothing. Per measure, measure-attached records come first. Then, per
 * staff and layer, come the records of each entry flagged as having expressions, read by index
 * until a load fails.
 */
#include "textexpr/catalogue/expression_uses.h"

#include "host/records/layouts.h"

namespace textexpr {

namespace {
namespace measureRecord = records::measure;
namespace measureExpr = records::measure_expression;
namespace noteExpr = records::note_expression;
namespace entry = records::exentry;

// From this host year on, measure-attached records are loaded in the newer size and version.
constexpr int32_t kNewerMeasureExpressionYear = 2009;
constexpr int32_t kLayers = 4;
// Expressions of one measure or entry are numbered from 0 without gaps; the
// bound only keeps a misbehaving host from holding the walk forever.
constexpr int32_t kIndexLimit = 32767;

// The record is resized to the expected size and zero-filled before loading, so a shorter record
// leaves trailing zeros; the size the host reports is not kept.
bool loadUse(host::compat::RecordAccess& records, ExpressionUse& use, uint16_t size) {
  use.record.assign(size, 0);
  uint32_t loaded = size;
  return records.load(use.tag, use.key1, use.key2, use.record.data(), &loaded, use.version);
}

void visitMeasureExpressions(host::compat::RecordAccess& records, int32_t measure, int32_t versionYear,
                             const std::function<void(const ExpressionUse&)>& visit) {
  uint8_t measureBytes[measureRecord::kOlderSize] = {};
  uint32_t size = measureRecord::kOlderSize;
  if (!records.load(measureRecord::kTag, measure, 0, measureBytes, &size)) return;
  // Measures without the flag are skipped without asking for any expression record.
  if (!(measureRecord::flags.get(measureBytes) & measureRecord::kHasMeasureExpressions)) return;
  const bool newer = versionYear >= kNewerMeasureExpressionYear;
  for (int32_t index = 0; index < kIndexLimit; ++index) {
    ExpressionUse use{measureExpr::kTag, measure, index, newer ? measureExpr::kVersion : measureExpr::kOlderVersion, {}};
    // Indexes run without gaps, so the first failed load ends this measure's walk.
    if (!loadUse(records, use, newer ? measureExpr::kSize : measureExpr::kOlderSize)) break;
    if (!measureExpr::isShapeExpression(measureExpr::flags.get(use.record.data()))) visit(use);
  }
}

void visitNoteExpressions(host::compat::RecordAccess& records, int32_t entryNumber,
                          const std::function<void(const ExpressionUse&)>& visit) {
  for (int32_t index = 0; index < kIndexLimit; ++index) {
    ExpressionUse use{noteExpr::kTag, entryNumber, index, fx::kInterfaceVersion, {}};
    if (!loadUse(records, use, noteExpr::kSize)) break;
    // Only records whose flags mark a text expression are visited.
    if (noteExpr::isTextExpression(noteExpr::flags.get(use.record.data()))) visit(use);
  }
}

void visitEntries(host::FinaleHost& finale, host::compat::RecordAccess& records, int32_t staff, int32_t measure,
                  const std::function<void(const ExpressionUse&)>& visit) {
  for (int32_t layer = 1; layer <= kLayers; ++layer) {
    fx::Frame frame;
    // A layer the host cannot load is skipped.
    if (!finale.LoadTGF(staff, measure, layer, &frame)) continue;
    std::vector<int32_t> withExpressions;
    for (int32_t i = 0; i < frame.count && frame.entries; ++i) {
      const uint8_t* bytes = frame.entries + size_t(i) * entry::kSize;
      if (entry::flags.get(bytes) & entry::kHasExpressions) withExpressions.push_back(entry::number.get(bytes));
    }
    // Entry numbers are gathered and the frame freed before any note expression is loaded, so the
    // visitor never runs while a frame is held.
    finale.FreeTGF(&frame);
    for (int32_t entryNumber : withExpressions) visitNoteExpressions(records, entryNumber, visit);
  }
}

}  // namespace

DocumentMassEdit::DocumentMassEdit(host::FinaleHost& finale) : finale_(finale) {
  uint8_t selection[records::region::kSize] = {};
  uint8_t document[records::region::kSize] = {};
  // When the regions cannot be read, handle_ stays 0, started() is false and no use is ever
  // visited.
  if (!finale_.GetCurERegions(selection, document)) return;
  measureCount_ = records::region::lastMeasure.get(document);
  const int32_t firstSlot = records::region::firstSlot.get(document);
  const int32_t lastSlot = records::region::lastSlot.get(document);
  // Maps slots to staff ids in order; a first slot below 1 ends the loop at once, and slots the
  // host maps to 0 are left out.
  for (int32_t slot = firstSlot; slot >= 1 && slot <= lastSlot; ++slot)
    if (const int32_t staff = finale_.SlotToInst(slot)) staves_.push_back(staff);
  handle_ = finale_.StartMassEdit(document, measureCount_);
}

DocumentMassEdit::~DocumentMassEdit() {
  // Destruction without an explicit finish ends the edit as failed.
  if (!finished_) finish(true);
}

bool DocumentMassEdit::progress(int32_t measure) {
  return handle_ != 0 && finale_.MassEditProgress(handle_, measure, 0) != 0;
}

void DocumentMassEdit::finish(bool failed) {
  // Guards against ending twice, so the destructor does nothing after an explicit finish.
  if (finished_) return;
  finished_ = true;
  if (handle_) finale_.EndMassEdit(handle_, failed ? 1 : 0);
}

int16_t ExpressionUse::definition() const {
  // Both record kinds keep the definition number in their first word.
  static_assert(measureExpr::definition.offset == 0 && noteExpr::definition.offset == 0);
  // A record shorter than one word reads as definition 0.
  return record.size() >= 2 ? measureExpr::definition.get(record.data()) : int16_t(0);
}

void ExpressionUse::setDefinition(int16_t number) {
  // Changes only this in-memory copy; it is stored only when saveExpressionUse writes it.
  if (record.size() >= 2) measureExpr::definition.set(record.data(), number);
}

bool visitExpressionUses(host::FinaleHost& finale, host::compat::RecordAccess& records, DocumentMassEdit& massEdit,
                         int32_t versionYear, const std::function<void(const ExpressionUse&)>& visit) {
  if (!massEdit.started()) return false;
  for (int32_t measure = 1; measure <= massEdit.measureCount(); ++measure) {
    // A cancel at any measure stops the walk and returns false; uses already visited stay visited.
    if (!massEdit.progress(measure)) return false;
    visitMeasureExpressions(records, measure, versionYear, visit);
    for (int32_t staff : massEdit.staves()) visitEntries(finale, records, staff, measure, visit);
  }
  return true;
}

bool saveExpressionUse(host::compat::RecordAccess& records, const ExpressionUse& use) {
  // Writes the whole buffer back under the tag, keys and version it was loaded with.
  return records.save(use.tag, use.key1, use.key2, use.record.data(), uint32_t(use.record.size()), use.version);
}

}  // namespace textexpr
