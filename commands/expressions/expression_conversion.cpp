/*
 * Converts the expressions of a selected region measure by measure through the host's records.
 * convertExpressions reads the position factor before any change, then drives a Conversion object.
 * Its measure() runs three steps in order: it turns text block assignments into measure
 * expressions, multiplies measure expression positions by the factor, and, for the older record
 * form only, splits expressions onto single staves or onto notes. The first refused write sets
 * refused_, which ends the run, and changed_ counts each change for the result.
 */
#include "commands/expressions/expression_conversion.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "commands/align/entry_frame.h"
#include "commands/align/staff_geometry.h"
#include "commands/expressions/measure_scale.h"
#include "commands/expressions/position_factor.h"
#include "commands/expressions/text_block_cleaner.h"
#include "host/records/layouts.h"
#include "textexpr/catalogue/expression_records.h"

namespace commands::expressions {

// Shown instead of any change when the factor text cannot be read.
const host::catalogue::Bilingual kUnreadableFactor{
    "The factor for the horizontal positions of measure expressions is not a number. Nothing was changed.",
    "Der Faktor f\xFCr die horizontalen Positionen taktbezogener Vortragsangaben ist keine Zahl. Es wurde nichts "
    "ge\xE4ndert."};

namespace {

namespace me = records::measure_expression;
namespace mp = records::measure_expression_position;
namespace ne = records::note_expression;
namespace ex = records::exentry;
namespace ta = records::text_block_assignment;
namespace sl = records::expression_staff_list;
namespace fd = records::font_defaults;
namespace measureRecord = records::measure;

// From this version year on, measure expressions use the newer form: larger records with their own
// staff field, and no splitting or note attachment.
constexpr int32_t kNewerFormYear = 2009;
constexpr int32_t kIndexLimit = 10000;      // more records in one measure than any score holds
constexpr size_t kMaxBlockText = 1000;      // longer text blocks are left alone
constexpr int32_t kNonlinearKeys = 16384;   // key numbers from here on are nonlinear keys
constexpr uint32_t kLastScoreOnlyHost = 0x0C00FFFF;  // hosts up to here always show the score
// Flag bits of the source that are carried onto each single-staff copy in convert.
constexpr uint16_t kKeptOlderFlags = 0xF400;

// Option indexes.
enum Option : int {
  // Indexes into the option values read by exprOptionsFrom. Each field reads the value at its
  // enumerator's position, so this order decides which value lands where.
  kConvert, kDynamicsOnly, kOneStaff, kNoteAttached, kRemoveWhereEmpty, kAllowRests, kAlignNearest,
  kHorizontalOffset, kAbove, kBelow, kIgnoreEnclosed, kFactor, kTextBlocks, kBounded, kUnbounded, kMultiline,
};

// Saturates to the int16 range: 40000 becomes 32767, and -40000 becomes -32768.
int16_t clamp16(int64_t value) { return int16_t(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX)); }

// region_ and options_ are held by reference, so they must outlive the object; catalogue_ is
// changed in place when text blocks create definitions.
class Conversion {
 public:
  Conversion(ExprHost host, const align::RegionBounds& region, const ExprOptions& options,
             std::span<const int32_t> staves, textexpr::TTextExpressions& catalogue, double factor)
      : host_(host), region_(region), options_(options), staves_(staves.begin(), staves.end()),
        catalogue_(catalogue), io_(host.fx, host.records), factor_(factor),
        newer_(host.versionYear >= kNewerFormYear) {
    // A non-positive first slot leaves the list empty, and slots with no instrument are skipped.
    for (int32_t slot = region.firstSlot; slot <= region.lastSlot && slot > 0; ++slot)
      if (const int32_t staff = host_.fx.SlotToInst(slot); staff > 0) regionStaves_.push_back(staff);
    // viewingPart_ decides which staff list tags onStaffList reads.
    viewingPart_ = host_.versionNumber > kLastScoreOnlyHost && host_.fx.GetCurrentPartID() != 0;
    // Compared against the top-staff marker of staff lists.
    documentFirstStaff_ = host_.fx.SlotToInst(1);
    // Font defaults are needed only by the text block conversion.
    if (options_.textBlocks) readFontDefaults();
  }

