/*
 * Holds the constant table of record kinds and answers lookups into it. findRecordKind scans the
 * rows in order and falls back to the shared other-record kind for tags that other::hasOtherTag
 * accepts. fieldsAt then picks the field table for one record, letting a header entry replace the
 * kind's fields at one key2. tagToText and tagFromText convert tags between the four-character
 * form and a hexadecimal form.
 */
#include "host/records/record_kinds.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "host/records/layouts.h"

namespace records {

namespace {
// One row per record kind; later record kinds are added here.
constexpr RecordKind kKinds[] = {
    {measure::kTag, "EDTMeasureSpec", measure::kSize, measure::kOlderSize, measure::kFields},
    {staff::kTag, "EDTStaffSpec", staff::kSize, staff::kOlderSize, staff::kFields},
    // The fields of the elements; the header at key2 = 0 has its own (kHeaderLayouts).
    {beatchart::kTag, "beat chart", beatchart::kSize, 0, beatchart::element::kFields},
    {multimeasure_rest::kTag, "multimeasure rest", multimeasure_rest::kSize, 0, multimeasure_rest::kFields},
    {note_expression::kTag, "EDTNoteExpression", note_expression::kSize, 0, note_expression::kFields},
    {measure_expression::kTag, "EDTMeasureExpression", measure_expression::kSize, measure_expression::kOlderSize,
     measure_expression::kFields},
    {measure_expression_position::kTag, "EDTMeasureExpressionPosition", measure_expression_position::kSize, 0,
     measure_expression_position::kFields},
    {smart_shape::kTag, "EDTSmartShape", smart_shape::kSize, 0, smart_shape::kFields},
    {smart_shape::kOlderTag, "EDTSmartShape (older hosts)", smart_shape::kOlderSize, 0, smart_shape::kFieldsOlder},
    {articulation_definition::kTag, "EDTArticulationDefinition", articulation_definition::kSize, 0,
     articulation_definition::kFields},
    {articulation::kTag, "EDTArticulation", articulation::kSize, 0, articulation::kFields},
    {secondary_beam_break::kTag, "secondary beam breaks", secondary_beam_break::kSize, 0,
     secondary_beam_break::kFields},
    {tuplet::kTag, "EDTTuplet", tuplet::kSize, 0, tuplet::kFields},
    {tie_alteration::kTag, "tie alteration", tie_alteration::kSize, 0, tie_alteration::kFields},
    {expression_category::kTag, "expression category", expression_category::kSize, 0, expression_category::kFields},
    {notehead::kTag, "notehead modification", notehead::kSize, notehead::kOlderSize, notehead::kFields},
    {accidental_position::kTag, "accidental position", accidental_position::kSize, 0, accidental_position::kFields},
    {playback_version::kTag, "playback version", playback_version::kSize, 0, playback_version::kFields},
    {lyric_text::kVerseTag, "verse text", lyric_text::kMaxSize, 0, {}, true},
    {lyric_text::kChorusTag, "chorus text", lyric_text::kMaxSize, 0, {}, true},
    {lyric_text::kSectionTag, "section text", lyric_text::kMaxSize, 0, {}, true},
    {lyric_assignment::kVerseTag, "verse syllable assignment", lyric_assignment::kSize, 0, lyric_assignment::kFields},
    {lyric_assignment::kChorusTag, "chorus syllable assignment", lyric_assignment::kSize, 0,
     lyric_assignment::kFields},
    {lyric_assignment::kSectionTag, "section syllable assignment", lyric_assignment::kSize, 0,
     lyric_assignment::kFields},
    // Text expression definition: the fields of the newer form; the version
    // argument below 0x09000000 asks for the older form of the same definition.
    {expression_definition::kTag, "EDTTextExpression2004", expression_definition::kReadSize, 0,
     expression_definition2004::kFields, true},
    {text_block::kTag, "EDTTextBlock2004", text_block::kSize, 0, {}},
    {text_block_assignment::kTag, "EDTTextBlockAssignment", text_block_assignment::kSize, 0,
     text_block_assignment::kFields},
    {font_defaults::kTag, "font defaults", font_defaults::kSize, 0, font_defaults::kFields},
    {block_text::kTag, "text block text", block_text::kMaxSize, 0, {}, true},
    {expression_enclosure::kTag, "EDTEnclosure", expression_enclosure::kSize, 0, other::kFields},
    {metatool_assignment::kTag, "metatool assignment", metatool_assignment::kSize, 0,
     metatool_assignment::kFields},
    {sosd::kTag, "SOSD", sosd::kSize, 0, {}},
    {fill_then_fail::kFirstTag, "0x4F044958", fill_then_fail::kFirstSize, 0, {}},
    {fill_then_fail::kSecondTag, "0x4F096649", fill_then_fail::kSecondSize, 0, {}},
    {staff_usage::kTag, "EDTInstrumentUsage", staff_usage::kSize, 0, staff_usage::kFields},
    {staff_group::kTag, "staff group", staff_group::kSize, 0, staff_group::kFields},
    {staff_system::kTag, "EDTStaffSystemSpec2001", staff_system::kSize, staff_system::kOlderSize,
     staff_system::kFields},
    {staff_system::kOlderTag, "EDTStaffSystemSpec", staff_system::kSize, staff_system::kOlderSize,
     staff_system::kFields},
    {page::kTag, "page", page::kSize, 0, page::kFields},
    {playback_tempo::kTag, "playback tempo", playback_tempo::kSize, 0, playback_tempo::kFields},
    {tempo_change::kTag, "tempo change", tempo_change::kSize, 0, tempo_change::kFields},
};
// Every "ot.." tag without a row above: a 12-byte other record of six words.
constexpr RecordKind kOtherRecord{0, "other record", other::kSize, 0, other::kFields};

// Record kinds that keep a header and its elements under one tag: the record at
// the header's key2 has fields of its own; the others use the kind's fields.
struct HeaderLayout {
  // The tag of the kind whose header this entry describes, compared with RecordKind::tag.
  uint32_t tag;
  // The key2 at which the header record stands; records at any other key2 keep the kind's fields.
  int32_t key2;
  std::span<const FieldDesc> fields;
};
// Only the beat chart has a header layout. Any kind without a row here always gets its own fields
// from fieldsAt.
constexpr HeaderLayout kHeaderLayouts[] = {
    {beatchart::kTag, beatchart::kHeaderIndex, beatchart::header::kFields},
};
}  // namespace

// A span over the static table, valid for the whole run, in the table's row order.
std::span<const RecordKind> recordKinds() { return kKinds; }

// The pointer refers to static storage, so callers may keep it. nullptr means the tag has no kind.
const RecordKind* findRecordKind(uint32_t tag) {
  // Linear scan: the first row with the tag wins, and explicit rows take precedence over the
  // other-record fallback.
  for (const RecordKind& kind : kKinds)
    if (kind.tag == tag) return &kind;
  // Every accepted tag without a row shares kOtherRecord, whose tag is 0, so the returned kind
  // does not tell which tag was asked for.
  if (other::hasOtherTag(tag)) return &kOtherRecord;
  return nullptr;
}

std::span<const FieldDesc> fieldsAt(const RecordKind& kind, int32_t key2) {
  // key2 is compared exactly. For a beat chart the header fields apply at that one key2 and the
  // element fields everywhere else.
  for (const HeaderLayout& header : kHeaderLayouts)
    if (header.tag == kind.tag && header.key2 == key2) return header.fields;
  return kind.fields;
}

std::string tagToText(uint32_t tag) {
  std::string text;
  // Bytes are taken most significant first, matching makeTag, so makeTag("SOPT") prints as "SOPT".
  for (int shift = 24; shift >= 0; shift -= 8) {
    const char c = static_cast<char>((tag >> shift) & 0xFF);
    // Any byte outside 0x20..0x7E makes the whole tag print as hex, never a mix of the two forms.
    // A space counts as printable.
    if (c < 0x20 || c > 0x7E) {
      // Room for "0x", eight digits and a terminator. The remaining bytes start as zero, so the
      // string ends right after the digits.
      char hex[11] = "0x";
      // Digits come without leading zeros: tag 0x00414243, whose first byte is 0, gives
      // "0x414243".
      std::to_chars(hex + 2, hex + 10, tag, 16);
      std::string out(hex);
      // to_chars writes lowercase digits. They are uppercased after the prefix, which stays "0x".
      std::transform(out.begin() + 2, out.end(), out.begin() + 2, [](char ch) { return char(std::toupper(ch)); });
      return out;
    }
    text += c;
  }
  return text;
}

std::optional<uint32_t> tagFromText(std::string_view text) {
  // Exactly four characters are always read as the tag's own bytes before the hex form is tried.
  // Each must be printable, matching tagToText's test.
  if (text.size() == 4) {
    uint32_t tag = 0;
    for (char c : text) {
      if (c < 0x20 || c > 0x7E) return std::nullopt;
      tag = (tag << 8) | uint8_t(c);
    }
    return tag;
  }
  // The hex form needs "0x" or "0X" and one to eight digits. from_chars must consume them all, so
  // "0x12G" or "0x" alone gives nothing.
  if (text.size() > 2 && text.size() <= 10 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    uint32_t tag = 0;
    auto [end, ec] = std::from_chars(text.data() + 2, text.data() + text.size(), tag, 16);
    if (ec == std::errc() && end == text.data() + text.size()) return tag;
  }
  return std::nullopt;
}

}  // namespace records