  int32_t changed() const { return changed_; }
  bool refused() const { return refused_; }

  void measure(int32_t measure) {
    // Text blocks go first, because a converted block sets the measure's expression flag, which
    // the check below reads from a fresh load. Multiplying then records which expressions it
    // handled, and convert skips those.
    if (options_.textBlocks) convertTextBlocks(measure);
    std::vector<uint8_t> soms = loadMeasure(measure);
    if (soms.empty() || !(measureRecord::flags.get(soms.data()) & measureRecord::kHasMeasureExpressions)) return;
    std::vector<bool> multiplied;
    // A factor of 0 skips multiplying and leaves multiplied empty, so convert skips nothing on its
    // account.
    if (factor_ != 0) multiplied = multiply(measure);
    if (options_.convert && !newer_) convert(measure, multiplied);
  }

 private:
  // ---- records of the measure
  std::vector<uint8_t> loadMeasure(int32_t measure) {
    std::vector<uint8_t> soms(measureRecord::kSize);
    uint32_t size = measureRecord::kSize;
    // Gives an empty record on failure, which measure() treats as a measure without expressions.
    if (!host_.records.load(measureRecord::kTag, measure, 0, soms.data(), &size)) return {};
    // Trimmed to the bytes the host returned, so a later save writes back the same length.
    soms.resize(size);
    return soms;
  }

  uint16_t expressionSize() const { return newer_ ? me::kSize : me::kOlderSize; }
  uint32_t expressionVersion() const { return newer_ ? me::kVersion : me::kOlderVersion; }

  std::optional<std::vector<uint8_t>> loadExpression(int32_t measure, int32_t index) {
    std::vector<uint8_t> record(expressionSize());
    uint32_t size = expressionSize();
    if (!host_.records.load(me::kTag, measure, index, record.data(), &size, expressionVersion())) return std::nullopt;
    return record;
  }
  bool saveExpression(int32_t measure, int32_t index, const std::vector<uint8_t>& record) {
    const bool saved =
        host_.records.save(me::kTag, measure, index, record.data(), uint32_t(record.size()), expressionVersion());
    // Every measure expression write passes through here, so a refused save anywhere sets
    // refused_.
    if (!saved) refused_ = true;
    return saved;
  }
  int32_t expressionCount(int32_t measure) {
    int32_t count = 0;
    uint32_t size = 0;
    while (count < kIndexLimit && host_.fx.LoadEData(me::kTag, measure, count, 0, nullptr, &size)) ++count;
    return count;
  }
  // A new expression at the end of the measure's list.
  bool appendExpression(int32_t measure, const std::vector<uint8_t>& record) {
    return saveExpression(measure, expressionCount(measure), record);
  }

  bool inRegionStaff(int32_t staff) const {
    return std::find(regionStaves_.begin(), regionStaves_.end(), staff) != regionStaves_.end();
  }

  // ---- text blocks
  void readFontDefaults() {
    uint8_t record[fd::kSize] = {};
    uint32_t size = sizeof record;
    // On failure defaultFont_ stays 0 and defaultSizeText_ stays empty, and both are still passed
    // to the cleaner and the catalogue.
    if (!host_.records.load(fd::kTag, fd::kTextExpressions, 0, record, &size)) return;
    defaultFont_ = fd::font.get(record);
    defaultSizeText_ = std::to_string(fd::size.get(record));
  }

  void convertTextBlocks(int32_t measure) {
    bool converted = false;
    std::optional<MeasureScale> scale;
    for (int32_t staff : regionStaves_) {
      // The index advances only past blocks left alone. After a conversion, the assignment at that
      // index was deleted, so the same index is loaded again.
      for (int32_t index = 0; index < kIndexLimit;) {
        uint8_t assignment[ta::kSize] = {};
        uint32_t size = sizeof assignment;
        if (!host_.fx.LoadEData(ta::kTag, staff, measure, index, assignment, &size)) break;
        // The measure scale is loaded once per measure, and only when a block exists.
        if (!scale) scale = loadMeasureScale(host_.fx, host_.records, measure);
        if (!convertTextBlock(staff, measure, index, assignment, *scale)) {
          ++index;
          continue;
        }
        converted = true;
        ++changed_;
      }
      // A refused write ends the measure without visiting the remaining staves.
      if (refused_) return;
    }
    if (!converted) return;
    std::vector<uint8_t> soms = loadMeasure(measure);
    if (soms.empty()) return;
    // Setting the flag lets measure() go on to process the new expressions.
    measureRecord::flags.set(soms.data(),
                             uint16_t(measureRecord::flags.get(soms.data()) | measureRecord::kHasMeasureExpressions));
    if (!host_.records.save(measureRecord::kTag, measure, 0, soms.data(), uint32_t(soms.size()))) refused_ = true;
  }

  // True when the block became an expression and its assignment is gone.
  bool convertTextBlock(int32_t staff, int32_t measure, int32_t index, const uint8_t* assignment,
                        const MeasureScale& scale) {
    const int32_t block = ta::textBlock.get(assignment);
    textexpr::TextBlockInfo info{};
    const std::optional<std::string> text = io_.readBlockText(block, &info);
    // Blocks stay when they are unreadable or longer than kMaxBlockText, excluded by the bounded
    // or unbounded option, multi-line without the multiline option, or blank once cleaned.
    if (!text || text->size() > kMaxBlockText) return false;
    const bool bounded = records::text_block::bounded.get(info.data()) != 0;
    if (!(bounded ? options_.bounded : options_.unbounded)) return false;
    if (text->find_first_of("\r\n") != std::string::npos && !options_.multiline) return false;
    const std::optional<CleanedBlock> cleaned = cleanTextBlock(*text, defaultSizeText_);
    if (!cleaned || cleaned->text.find_first_not_of(' ') == std::string::npos) return false;
    // Example: a size text of 200 is clamped to 127.
    const int size = std::clamp(sizeOf(cleaned->sizeText), 1, 127);
    const std::optional<std::string_view> fontName =
        cleaned->fontName.empty() ? std::nullopt : std::optional<std::string_view>(cleaned->fontName);
    const int16_t definition = catalogue_.findOrCreate(cleaned->text, fontName, size, cleaned->style, 0, 0, 0,
                                                       defaultFont_);
    // A definition number of 0 means the catalogue gave none, so the block stays.
    if (definition == 0) return false;

    const int32_t horizontal = ta::horizontalPosition.get(assignment);
    // Lowered by 3.6 per size unit: size 12 takes 43 from the block's vertical position.
    const int16_t vertical = clamp16(int32_t(ta::verticalPosition.get(assignment)) - size * 36 / 10);
    std::vector<uint8_t> record(expressionSize(), 0);
    me::definition.set(record.data(), definition);
    // A non-negative horizontal position is turned into EDU through the measure scale. A negative
    // one puts the expression at 0, and the newer form keeps the negative amount as the horizontal
    // offset.
    me::position.set(record.data(), clamp16(scale.eduAt(std::max(horizontal, 0))));
    me::verticalOffset.set(record.data(), vertical);
    me::flags.set(record.data(), uint16_t(me::kSingleStaff | (staff & me::kStaffMask)));
    if (newer_) {
      me::staff.set(record.data(), int16_t(staff));
      me::horizontalOffset.set(record.data(), clamp16(std::min(horizontal, 0)));
    }
    // The expression is appended before the assignment is deleted, so a failed append leaves the
    // block as it was.
    if (!appendExpression(measure, record)) return false;
    if (!host_.fx.DeleteEData(ta::kTag, staff, measure, index)) {
      refused_ = true;
      return false;
    }
    return true;
  }

  // ---- multiplying
  bool positionInRegion(int32_t measure, const std::vector<uint8_t>& record) const {
    return region_.contains(measure, me::position.get(record.data()));
  }
  // Single-staff expressions belong to the selection when their staff is selected.
  bool staffInRegion(const std::vector<uint8_t>& record) const {
    const uint16_t flags = me::flags.get(record.data());
    if (newer_) return inRegionStaff(me::staff.get(record.data()));
    // In the older form, a multi-staff expression counts as selected whatever staves it shows on.
    if (flags & me::kSingleStaff) return inRegionStaff(flags & me::kStaffMask);
    return true;
  }

  std::vector<bool> multiply(int32_t measure) {
    std::vector<bool> multiplied;
    for (int32_t index = 0; index < kIndexLimit; ++index) {
      std::optional<std::vector<uint8_t>> record = loadExpression(measure, index);
      if (!record) break;
      // One flag per loaded expression, by index. It is true for each expression in the region and
      // on a selected staff, even when the factor leaves its position unchanged.
      multiplied.push_back(false);
      if (!positionInRegion(measure, *record) || !staffInRegion(*record)) continue;
      const int16_t position = me::position.get(record->data());
      const int16_t result = multipliedPosition(position, factor_, !newer_);
      multiplied.back() = true;
      // An unchanged position is neither saved nor counted.
      if (result == position) continue;
      ++changed_;
      me::position.set(record->data(), result);
      // After a refused save, the rest of the measure is left as it is.
      if (!saveExpression(measure, index, *record)) break;
    }
    return multiplied;
  }

  // ---- splitting and note attachment (12-byte form)
  bool onStaffList(int32_t list, int32_t staff) {
    // Score and part views have separate tag pairs, and a member listed under either tag of the
    // pair counts.
    const uint32_t tags[2] = {viewingPart_ ? sl::kPartsTag : sl::kScoreTag,
                              viewingPart_ ? sl::kPartsTag2 : sl::kScoreTag2};
    const auto has = [&](int32_t member) {
      for (uint32_t tag : tags) {
        uint32_t size = 0;
        // The load with no buffer only tests whether the member record exists.
        if (host_.fx.LoadEData(tag, list, member, 0, nullptr, &size)) return true;
      }
      return false;
    };
    if (has(staff)) return true;
    // The top-staff marker matches the document's first staff, and the bottom marker matches only
    // the last of staves_.
    if (staff == documentFirstStaff_ && has(sl::kTopStaff)) return true;
    return !staves_.empty() && staff == staves_.back() && has(sl::kBottomStaff);
  }

  bool passesFilters(uint16_t flags, const std::vector<uint8_t>& record) {
    const int16_t vertical = me::verticalOffset.get(record.data());
    // A vertical offset of 0 counts as above.
    if (!(vertical < 0 ? options_.below : options_.above)) return false;
    const bool shape = me::isShapeExpression(flags);
    if (shape && options_.dynamicsOnly) return false;
    // Shape expressions pass every filter except dynamicsOnly.
    if (shape) return true;
    const textexpr::TTxtExprRec* definition = definitionNumbered(me::definition.get(record.data()));
    // A definition the catalogue does not know is neither a dynamic nor enclosed.
    if (!definition) return !options_.dynamicsOnly;
    if (options_.ignoreEnclosed && definition->hasEnclosure()) return false;
    if (options_.dynamicsOnly && !definition->dynamic) return false;
    return true;
  }

  const textexpr::TTxtExprRec* definitionNumbered(int16_t number) {
    if (number < 1) return nullptr;
    // The number - 1 slot is tried before the scan; a placeholder counts as unknown either way.
    if (number <= catalogue_.count() && catalogue_.at(number - 1).number == number)
      return catalogue_.at(number - 1).placeholder ? nullptr : &catalogue_.at(number - 1);
    for (int i = 0; i < catalogue_.count(); ++i)
      if (catalogue_.at(i).number == number) return catalogue_.at(i).placeholder ? nullptr : &catalogue_.at(i);
    return nullptr;
  }

  std::vector<int32_t> targetStaves(uint16_t flags) {
    const bool single = (flags & me::kSingleStaff) != 0;
    const int32_t own = flags & me::kStaffMask;
    // With oneStaffOnly, a single-staff expression keeps its own staff, and a multi-staff one goes
    // to the first region staff, or nowhere when there is none.
    if (options_.oneStaffOnly) {
      if (single) return {own};
      return regionStaves_.empty() ? std::vector<int32_t>{} : std::vector<int32_t>{regionStaves_.front()};
    }
    std::vector<int32_t> targets;
    // Otherwise targets follow the order of staves_. A single-staff expression keeps only its own
    // staff, and only if that staff is listed. A multi-staff expression with list 0 goes to every
    // staff; with a list, it goes to the staves on that list.
    for (int32_t staff : staves_) {
      if (single) {
        if (staff == own) targets.push_back(staff);
      } else if (own == 0 || onStaffList(own, staff)) {
        targets.push_back(staff);
      }
    }
    return targets;
  }

  // The staff-specific positioning of expression `index` on `staff`, when it has one.
  std::optional<std::pair<int16_t, int16_t>> staffPositioning(int32_t measure, int32_t index, int32_t staff) {
    // The first positioning record that matches both the expression and the staff wins.
    for (int32_t at = 0; at < kIndexLimit; ++at) {
      uint8_t record[mp::kSize] = {};
      uint32_t size = sizeof record;
      if (!host_.records.load(mp::kTag, measure, at, record, &size)) break;
      if (mp::expression.get(record) == index && mp::staff.get(record) == staff)
        return std::pair<int16_t, int16_t>{mp::horizontalOffset.get(record), mp::verticalOffset.get(record)};
    }
    return std::nullopt;
  }

  // Deletes expression `index` of the measure; the later ones move down by one, and
  // the staff-specific positionings follow them (those of the deleted one go).
  bool deleteExpression(int32_t measure, int32_t index) {
    // Example: deleting index 2 of 5 copies 3 to 2 and 4 to 3, then removes 4. The positionings of
    // 2 are dropped, and those of 3 and 4 become 2 and 3.
    const int32_t count = expressionCount(measure);
    for (int32_t at = index + 1; at < count; ++at) {
      const std::optional<std::vector<uint8_t>> later = loadExpression(measure, at);
      if (!later || !saveExpression(measure, at - 1, *later)) return false;
    }
    if (!host_.fx.DeleteEData(me::kTag, measure, count - 1, 0)) {
      refused_ = true;
      return false;
    }
    std::vector<std::vector<uint8_t>> kept;
    bool renumbered = false;
    int32_t stored = 0;
    for (; stored < kIndexLimit; ++stored) {
      std::vector<uint8_t> record(mp::kSize);
      uint32_t size = mp::kSize;
      if (!host_.records.load(mp::kTag, measure, stored, record.data(), &size)) break;
      const int16_t expression = mp::expression.get(record.data());
      if (expression == index) continue;
      if (expression > index) {
        mp::expression.set(record.data(), int16_t(expression - 1));
        renumbered = true;
      }
      kept.push_back(std::move(record));
    }
    // When nothing was dropped or renumbered, the positionings are left unwritten.
    if (int32_t(kept.size()) == stored && !renumbered) return true;
    // Kept records are rewritten from index 0 up, closing the gaps left by dropped ones.
    for (size_t at = 0; at < kept.size(); ++at)
      if (!host_.records.save(mp::kTag, measure, int32_t(at), kept[at].data(), mp::kSize)) {
        refused_ = true;
        return false;
      }
    // Records past the kept count are deleted; the results of these deletions are not checked.
    for (int32_t at = int32_t(kept.size()); at < stored; ++at) host_.fx.DeleteEData(mp::kTag, measure, at, 0);
    return true;
  }

  // The entry of the staff's measure to attach to: layers 1 to 4, the first layer
  // with a qualifying entry, in it the one nearest the position (the first one
  // for a position at or before the measure's start).
  bool attachToEntry(int32_t staff, int32_t measure, const std::vector<uint8_t>& copy, uint16_t sourceFlags,
                     const MeasureScale& scale) {
    const int32_t position = me::position.get(copy.data());
    for (int layer = 1; layer <= align::kLayers; ++layer) {
      align::EntryFrame frame(host_.fx, staff, measure, layer);
      if (!frame.loaded()) continue;
      int32_t best = -1;
      int32_t bestDistance = 0;
      for (int32_t i = 0; i < frame.count(); ++i) {
        const uint8_t* entry = frame.entry(i);
        // Rests qualify only with allowRests.
        if (!(ex::flags.get(entry) & ex::kIsNote) && !options_.allowRests) continue;
        // For a position at or before the measure start, the first qualifying entry is taken at
        // once.
        const int32_t distance = position <= 0 ? 0 : std::abs(ex::position.get(entry) - position);
        // The strict comparison keeps the earlier entry when two are equally near.
        if (best < 0 || distance < bestDistance) {
          best = i;
          bestDistance = distance;
          if (position <= 0) break;
        }
      }
      if (best < 0) continue;
      uint8_t* entry = frame.entry(best);
      const std::optional<align::StaffInfo> info = align::loadStaffInfo(host_.records, staff);
      int32_t key = host_.fx.GetKeySig(staff, measure);
      // Key numbers at or above kNonlinearKeys are treated as key 0 for the reference height.
      if (key >= kNonlinearKeys) key = 0;
      // Without staff info the reference is 0, so the vertical offset carries over unchanged.
      const int32_t reference = info ? align::entryReferenceHeight(entry, false, key, *info) : 0;
      std::vector<uint8_t> note(ne::kSize, 0);
      ne::definition.set(note.data(), me::definition.get(copy.data()));
      const int32_t entryPosition = ex::position.get(entry);
      ne::horizontalOffset.set(note.data(),
                               options_.alignWithNearest
                                   ? options_.horizontalOffset
                                   : clamp16(int32_t(scale.evpuAt(position)) - scale.evpuAt(entryPosition)));
      ne::verticalOffset.set(note.data(), clamp16(int32_t(me::verticalOffset.get(copy.data())) - reference));
      ne::flags.set(note.data(), me::isShapeExpression(sourceFlags) ? uint16_t(0) : ne::kTextExpression);
      const int32_t entryNumber = ex::number.get(entry);
      int32_t noteIndex = 0;
      uint32_t size = 0;
      // The new note expression goes after the entry's existing ones.
      while (noteIndex < kIndexLimit && host_.fx.LoadEData(ne::kTag, entryNumber, noteIndex, 0, nullptr, &size))
        ++noteIndex;
      if (!host_.records.save(ne::kTag, entryNumber, noteIndex, note.data(), ne::kSize)) {
        refused_ = true;
        return false;
      }
      // The entry is flagged because readers such as the duration command check this flag before
      // loading note expressions.
      ex::flags.set(entry, ex::flags.get(entry) | ex::kHasExpressions);
      // A refused frame save still returns true, since the note expression was already written.
      if (!frame.save()) refused_ = true;
      return true;
    }
    return false;
  }

  // multiplied is taken by value so it can be erased in step with deletions. end is the count
  // before any copy is appended, and each deletion lowers it by one, so appended copies are never
  // taken as sources.
  void convert(int32_t measure, std::vector<bool> multiplied) {
    int32_t end = expressionCount(measure);
    std::optional<MeasureScale> scale;
    for (int32_t index = 0; index < end && !refused_;) {
      const std::optional<std::vector<uint8_t>> record = loadExpression(measure, index);
      if (!record) break;
      // Indexes past the end of multiplied count as not multiplied.
      const bool wasMultiplied = size_t(index) < multiplied.size() && multiplied[size_t(index)];
      const uint16_t flags = me::flags.get(record->data());
      const bool single = (flags & me::kSingleStaff) != 0;
      // Left in place: expressions the factor handled in this pass, those outside the region,
      // single-staff ones unless note attachment is asked for, and those failing the filters.
      if (wasMultiplied || !positionInRegion(measure, *record) || (single && !options_.noteAttached) ||
          !passesFilters(flags, *record)) {
        ++index;
        continue;
      }
      if (!scale) scale = loadMeasureScale(host_.fx, host_.records, measure);
      int32_t made = 0;
      for (int32_t staff : targetStaves(flags)) {
        std::vector<uint8_t> copy = *record;
        me::flags.set(copy.data(),
                      uint16_t((staff & me::kStaffMask) | me::kSingleStaff | (flags & kKeptOlderFlags)));
        if (flags & me::kStaffPositioned) {
          if (const auto offsets = staffPositioning(measure, index, staff)) {
            const int32_t position = me::position.get(copy.data());
            if (offsets->first != 0)
              me::position.set(copy.data(),
                               clamp16(std::max(0, scale->eduAt(scale->evpuAt(position) + offsets->first))));
            me::verticalOffset.set(copy.data(), clamp16(int32_t(me::verticalOffset.get(copy.data())) + offsets->second));
          }
        }
        // A staff whose note attachment worked gets no measure expression copy.
        if (options_.noteAttached && attachToEntry(staff, measure, copy, flags, *scale)) {
          ++made;
          continue;
        }
        if (refused_) break;
        // With removeWhereEmpty, a staff without a qualifying entry gets nothing.
        if (options_.noteAttached && options_.removeWhereEmpty) continue;
        // A copy that says what the source said on its own staff is the source itself.
        if (single && staff == (flags & me::kStaffMask) && copy == *record) continue;
        if (!appendExpression(measure, copy)) break;
        ++made;
      }
      if (refused_) break;
      // When no copy was made, the source stays and the next index is examined.
      if (made == 0) {
        ++index;
        continue;
      }
      changed_ += made;
      // The source is deleted only after its copies exist. The next expression moves into this
      // index, so index is not advanced.
      if (!deleteExpression(measure, index)) break;
      // Keeps multiplied aligned with the shifted indexes.
      if (size_t(index) < multiplied.size()) multiplied.erase(multiplied.begin() + index);
      --end;
    }
  }

  ExprHost host_;
  const align::RegionBounds& region_;
  const ExprOptions& options_;
  std::vector<int32_t> staves_;
  std::vector<int32_t> regionStaves_;
  textexpr::TTextExpressions& catalogue_;
  textexpr::ExpressionRecords io_;
  double factor_;
  bool newer_;
  bool viewingPart_ = false;
  int32_t documentFirstStaff_ = 0;
  int defaultFont_ = 0;
  std::string defaultSizeText_;
  int32_t changed_ = 0;
  bool refused_ = false;
};

}  // namespace

ExprOptions exprOptionsFrom(const options::OptionValues& values) {
  const auto flag = [&](int index) { return values[size_t(index)].value != 0; };
  ExprOptions o;
  o.convert = flag(kConvert);
  o.dynamicsOnly = flag(kDynamicsOnly);
  o.oneStaffOnly = flag(kOneStaff);
  o.noteAttached = flag(kNoteAttached);
  o.removeWhereEmpty = flag(kRemoveWhereEmpty);
  o.allowRests = flag(kAllowRests);
  o.alignWithNearest = flag(kAlignNearest);
  // The horizontal offset is limited to -1000..1000 before narrowing to int16.
  o.horizontalOffset = int16_t(std::clamp(values[kHorizontalOffset].value, -1000, 1000));
  o.above = flag(kAbove);
  o.below = flag(kBelow);
  o.ignoreEnclosed = flag(kIgnoreEnclosed);
  o.factorText = values[kFactor].text;
  o.textBlocks = flag(kTextBlocks);
  o.bounded = flag(kBounded);
  o.unbounded = flag(kUnbounded);
  o.multiline = flag(kMultiline);
  return o;
}

ExprResult convertExpressions(ExprHost host, const align::RegionBounds& region, const ExprOptions& options,
                              std::span<const int32_t> staves, textexpr::TTextExpressions& catalogue,
                              const std::function<bool(int32_t)>& progress,
                              const std::function<void(const host::catalogue::Bilingual&)>& show) {
  // success is set only when every measure was processed. A cancel or a refused write returns with
  // the changes made so far, and an unreadable factor returns before any change with a count of 0.
  ExprResult result;
  // The factor is read before anything changes, so a wrong one changes nothing.
  const PositionFactor factor = readPositionFactor(options.factorText);
  if (!factor.readable) {
    show(kUnreadableFactor);
    return result;
  }
  if (options.convert && options.dynamicsOnly && !catalogue.sortKeysComputed()) catalogue.computeSortKeys();
  Conversion run(host, region, options, staves, catalogue, factor.factor);
  // The measure > 0 test stops the loop at non-positive measure numbers.
  for (int32_t measure = region.firstMeasure; measure <= region.lastMeasure && measure > 0; ++measure) {
    if (!progress(measure)) {
      result.changed = run.changed();
      return result;
    }
    run.measure(measure);
    if (run.refused()) {
      result.changed = run.changed();
      return result;
    }
  }
  result.success = true;
  result.changed = run.changed();
  return result;
}

}  // namespace commands::expressions
